#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class LocomotivePage;
class QKeyEvent;

// Drives the locomotive from the keyboard while its page shows: Pause is an emergency stop, Caps
// Lock toggles F0, F1-F12 toggle F1-F12, or F13-F24 with Shift alone. Installed on the
// application, it sees each key press as the main window receives it, before the focused control,
// and never consumes it.
class KeyboardControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int kShiftedFunctionOffset = 12;

    KeyboardControl(LocomotivePage &page, std::function<bool()> locomotivePageShown,
                    QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isMainWindowPress(QObject *watched, const QKeyEvent &event) const;
    void handle(const QKeyEvent &event);

    // The page may go before the application stops delivering keys.
    QPointer<LocomotivePage> m_page;
    std::function<bool()> m_locomotivePageShown;
};
