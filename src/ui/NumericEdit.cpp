/*
 * Filters keys by the text they type. Digits and Backspace go to QLineEdit, and Return and Enter
 * emit enterPressed instead. Keys that type nothing pass through, and anything else is swallowed
 * and reported through UserPrompts. value parses the whole text with typedNumber.
 */
#include "NumericEdit.h"

#include "TypedNumber.h"
#include "UserPrompts.h"

#include <QKeyEvent>

NumericEdit::NumericEdit(UserPrompts &prompts, const QString &text, QWidget *parent)
    : QLineEdit(text, parent), m_prompts(prompts)
{}

std::optional<int> NumericEdit::value() const
{
    return typedNumber(text());
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter are kept from QLineEdit, so its own Return handling does not run.
        emit enterPressed();
        return;
    case Qt::Key_Backspace:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Anything other than one ASCII digit is refused, including text several characters long.
    if (typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9')) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted so the refused key is not passed on to the parent widget.
    event->accept();
    m_prompts.message(QStringLiteral("Invalid key"));
}
