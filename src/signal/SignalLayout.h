#pragma once

#include "Controller.h"
#include "Signal.h"
#include "SignalAspect.h"

#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class GrcItem;
class LightEngine;

// One wiring table entry: which signal pad a controller output or common feeds.
struct WireEntry
{
    quint8 signal = 0;
    quint8 pad = 0;
    qint32 value = 0; // 0 = free

    bool isWired() const { return value != 0; }
    bool operator==(const WireEntry &) const = default;
};

// The configurator's model: the controller, the eight signal slots, the wiring and the aspect
// table.
class SignalLayout
{
public:
    static constexpr int kSlots = 8;
    static constexpr int kTableSize = 16;

    explicit SignalLayout(QPoint controllerCentre);

    Controller &controller() { return *m_controller; }
    const Controller &controller() const { return *m_controller; }
    // Re-creates the controller with 8 or 16 outputs and clears the wiring. Refused (false) while
    // any signal exists.
    bool recreateController(QPoint centre, int outputs);

    // Slot 1..8; null when empty.
    Signal *signalAt(int slot) const;
    bool hasSignals() const;
    int currentSignal() const { return m_currentSignal; }
    void setCurrentSignal(int slot) { m_currentSignal = slot; }
    int highestSignal() const { return m_highestSignal; }
    // The slot a new signal takes: the first empty one up to the highest used, else the next.
    std::optional<int> freeSlot() const;

    // Creates a signal from a library item in a free slot; none when all eight are in use.
    std::optional<int> addSignal(const GrcItem &item, const QString &familyName, QPoint position);
    // Creates a signal in the given slot (1..8), replacing none: the slot must be empty.
    void createSignal(int slot, const GrcItem &item, const QString &familyName, QPoint position);
    void deleteSignal(int slot);
    // Drops every signal and every wire; the controller stays.
    void clear();

    static QColor slotColour(int slot);

    // Wiring tables, 1-based: output k, or the common wire of signal slot s.
    WireEntry &outputWiring(int output) { return m_outputWiring.at(std::size_t(output - 1)); }
    WireEntry &commonWiring(int common, int slot);
    const WireEntry &outputWiring(int output) const
    {
        return m_outputWiring.at(std::size_t(output - 1));
    }
    const WireEntry &commonWiring(int common, int slot) const;
    void clearWiring();
    // Sets every pad's connection from the wiring tables, so pads and tables agree.
    void connectPadsToWiring();
    // Colours each wired lamp as the engine currently lights its output.
    void applyLightColours(const LightEngine &engine);

    int draggedOutput = 0;
    int draggedCommon1 = 0;
    int draggedCommon2 = 0;

    void reassignAspectOffsets();
    // One message per pad (common first) that no wire reaches.
    QStringList unwiredPadMessages() const;
    // Controller mask bits of the lamps of signal `slot` set in `mask`.
    quint8 mapMask(int slot, quint8 mask) const;
    void buildAspectRows();
    const SignalAspect &aspectRow(int row) const { return m_aspectRows.at(std::size_t(row - 1)); }
    int aspectRowCount() const { return m_aspectRowCount; }

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

private:
    void wireAutomatically(int slot);

    std::unique_ptr<Controller> m_controller;
    std::array<std::unique_ptr<Signal>, kSlots> m_signals;
    int m_currentSignal = 0;
    int m_highestSignal = 0;
    std::array<WireEntry, kTableSize> m_outputWiring{};
    std::array<WireEntry, kTableSize> m_commonWiring1{};
    std::array<WireEntry, kTableSize> m_commonWiring2{};
    std::array<SignalAspect, kMaxAspects> m_aspectRows{};
    int m_aspectRowCount = 1;
    bool m_modified = false;
};
