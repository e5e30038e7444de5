/*
 * Qt Test suite that drives PortSetupDialog and AboutDialog the way a user would. It builds each
 * dialog from the fixed four-entry catalog, finds child widgets by object name, changes
 * selections, types into editable combo boxes and clicks buttons. It then checks what settings()
 * returns or how the dialog closed. Each data-driven slot reads rows from the *_data table of the
 * same name through QFETCH and QTEST, and every test builds its own dialog, so rows share no
 * state. The layout and about tests also save screenshots to /tmp, so they need a display that can
 * expose windows.
 */
#include "AboutDialog.h"
#include "PortSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The order is fixed: the stable by-id path at index 0, /dev/ttyUSB0 at 1, /dev/ttyS0 with an
// empty description at 2, and the simulated entry at 3. The portIndex columns below depend on
// these positions.
QList<PortCatalog::Entry> samplePorts()
{
    return {
        {"/dev/serial/by-id/usb-FTDI_FT232R_A900-if00-port0", "/dev/ttyUSB0", "FTDI FT232R", true,
         true},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "FTDI FT232R", false, true},
        {"/dev/ttyS0", "/dev/ttyS0", "", false, true},
        PortSetupDialog::simulatedEntry("SIM"),
    };
}

// Searches all descendants for a combo box with this object name, so the names used in the tests
// must match the ones the dialog assigns.
QComboBox *list(const QDialog &dialog, const char *name)
{
    return dialog.findChild<QComboBox *>(QString::fromLatin1(name));
}

// Saves what the dialog looks like, for a person to look at.
void grab(QWidget &widget, const QString &name)
{
    // The widget must be shown and exposed before grab() can render real pixels; a failed QVERIFY
    // here returns only from this helper.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.grab().save(QStringLiteral("/tmp/%1.png").arg(name)));
}

} // namespace

// Registering the type lets PortSettings serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(PortSettings)

class TestPortSetupDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        PortSetupDialog dialog(PortSettings{"/dev/ttyUSB0"}, samplePorts());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup"));
        const auto *group = dialog.findChild<QGroupBox *>();
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral(" Settings "));
        QStringList captions;
        // Captions are collected in child order, so the comparison below also pins the order in
        // which the dialog creates its labels; each label must have a combo box as its buddy,
        // named for accessibility after the caption.
        for (const QLabel *label : group->findChildren<QLabel *>()) {
            captions << label->text();
            QVERIFY(qobject_cast<QComboBox *>(label->buddy()));
            QCOMPARE(label->buddy()->accessibleName(), label->text());
        }
        QCOMPARE(captions, (QStringList{"Port", "Baud rate", "Data bits", "Stop bits", "Parity",
                                        "Flow control"}));
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons->button(QDialogButtonBox::Ok)->isDefault());
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(list(dialog, "baudRateList")->itemText(list(dialog, "baudRateList")->count() - 1),
                 QStringLiteral("Custom"));
        // Item text is the path, two spaces, then the description in parentheses; the simulated
        // entry's description is "simulated Programmer".
        QCOMPARE(
            list(dialog, "portList")->itemText(0),
            QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A900-if00-port0  (FTDI FT232R)"));
        QCOMPARE(list(dialog, "portList")->itemText(3),
                 QStringLiteral("SIM  (simulated Programmer)"));
        grab(dialog, "zub-port-setup");
    }

    // Untouched, the dialog gives back what it was given.
    void startsAtTheCurrentSettings_data()
    {
        QTest::addColumn<PortSettings>("current");
        QTest::addColumn<int>("portIndex");

        // The exact match at index 1 is expected, not the by-id entry at index 0, even though that
        // entry also resolves to /dev/ttyUSB0.
        QTest::newRow("defaults on a plain device") << PortSettings{"/dev/ttyUSB0"} << 1;
        QTest::newRow("stable name")
            << PortSettings{"/dev/serial/by-id/usb-FTDI_FT232R_A900-if00-port0",
                            115200,
                            QSerialPort::Data7,
                            QSerialPort::TwoStop,
                            QSerialPort::EvenParity,
                            QSerialPort::HardwareControl}
            << 0;
        QTest::newRow("simulated") << PortSettings{"SIM",
                                                   9600,
                                                   QSerialPort::Data5,
                                                   QSerialPort::OneAndHalfStop,
                                                   QSerialPort::SpaceParity,
                                                   QSerialPort::SoftwareControl}
                                   << 3;
        // A name missing from the catalog leaves index 0 current, yet settings() must still report
        // /dev/ttyUSB7 unchanged.
        QTest::newRow("unplugged port stays chosen") << PortSettings{"/dev/ttyUSB7"} << 0;
        QTest::newRow("custom baud rate") << PortSettings{"/dev/ttyS0", 250000} << 2;
    }

    void startsAtTheCurrentSettings()
    {
        QFETCH(PortSettings, current);
        PortSetupDialog dialog(current, samplePorts());
        QTEST(list(dialog, "portList")->currentIndex(), "portIndex");
        // The settings must round-trip exactly, which needs PortSettings to support operator==.
        QCOMPARE(dialog.settings(), current);
    }

    void choicesComeBack_data()
    {
        QTest::addColumn<int>("portIndex");
        QTest::addColumn<QString>("portName");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<qint32>("baudRate");

        QTest::newRow("stable name kept as chosen")
            << 0 << "/dev/serial/by-id/usb-FTDI_FT232R_A900-if00-port0"
            << "115200" << 115200;
        QTest::newRow("simulated") << 3 << "SIM"
                                   << "19200" << 19200;
        QTest::newRow("custom baud rate") << 2 << "/dev/ttyS0"
                                          << "31250" << 31250;
        // A Custom field left empty yields 9600 rather than zero.
        QTest::newRow("empty custom rate keeps the port's") << 2 << "/dev/ttyS0"
                                                            << "" << 9600;
    }

    void choicesComeBack()
    {
        QFETCH(int, portIndex);
        QFETCH(QString, baud);
        PortSetupDialog dialog(PortSettings{"/dev/ttyUSB0"}, samplePorts());
        list(dialog, "portList")->setCurrentIndex(portIndex);
        QComboBox *rates = list(dialog, "baudRateList");
        const int standard = rates->findText(baud);
        // setCurrentIndex does not emit activated, so the signal is raised by hand, the way a
        // user's click would raise it, for the dialog to react to the choice.
        if (standard >= 0) {
            rates->setCurrentIndex(standard);
            emit rates->activated(standard);
        } else {
            const int custom = rates->findText(PortSetupDialog::kCustomBaudText);
            rates->setCurrentIndex(custom);
            emit rates->activated(custom);
            // Choosing Custom must make the rate list editable before digits can be typed into it.
            QVERIFY(rates->isEditable());
            QTest::keyClicks(rates->lineEdit(), baud);
        }
        list(dialog, "parityList")->setCurrentIndex(list(dialog, "parityList")->findText("Odd"));
        const PortSettings chosen = dialog.settings();
        QTEST(chosen.portName, "portName");
        QTEST(chosen.baudRate, "baudRate");
        QCOMPARE(chosen.parity, QSerialPort::OddParity);
        // Data bits were never touched, so they must keep the Data8 of the starting settings.
        QCOMPARE(chosen.dataBits, QSerialPort::Data8);
    }

    void customRateTakesDigitsOnly()
    {
        PortSetupDialog dialog(PortSettings{"/dev/ttyUSB0"}, samplePorts());
        QComboBox *rates = list(dialog, "baudRateList");
        // Custom is the last entry, as the layout test checks.
        const int custom = rates->count() - 1;
        rates->setCurrentIndex(custom);
        emit rates->activated(custom);
        // The letter and the minus sign are rejected as they are typed, so "12a-34" becomes 1234.
        QTest::keyClicks(rates->lineEdit(), "12a-34");
        QCOMPARE(rates->currentText(), QStringLiteral("1234"));
        QCOMPARE(dialog.settings().baudRate, 1234);
    }

    void typedPortPath()
    {
        PortSetupDialog dialog(PortSettings{"/dev/ttyUSB0"}, samplePorts());
        QComboBox *ports = list(dialog, "portList");
        // Selecting everything first makes the typed text replace the current port name; the
        // surrounding spaces must be trimmed from the result.
        ports->lineEdit()->selectAll();
        QTest::keyClicks(ports->lineEdit(), " /dev/pts/7 ");
        QCOMPARE(dialog.settings().portName, QStringLiteral("/dev/pts/7"));
    }

    void okAcceptsAndCancelRejects_data()
    {
        QTest::addColumn<QDialogButtonBox::StandardButton>("button");
        QTest::addColumn<int>("result");
        // The result is kept as an int because QDialog::result() returns int.
        QTest::newRow("OK") << QDialogButtonBox::Ok << int(QDialog::Accepted);
        QTest::newRow("Cancel") << QDialogButtonBox::Cancel << int(QDialog::Rejected);
    }

    void okAcceptsAndCancelRejects()
    {
        QFETCH(QDialogButtonBox::StandardButton, button);
        PortSetupDialog dialog(PortSettings{"/dev/ttyUSB0"}, samplePorts());
        // The dialog is shown so the click reaches a visible button; closing must hide it again.
        dialog.show();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(button), Qt::LeftButton);
        QTEST(dialog.result(), "result");
        QVERIFY(!dialog.isVisible());
    }

    void aboutBox()
    {
        AboutDialog about;
        // The lambda collects every label's text once, so the checks below can search for any
        // caption regardless of order.
        const QStringList texts = [&] {
            QStringList result;
            for (const QLabel *label : about.findChildren<QLabel *>())
                result << label->text();
            return result;
        }();
        QVERIFY(texts.contains(QStringLiteral("Zub Programmer v04.01")));
        QVERIFY(texts.contains(QStringLiteral(
            "Free software under the GNU General Public License,\nversion 3 or later, with no "
            "warranty")));
        const auto *product = about.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(product->font().bold());
        const auto *logo = about.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(!logo->pixmap().isNull());
        // The about box paints its window background white.
        QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        grab(about, "zub-about");
        auto *ok = about.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        // Clicking OK must accept and close the about box.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QVERIFY(!about.isVisible());
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPortSetupDialog)
#include "tst_portsetupdialog.moc"
