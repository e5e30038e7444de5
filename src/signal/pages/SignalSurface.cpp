/*
 * Draws the signal layout and turns mouse input into edits through a SurfaceEditor bound to the
 * same layout. Each paint gathers the editor's drag state and the aspect and simulation flags into
 * a SurfaceView for paintSurface. Press and release react to the left button only; after each
 * mouse step the widget sets the cursor, repaints when needed and emits changed when an edit
 * modified the layout, plus signalReleased and the add, delete and drop requests the page acts on.
 */
#include "SignalSurface.h"

#include "SignalLayout.h"
#include "SurfaceRenderer.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

namespace {

// Models are dragged from a list of the page, never from elsewhere.
bool comesFromAList(const QDropEvent *event)
{
    return qobject_cast<QListWidget *>(event->source()) != nullptr;
}

} // namespace

SignalSurface::SignalSurface(SignalLayout &layout, QWidget *parent)
    : QWidget(parent), m_layout(layout), m_editor(layout)
{
    setObjectName(QStringLiteral("PaintBox321"));
    setAccessibleName(tr("Signal surface"));
    setFixedSize(kSize);
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt does not erase the background first, so the paint code must cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SignalSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SurfaceView view;
    view.size = size();
    view.selectedAspect = m_selectedAspect;
    view.simulating = m_simulating;
    view.mouseHeld = m_editor.isMouseHeld();
    view.wireDrag = m_editor.wireDrag();
    view.wireStart = m_editor.wireStart();
    view.wireEnd = m_editor.wireEnd();
    paintSurface(painter, m_layout, view);
}

void SignalSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_editor.press(event->position().toPoint()).grabbed)
        setCursor(Qt::SizeAllCursor);
    update();
}

void SignalSurface::mouseMoveEvent(QMouseEvent *event)
{
    // changed is emitted only on the step from unmodified to modified, so a whole drag emits it
    // once rather than on each move.
    const bool wasModified = m_layout.isModified();
    const bool overSomething = m_editor.move(event->position().toPoint());
    // While the button is held the drag cursor stays; otherwise the cursor shows whether the
    // pointer is over something the editor can act on.
    if (!m_editor.isMouseHeld())
        setCursor(overSomething ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_editor.isMouseHeld())
        update();
    if (!wasModified && m_layout.isModified())
        emit changed();
}

void SignalSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const SurfaceEditor::ReleaseResult result = m_editor.release(event->position().toPoint());
    setCursor(Qt::ArrowCursor);
    // A slot above zero means a signal was let go; zero or less means none.
    if (result.releasedSignal > 0)
        emit signalReleased(result.releasedSignal);
    if (result.changed)
        emit changed();
    update();
}

void SignalSurface::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // "Add" uses the editor's last recorded mouse point, not the menu's position.
    menu.addAction(tr("Add"), this, [this] { emit addRequested(m_editor.lastMouse()); });
    menu.addSeparator();
    menu.addAction(tr("Delete"), this, [this] { emit deleteRequested(); });
    menu.exec(event->globalPos());
}

void SignalSurface::dragEnterEvent(QDragEnterEvent *event)
{
    if (comesFromAList(event))
        event->acceptProposedAction();
}

void SignalSurface::dragMoveEvent(QDragMoveEvent *event)
{
    if (comesFromAList(event))
        event->acceptProposedAction();
}

void SignalSurface::dropEvent(QDropEvent *event)
{
    if (!comesFromAList(event))
        return;
    event->acceptProposedAction();
    emit dropRequested(event->position().toPoint());
}
