/*
 * Sends accessory coil commands and keeps the page state that goes with them. switchAccessory()
 * does the exchange on its own. switchCoil() checks the address, runs that exchange, records the
 * commanded coil in m_outputs and moves the selection to the address's group. switchGroupCoil()
 * turns a group button into an address from the selected group.
 */
#include "AccessoryControl.h"

#include "CommonMessages.h"
#include "DeviceStatus.h"
#include "OperateLogging.h"
#include "ProgrammerLink.h"

namespace {

constexpr int kSettleMs = 100;
constexpr int kPauseTicks = 3;

} // namespace

AccessoryControl::AccessoryControl(ProgrammerLink &link, DeviceStatus &status, QObject *parent)
    : QObject(parent), m_link(link), m_status(status)
{}

OperateResult AccessoryControl::switchAccessory(int address, Coil coil)
{
    const LinkHold hold(m_link);
    m_link.clock().pump();
    m_link.pauseMs(kSettleMs);
    OperateResult result;
    // The check comes after the settle, so a refusal still costs the pause; nothing is sent and
    // status is PowerRequired.
    if (!m_status.trackPowerOn) {
        result.status = OperateStatus::PowerRequired;
        result.refusal = CommonMessages::firstEnableDcc();
        return result;
    }
    // The letter is recorded before the exchange, so sent shows it even when the Programmer
    // refuses.
    result.sent.append(ProgrammerCommands::kAccessory.letter);
    const QByteArray operands = AccessoryAddress::operands(address, coil);
    if (!m_link.exchange(ProgrammerCommands::kAccessory, operands)) {
        // Not answering is a failure like any other: say so rather than stay silent.
        result.lines << QStringLiteral("NACK");
        // status keeps its default, NotAcknowledged.
        return result;
    }
    result.status = OperateStatus::Acknowledged;
    result.lines << QStringLiteral("Accessory Do");
    // The operand bytes are added only once the exchange was acknowledged.
    result.sent.append(operands);
    m_link.pauseTicks(kPauseTicks);
    result.lines << QStringLiteral("Address: ") + QString::number(address) +
                        (coil == Coil::Green ? QStringLiteral(" Activate Green Coil")
                                             : QStringLiteral(" Activate Red Coil"));
    m_link.clock().pump();
    return result;
}

OperateResult AccessoryControl::switchCoil(int address, Coil coil)
{
    if (!AccessoryAddress::isValid(address)) {
        qCDebug(lcOperate) << "accessory address refused:" << address;
        // A refused address is reported but never recorded, and the selected group does not move.
        OperateResult refused{OperateStatus::InvalidAddress,
                              {},
                              {},
                              QStringLiteral("Accessory address must be 1 to 2048")};
        emit operated(refused);
        return refused;
    }
    const OperateResult result = switchAccessory(address, coil);
    // The indicators record what was commanded, whatever the Programmer answered.
    m_outputs.record(address, coil);
    // Selecting the address's group lets the indicators show the coil just switched; for example,
    // address 10 selects group 2.
    selectGroup(AccessoryAddress::groupOf(address));
    emit outputsChanged();
    emit operated(result);
    return result;
}

OperateResult AccessoryControl::switchGroupCoil(int pair, Coil coil)
{
    // For example, group 1 with pair 2 gives address 6.
    const int address = AccessoryAddress::addressOf(m_selectedGroup, pair);
    emit addressChosen(address);
    return switchCoil(address, coil);
}

void AccessoryControl::selectGroup(int group)
{
    // Out-of-range groups are clamped instead of refused; the signal goes out only when the group
    // really changes.
    const int bounded = qBound(0, group, AccessoryAddress::kGroupCount - 1);
    if (bounded == m_selectedGroup)
        return;
    m_selectedGroup = bounded;
    emit selectedGroupChanged(m_selectedGroup);
}

void AccessoryControl::resetOutputs()
{
    m_outputs.clearAfterPowerOn();
    emit outputsChanged();
}
