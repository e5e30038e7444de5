#include "AccessoryControl.h"

#include "CommonMessages.h"
#include "DeviceStatus.h"
#include "LineLog.h"
#include "OperateLogging.h"
#include "ProgrammerLink.h"
#include "UserPrompts.h"

namespace {

constexpr int kSettleMs = 100;
constexpr int kPauseTicks = 3;

} // namespace

AccessoryControl::AccessoryControl(ProgrammerLink &link, DeviceStatus &status, UserPrompts &prompts,
                                   LineLog &log, QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_prompts(prompts), m_log(log)
{}

bool AccessoryControl::switchAccessory(int address, Coil coil)
{
    const LinkHold hold(m_link);
    m_link.clock().pump();
    m_link.clock().sleep(kSettleMs);
    if (!m_status.trackPowerOn) {
        m_prompts.message(CommonMessages::firstEnableDcc());
        return false;
    }
    if (!m_link.exchange(ProgrammerCommands::kAccessory)) {
        // Not answering is a failure like any other: say so rather than stay silent.
        m_log.addLine(QStringLiteral("NACK"));
        return false;
    }
    m_log.addLine(QStringLiteral("Accessory Do"));
    for (const char operand : AccessoryAddress::operands(address, coil))
        m_link.write(QByteArray(1, operand));
    m_link.pauseTicks(kPauseTicks);
    m_log.addLine(QStringLiteral("Address: ") + QString::number(address) +
                  (coil == Coil::Green ? QStringLiteral(" Activate Green Coil")
                                       : QStringLiteral(" Activate Red Coil")));
    m_link.clock().pump();
    return true;
}

void AccessoryControl::switchCoil(int address, Coil coil)
{
    if (!AccessoryAddress::isValid(address)) {
        qCDebug(lcOperate) << "accessory address refused:" << address;
        m_prompts.message(QStringLiteral("Accessory address must be 1 to 2048"));
        return;
    }
    switchAccessory(address, coil);
    // The indicators record what was commanded, whatever the Programmer answered.
    m_outputs.record(address, coil);
    selectGroup(AccessoryAddress::groupOf(address));
    emit outputsChanged();
}

void AccessoryControl::switchGroupCoil(int pair, Coil coil)
{
    const int address = AccessoryAddress::addressOf(m_selectedGroup, pair);
    emit addressChosen(address);
    switchCoil(address, coil);
}

void AccessoryControl::selectGroup(int group)
{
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
