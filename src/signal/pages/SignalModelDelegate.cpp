/*
 * Paints each "Signal Models" entry by hand: the background, a preview drawn from the item stored
 * in the entry under kGrcItemRole, the name in the lower half and the style's focus frame.
 * sizeHint keeps the stock width plus the indent and fixes the height at kEntryHeight, so the
 * preview and text positions below always fit.
 */
#include "SignalModelDelegate.h"

#include "GrcItem.h"
#include "GrcPreview.h"
#include "SignalModelList.h"

#include <QApplication>
#include <QPainter>
#include <QtMath>

void SignalModelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // Works on a copy so initStyleOption can fill in text, font and state for this index without
    // touching the caller's option.
    QStyleOptionViewItem entry(option);
    initStyleOption(&entry, index);
    const bool selected = entry.state & QStyle::State_Selected;
    const QRect rect = entry.rect;

    painter->save();
    painter->fillRect(rect, selected ? entry.palette.highlight() : entry.palette.base());
    if (const auto *item = static_cast<const GrcItem *>(index.data(kGrcItemRole).value<void *>())) {
        // Drawn at the screen's own resolution, so it stays sharp when the desktop is scaled.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // At a ratio of 1.5 the bitmap is qCeil(37.5) = 38 by 75 pixels; setDevicePixelRatio then
        // makes it paint in 25 x 50 logical pixels.
        QImage preview =
            createPreviewBitmap(qCeil(kPreviewWidth * ratio), qCeil(kPreviewHeight * ratio));
        drawPreview(item->paths, preview);
        preview.setDevicePixelRatio(ratio);
        painter->drawImage(rect.topLeft() + QPoint(1, 1), preview);
    }
    painter->setFont(entry.font);
    painter->setPen(entry.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The text takes the lower half of the entry from the indent onward, right of the preview; for
    // a 52-pixel entry it starts 26 pixels down.
    const QRect textRect(rect.left() + kTextIndent, rect.top() + rect.height() / 2,
                         rect.width() - kTextIndent, rect.height() - rect.height() / 2);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, entry.text);
    if (entry.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(entry.widget);
        focus.rect = rect;
        focus.backgroundColor =
            entry.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        const QStyle *style = entry.widget ? entry.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, entry.widget);
    }
    painter->restore();
}

QSize SignalModelDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width() + kTextIndent, kEntryHeight};
}
