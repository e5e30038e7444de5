#pragma once

#include <QList>
#include <QWidget>

namespace TabChainDetail {

inline bool takesTab(const QWidget *widget)
{
    return widget->focusPolicy() & Qt::TabFocus;
}

// The controls Tab stops at inside the widget, in their present order: the widget itself when
// it takes focus, or else the controls it holds (a control's own parts stay with it).
inline QList<QWidget *> stops(QWidget *widget)
{
    if (takesTab(widget))
        return {widget};
    QList<QWidget *> found;
    // The whole ring: a control reparented into the widget sits wherever it was added.
    for (QWidget *next = widget->nextInFocusChain(); next != widget;
         next = next->nextInFocusChain()) {
        if (!widget->isAncestorOf(next))
            continue;
        bool insideControl = false;
        for (QWidget *up = next->parentWidget(); up && up != widget; up = up->parentWidget())
            insideControl = insideControl || takesTab(up);
        if (takesTab(next) && !insideControl)
            found << next;
    }
    return found;
}

} // namespace TabChainDetail

// Tab visits the widgets in the order given, in reading order rather than the order they were
// made in. A widget holding controls (a panel, a group box) has them visited at its place.
inline void setTabChain(const QList<QWidget *> &widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        for (QWidget *stop : TabChainDetail::stops(widget)) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

// Tab moves on to the next control instead of to the next cell: arrows move between cells.
template <typename Table> Table *leftByTab(Table *table)
{
    table->setTabKeyNavigation(false);
    return table;
}
