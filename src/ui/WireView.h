#pragma once

#include "TextPool.h"
#include "WireDecoder.h"
#include "WireEvent.h"
#include "WireModel.h"

#include <QTimer>
#include <QWidget>

class QPushButton;
class QTableView;
class TracingPort;
class UserPrompts;

// The "Wire" view: the bytes between the program and the Programmer as they pass, with their
// time, direction, hex value and meaning. Bytes are collected as they come and shown in
// batches, so watching never slows the link down. Pause holds the view still (what comes
// meanwhile appears on resume); Clear empties it; Save writes what it shows as a wire trace.
class WireView final : public QWidget, public WireListener
{
    Q_OBJECT

public:
    static constexpr int kBatchIntervalMs = 100;
    static constexpr int kMinVisibleRows = 6;

    WireView(TracingPort &port, UserPrompts &prompts, QWidget *parent = nullptr);
    ~WireView() override;

    // Listens to the port while on; a closed view costs the link nothing.
    void setCapturing(bool capturing);
    bool isCapturing() const { return m_capturing; }
    bool isPaused() const;

    const WireModel &model() const { return m_model; }
    QTableView &table() { return *m_table; }
    QPushButton &pauseButton() { return *m_pause; }
    QPushButton &clearButton() { return *m_clear; }
    QPushButton &saveButton() { return *m_save; }

    void wireEvent(const WireEvent &event) override;

private:
    void showPending();
    void clear();
    void save();

    TracingPort &m_port;
    UserPrompts &m_prompts;
    WireDecoder m_decoder;
    TextPool m_meanings;
    WireModel m_model;
    QList<WireRow> m_pending;
    QTimer m_batchTimer;
    bool m_capturing = false;
    QTableView *m_table = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
};
