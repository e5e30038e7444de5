/*
 * Holds the configurator's model: one controller, eight signal slots, one output wiring table and
 * two common wiring tables of 16 entries each, and the combined aspect rows. createSignal places a
 * signal, reassigns aspect offsets, wires it automatically and rebuilds the rows in that order.
 * connectPadsToWiring makes each pad's connection agree with the tables after they are edited
 * directly. buildAspectRows reads those connections to map each signal's lamp masks onto
 * controller outputs.
 */
#include "SignalLayout.h"

#include "GrcItem.h"
#include "LampColours.h"
#include "LightEngine.h"

SignalLayout::SignalLayout(QPoint controllerCentre)
    : m_controller(std::make_unique<Controller>(controllerCentre, 8))
{}

// Signals hold pads wired to the old controller's outputs, so the controller is replaced only on
// an empty layout.
bool SignalLayout::recreateController(QPoint centre, int outputs)
{
    if (hasSignals())
        return false;
    m_controller = std::make_unique<Controller>(centre, outputs);
    clearWiring();
    return true;
}

Signal *SignalLayout::signalAt(int slot) const
{
    if (slot < 1 || slot > kSlots)
        return nullptr;
    return m_signals.at(std::size_t(slot - 1)).get();
}

bool SignalLayout::hasSignals() const
{
    for (const auto &signal : m_signals) {
        if (signal)
            return true;
    }
    return false;
}

std::optional<int> SignalLayout::freeSlot() const
{
    // With highest 5 and slot 3 empty, this gives 3; with slots 1..5 full it gives 6; with all
    // eight full it gives none.
    for (int slot = 1; slot <= m_highestSignal; ++slot) {
        if (!signalAt(slot))
            return slot;
    }
    if (m_highestSignal < kSlots)
        return m_highestSignal + 1;
    return std::nullopt;
}

std::optional<int> SignalLayout::addSignal(const GrcItem &item, const QString &familyName,
                                           QPoint position)
{
    const std::optional<int> slot = freeSlot();
    if (slot)
        createSignal(*slot, item, familyName, position);
    return slot;
}

void SignalLayout::createSignal(int slot, const GrcItem &item, const QString &familyName,
                                QPoint position)
{
    // The previous occupant of the slot is replaced without its wires being cleared.
    m_highestSignal = std::max(m_highestSignal, slot);
    m_currentSignal = slot;
    auto signal = std::make_unique<Signal>(slotColour(slot));
    signal->setGraphic(item, familyName);
    signal->moveTo(position.x(), position.y());
    m_signals.at(std::size_t(slot - 1)) = std::move(signal);
    // Offsets come before wiring and rows because buildAspectRows places each signal's aspects at
    // its offset and reads pad connections set by wireAutomatically.
    reassignAspectOffsets();
    wireAutomatically(slot);
    buildAspectRows();
    m_modified = true;
}

void SignalLayout::deleteSignal(int slot)
{
    if (!signalAt(slot))
        return;
    // Every output feeding this slot is freed so that no wire names an empty slot.
    for (WireEntry &entry : m_outputWiring) {
        if (entry.signal == slot)
            entry = {};
    }
    commonWiring(1, slot) = {};
    commonWiring(2, slot) = {};
    m_signals.at(std::size_t(slot - 1)).reset();
    reassignAspectOffsets();
    m_modified = true;
}

void SignalLayout::clear()
{
    clearWiring();
    for (auto &signal : m_signals)
        signal.reset();
}

// Valid for slots 1..8 only; .at throws outside that range.
QColor SignalLayout::slotColour(int slot)
{
    static const std::array<QColor, kSlots> colours{
        QColor(0, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),   QColor(128, 0, 0),
        QColor(0, 0, 128), QColor(128, 0, 128), QColor(128, 128, 0), QColor(0, 128, 128)};
    return colours.at(std::size_t(slot - 1));
}

WireEntry &SignalLayout::commonWiring(int common, int slot)
{
    // Any common other than 1 selects the second table.
    auto &table = common == 1 ? m_commonWiring1 : m_commonWiring2;
    return table.at(std::size_t(slot - 1));
}

const WireEntry &SignalLayout::commonWiring(int common, int slot) const
{
    const auto &table = common == 1 ? m_commonWiring1 : m_commonWiring2;
    return table.at(std::size_t(slot - 1));
}

void SignalLayout::clearWiring()
{
    m_outputWiring.fill({});
    m_commonWiring1.fill({});
    m_commonWiring2.fill({});
    draggedOutput = draggedCommon1 = draggedCommon2 = 0;
}

