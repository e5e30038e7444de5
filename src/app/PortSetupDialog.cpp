/*
 * Builds the serial port settings dialog from the current settings and a list of ports, and reads
 * the user's choices back through settings(). Each choice list stores the enum or port name as
 * item data, so the shown text can differ from what is returned. The baud rate list ends with a
 * custom entry that makes the list editable with a range validator; settings() then parses the
 * typed text and falls back to the current rate. Ports typed by hand are accepted as entered.
 */
#include "PortSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// These are the rates offered in the list; any other current rate is shown through the custom
// entry.
constexpr qint32 kStandardBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// Upper bound of the custom rate validator; the lower bound is 1.
constexpr qint32 kHighestBaudRate = 4'000'000;

QComboBox *choiceList(const QString &name, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

template <typename Value>
void fill(QComboBox *list, const QList<QPair<QString, Value>> &choices, Value current)
{
    for (const auto &[text, value] : choices)
        list->addItem(text, QVariant::fromValue(int(value)));
    // A current value missing from the list gives -1 from findData, and qMax turns that into the
    // first entry: an unknown parity shows None.
    list->setCurrentIndex(qMax(0, list->findData(int(current))));
}

// Casts the stored int back to the enum; fill leaves each list with a current entry, so there is
// always data to read.
template <typename Value> Value chosen(const QComboBox *list)
{
    return Value(list->currentData().toInt());
}

} // namespace

PortSetupDialog::PortSetupDialog(const PortSettings &current,
                                 const QList<PortCatalog::Entry> &ports, QWidget *parent)
    : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(QStringLiteral("Setup"));

    m_port = choiceList(QStringLiteral("portList"), this);
    // Editable so a port that is not listed can be typed; NoInsert keeps typed text out of the
    // list.
    m_port->setEditable(true);
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setMinimumContentsLength(40);
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fillPorts(current.portName, ports);

    m_baudRate = choiceList(QStringLiteral("baudRateList"), this);
    fillBaudRates(current.baudRate);

    m_dataBits = choiceList(QStringLiteral("dataBitsList"), this);
    fill<QSerialPort::DataBits>(m_dataBits,
                                {{"5", QSerialPort::Data5},
                                 {"6", QSerialPort::Data6},
                                 {"7", QSerialPort::Data7},
                                 {"8", QSerialPort::Data8}},
                                current.dataBits);
    m_stopBits = choiceList(QStringLiteral("stopBitsList"), this);
    fill<QSerialPort::StopBits>(m_stopBits,
                                {{"1", QSerialPort::OneStop},
                                 {"1.5", QSerialPort::OneAndHalfStop},
                                 {"2", QSerialPort::TwoStop}},
                                current.stopBits);
    m_parity = choiceList(QStringLiteral("parityList"), this);
    fill<QSerialPort::Parity>(m_parity,
                              {{"None", QSerialPort::NoParity},
                               {"Even", QSerialPort::EvenParity},
                               {"Odd", QSerialPort::OddParity},
                               {"Mark", QSerialPort::MarkParity},
                               {"Space", QSerialPort::SpaceParity}},
                              current.parity);
    m_flowControl = choiceList(QStringLiteral("flowControlList"), this);
    fill<QSerialPort::FlowControl>(m_flowControl,
                                   {{"None", QSerialPort::NoFlowControl},
                                    {"Hardware", QSerialPort::HardwareControl},
                                    {"Software", QSerialPort::SoftwareControl}},
                                   current.flowControl);

    auto *group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto *form = new QFormLayout(group);
    const auto addRow = [&](const QString &label, QComboBox *list) {
        auto *caption = new QLabel(label, group);
        caption->setBuddy(list);
        list->setAccessibleName(label);
        form->addRow(caption, list);
    };
    addRow(QStringLiteral("Port"), m_port);
    addRow(QStringLiteral("Baud rate"), m_baudRate);
    addRow(QStringLiteral("Data bits"), m_dataBits);
    addRow(QStringLiteral("Stop bits"), m_stopBits);
    addRow(QStringLiteral("Parity"), m_parity);
    addRow(QStringLiteral("Flow control"), m_flowControl);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The name and the location are both the given name, so choosing this entry returns that name as
