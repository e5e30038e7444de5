#pragma once

#include <QStyledItemDelegate>

// Draws a "Signal Models" entry: a 25 x 50 preview of the item beside its name, 52 pixels high.
class SignalModelDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kEntryHeight = 52;
    static constexpr int kPreviewWidth = 25;
    static constexpr int kPreviewHeight = 50;
    static constexpr int kTextIndent = 30;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
