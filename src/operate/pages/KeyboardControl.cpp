#include "KeyboardControl.h"

#include "LocomotivePage.h"

#include <QKeyEvent>
#include <QWindow>

namespace {

constexpr Qt::KeyboardModifiers kHeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

KeyboardControl::KeyboardControl(LocomotivePage &page, std::function<bool()> locomotivePageShown,
                                 QObject *parent)
    : QObject(parent), m_page(&page), m_locomotivePageShown(std::move(locomotivePageShown))
{}

bool KeyboardControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (m_page && isMainWindowPress(watched, key) && m_locomotivePageShown())
            handle(key);
    }
    return false;
}

// The window hands each press on to the focused control (and that to its parents), so acting on
// the window's own delivery handles every press exactly once, before any control sees it. A held
// key's repeats are not new presses: a toggle must not flicker.
bool KeyboardControl::isMainWindowPress(QObject *watched, const QKeyEvent &event) const
{
    if (event.isAutoRepeat() || !watched->isWindowType())
        return false;
    const QWidget *window = m_page->window();
    return window && window->windowHandle() == watched;
}

void KeyboardControl::handle(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_Pause) {
        m_page->emergencyStop();
        return;
    }
    if (key == Qt::Key_CapsLock) {
        m_page->toggleFunction(0);
        return;
    }
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return;
    const int function = key - Qt::Key_F1 + 1;
    const bool shiftAlone = (event.modifiers() & kHeldModifiers) == Qt::ShiftModifier;
    m_page->toggleFunction(shiftAlone ? function + kShiftedFunctionOffset : function);
}
