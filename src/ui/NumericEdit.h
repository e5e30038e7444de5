#pragma once

#include <QLineEdit>

class UserPrompts;

// A field for whole numbers: digits, Backspace and Enter are typed, any other character is
// refused with "Invalid key". Keys that type nothing (arrows, Delete, F-keys) behave as usual.
class NumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    NumericEdit(UserPrompts &prompts, const QString &text = {}, QWidget *parent = nullptr);

    // The field's value, or nullopt when it is not a whole number.
    std::optional<int> value() const;

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    UserPrompts &m_prompts;
};