// the port.
PortCatalog::Entry PortSetupDialog::simulatedEntry(const QString &name)
{
    PortCatalog::Entry entry;
    entry.name = name;
    entry.systemLocation = name;
    entry.description = tr("simulated Programmer");
    return entry;
}

void PortSetupDialog::fillPorts(const QString &current, const QList<PortCatalog::Entry> &ports)
{
    // The shown text is the entry's label and the data is its name; settings() returns the data.
    for (const PortCatalog::Entry &entry : ports)
        m_port->addItem(entry.label(), entry.name);
    int index = m_port->findData(current);
    // A remembered port that is not plugged in stays the choice until the user makes another.
    if (index < 0 && !current.isEmpty()) {
        m_port->insertItem(0, tr("%1  (not present)").arg(current), current);
        index = 0;
    }
    // With an empty remembered name and no match, the index is -1 and the list has nothing chosen.
    m_port->setCurrentIndex(index);
}

void PortSetupDialog::fillBaudRates(qint32 current)
{
    for (const qint32 rate : kStandardBaudRates)
        m_baudRate->addItem(QString::number(rate), rate);
    m_baudRate->addItem(kCustomBaudText);
    // activated fires only on user choices, so the setCurrentIndex calls below do not reach
    // baudRateChosen.
    connect(m_baudRate, &QComboBox::activated, this, &PortSetupDialog::baudRateChosen);
    const int index = m_baudRate->findData(current);
    if (index >= 0) {
        m_baudRate->setCurrentIndex(index);
        return;
    }
    // A rate outside the list, such as 250000, selects the custom entry and puts the number in its
    // edit field; baudRateChosen clears the field first, so the text is set after it.
    baudRateChosen(m_baudRate->count() - 1);
    m_baudRate->setEditText(QString::number(current));
}

void PortSetupDialog::baudRateChosen(int index)
{
    // The custom entry is always the last item.
    const bool custom = index == m_baudRate->count() - 1;
    // Picking a standard rate turns editing off again, so settings() reads item data instead of
    // text.
    m_baudRate->setEditable(custom);
    if (!custom)
        return;
    m_baudRate->setCurrentIndex(index);
    // Typed values are limited to digits from 1 to 4,000,000, so 0 cannot be entered, though the
    // field can still be left empty.
    m_baudRate->setValidator(new QIntValidator(1, kHighestBaudRate, m_baudRate));
    m_baudRate->setInsertPolicy(QComboBox::NoInsert);
    m_baudRate->clearEditText();
    m_baudRate->lineEdit()->setFocus();
}

PortSettings PortSetupDialog::settings() const
{
    PortSettings result;
    // Text matching a list label maps to that entry's name; anything else is taken as typed and
    // trimmed, so " /dev/ttyACM0 " becomes "/dev/ttyACM0".
    const int portIndex = m_port->findText(m_port->currentText());
    result.portName =
        portIndex >= 0 ? m_port->itemData(portIndex).toString() : m_port->currentText().trimmed();
    if (m_baudRate->isEditable()) {
        bool ok = false;
        const qint32 custom = m_baudRate->currentText().toInt(&ok);
        // An empty or unusable custom rate keeps the rate the port has.
        result.baudRate = ok && custom > 0 ? custom : m_current.baudRate;
    } else {
        // A standard rate comes from the item data, not the shown text.
        result.baudRate = m_baudRate->currentData().toInt();
    }
    result.dataBits = chosen<QSerialPort::DataBits>(m_dataBits);
    result.stopBits = chosen<QSerialPort::StopBits>(m_stopBits);
    result.parity = chosen<QSerialPort::Parity>(m_parity);
    result.flowControl = chosen<QSerialPort::FlowControl>(m_flowControl);
    return result;
}
