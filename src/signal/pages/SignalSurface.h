#pragma once

#include "SurfaceEditor.h"

#include <QWidget>

class SignalLayout;

// The drawing surface of the "Led Signe" page: paints the layout and turns mouse actions into
// edits of it. Models dropped from the "Signal Models" list and the menu's "Add" and "Delete" are
// handed to the page.
class SignalSurface : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{980, 640};
    // The controller's centre sits this far above the bottom edge.
    static constexpr int kControllerRise = 50;

    explicit SignalSurface(SignalLayout &layout, QWidget *parent = nullptr);

    QPoint controllerHome() const { return {kSize.width() / 2, kSize.height() - kControllerRise}; }

    SurfaceEditor &editor() { return m_editor; }
    int selectedAspect() const { return m_selectedAspect; }
    void setSelectedAspect(int aspect) { m_selectedAspect = aspect; }
    bool isSimulating() const { return m_simulating; }
    void setSimulating(bool simulating) { m_simulating = simulating; }

    QSize sizeHint() const override { return kSize; }

signals:
    void signalReleased(int slot);
    void changed();
    void dropRequested(QPoint position);
    void addRequested(QPoint position);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    SignalLayout &m_layout;
    SurfaceEditor m_editor;
    int m_selectedAspect = 0;
    bool m_simulating = false;
};