void SignalLayout::wireAutomatically(int slot)
{
    Signal &signal = *signalAt(slot);
    if (signal.padCount() == 0)
        return;
    // Pad 0 is the common, fed by common 1 with the slot number as its value.
    commonWiring(1, slot) = {quint8(slot), 0, slot};
    commonWiring(2, slot) = {};
    signal.pad(0).connectedOutput = 1;
    // One output per lamp; the second bank of a 16-output decoder is only used once the first is
    // full, so every lamp keeps exactly one wire.
    const int outputs = m_controller->outputs();
    // Each lamp takes the lowest free output; on an empty table a three-lamp signal in slot 1 gets
    // outputs 1 to 3, and a two-lamp signal added next gets 4 and 5. A lamp finding no free output
    // keeps connectedOutput 0.
    for (int i = 1; i < signal.padCount(); ++i) {
        for (int k = 1; k <= outputs; ++k) {
            if (!outputWiring(k).isWired()) {
                outputWiring(k) = {quint8(slot), quint8(i), k};
                signal.pad(i).connectedOutput = k;
                break;
            }
        }
    }
}

// Slots stack their aspects in slot order: if slot 1 has 3 aspects and slot 3 has 2, their offsets
// are 0 and 3 and the next signal starts at 5.
void SignalLayout::reassignAspectOffsets()
{
    int offset = 0;
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (Signal *signal = signalAt(slot)) {
            signal->setAspectOffset(quint8(offset));
            offset += signal->totalAspects();
        }
    }
}

QStringList SignalLayout::unwiredPadMessages() const
{
    QStringList messages;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Signal *signal = signalAt(slot);
        if (!signal)
            continue;
        for (int i = 0; i < signal->padCount(); ++i) {
            if (signal->pad(i).connectedOutput == 0)
                messages << QStringLiteral("Signal %1Pad %2 not connected to Controller!!!")
                                .arg(slot)
                                .arg(i);
        }
    }
    return messages;
}

quint8 SignalLayout::mapMask(int slot, quint8 mask) const
{
    const Signal *signal = signalAt(slot);
    quint8 result = 0;
    if (!signal)
        return result;
    // Pad 0 is the common and has no mask bit. With pad 1 on output 4 and pad 2 on output 5, mask
    // 0b11 maps to 0x18.
    for (int p = 1; p < signal->padCount(); ++p) {
        const int output = signal->pad(p).connectedOutput;
        // Only outputs 1..8 have a bit in the one-byte masks.
        if (output >= 1 && output <= 8 && p <= 8 && (mask & (1 << (p - 1))))
            result |= quint8(1 << (output - 1));
    }
    return result;
}

void SignalLayout::buildAspectRows()
{
    m_aspectRows.fill({});
    // The count never drops below 1, even with no signals.
    m_aspectRowCount = 1;
    for (int slot = 1; slot <= m_highestSignal; ++slot) {
        const Signal *signal = signalAt(slot);
        if (!signal)
            continue;
        int row = signal->aspectOffset() + 1;
        for (int a = 1; a <= signal->totalAspects(); ++a, ++row) {
            // Rows past 48 are dropped, but the loop keeps counting so that row still ends one
            // past the signal's last aspect.
            if (row > kMaxAspects)
                continue;
            SignalAspect &target = m_aspectRows.at(std::size_t(row - 1));
            for (int j = 0; j < 4; ++j)
                target.masks.at(std::size_t(j)) |=
                    mapMask(slot, signal->aspect(a).masks.at(std::size_t(j)));
            for (int k = 1; k <= 8; ++k) {
                // Each of outputs 1..8 wired to this slot is marked as owned by it in every row
                // the slot fills.
                if (outputWiring(k).signal == slot && outputWiring(k).isWired())
                    target.owners.at(std::size_t(k - 1)) = slot;
            }
        }
        // Aspects at offset 3 with 2 aspects end with row 6, so the count becomes at least 5.
        m_aspectRowCount = std::max(m_aspectRowCount, std::min(row - 1, kMaxAspects));
    }
}

void SignalLayout::connectPadsToWiring()
{
    for (const auto &signal : m_signals) {
        if (!signal)
            continue;
        // All connections are cleared first, so pads no table names end up unwired.
        for (int i = 0; i < signal->padCount(); ++i)
            signal->pad(i).connectedOutput = 0;
    }
    for (int k = 1; k <= kTableSize; ++k) {
        const WireEntry &entry = outputWiring(k);
        Signal *signal = signalAt(entry.signal);
        if (entry.isWired() && signal && entry.pad >= 1 && signal->hasPad(entry.pad))
            signal->pad(entry.pad).connectedOutput = k;
    }
    // Common 2 runs after common 1, so a slot with both set reports common 2.
    for (int common = 1; common <= 2; ++common) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            Signal *signal = signalAt(slot);
            if (signal && signal->hasPad(0) && commonWiring(common, slot).value > 0)
                signal->pad(0).connectedOutput = common;
        }
    }
}

void SignalLayout::applyLightColours(const LightEngine &engine)
{
    for (int k = 1; k <= LightEngine::kOutputs; ++k) {
        const WireEntry &entry = outputWiring(k);
        Signal *signal = signalAt(entry.signal);
        // Pads above the eight lamp slots have no colour entry and are skipped.
        if (!entry.isWired() || !signal || entry.pad < 1 || entry.pad > Signal::kLamps)
            continue;
        signal->setLightColour(
            entry.pad,
            LampColours::simulatedColour(signal->lightColourCode(entry.pad), engine.intensity(k)));
    }
}
