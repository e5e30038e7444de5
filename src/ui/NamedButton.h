#pragma once

#include <QPushButton>

// A push button whose caption has room around it in any style, font and scale: the style's own
// size, but never less than the caption plus a line height of padding.
class CaptionButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override { return roomy(QPushButton::sizeHint()); }
    QSize minimumSizeHint() const override { return roomy(QPushButton::minimumSizeHint()); }

private:
    QSize roomy(QSize size) const
    {
        const QFontMetrics metrics = fontMetrics();
        const int textWidth = metrics.horizontalAdvance(text());
        const int iconWidth = icon().isNull() ? 0 : iconSize().width() + metrics.height() / 2;
        return size.expandedTo(
            QSize(textWidth + iconWidth + metrics.height() * 3 / 2, metrics.height() * 7 / 4));
    }
};

// A push button findable by its window-layout name and read out by its caption.
inline QPushButton *makeNamedButton(const QString &caption, const QString &objectName,
                                    QWidget *parent)
{
    auto *button = new CaptionButton(caption, parent);
    button->setObjectName(objectName);
    // Read out as shown: the mnemonic's marker is not part of the caption.
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return button;
}
