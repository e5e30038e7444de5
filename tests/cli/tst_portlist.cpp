/*
 * Checks two things. PortList::table turns catalog entries, a map from device path to id text and
 * a PortAccess into one text row per entry. DiagnosedPortAccess judges devices against a
 * HostSystem rooted in a temporary folder. FixedAccess answers by a fixed rule, so the row layout
 * is tested apart from any diagnosis.
 */
#include "PortList.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers for named devices, as a fuller diagnosis would.
class FixedAccess final : public PortAccess
{
public:
    // Refuses only /dev/ttyUSB1, with both a reason and a fix. Any other device gets canOpen true
    // and empty texts.
    Verdict check(const QString &device) const override
    {
        if (device == QLatin1String("/dev/ttyUSB1"))
            return {false, QStringLiteral("busy: held by ModemManager (pid 812)"),
                    QStringLiteral("stop ModemManager")};
        return {true, {}, {}};
    }
};

} // namespace

class PortListTest : public QObject
{
    Q_OBJECT

private slots:
    void everyNameWithItsAccess()
    {
        PortCatalog::Entry stable;
        stable.name = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
        stable.systemLocation = QStringLiteral("/dev/ttyUSB1");
        stable.description = QStringLiteral("FT232R USB UART");
        stable.stableName = true;
        PortCatalog::Entry plain = stable;
        plain.name = stable.systemLocation;
        plain.stableName = false;
        PortCatalog::Entry other;
        other.name = other.systemLocation = QStringLiteral("/dev/ttyS0");

        // The id map is keyed by system location, so the stable by-id entry still gets 0403:6001.
        // Columns are name, location, description, id, access and fix. A refused port reads "no: "
        // plus the reason, an open one reads "yes", and absent texts stay empty.
        const DataTable table =
            PortList::table({stable, plain, other}, {{"/dev/ttyUSB1", "0403:6001"}}, FixedAccess());
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.rows.at(0),
                 (QStringList{stable.name, "/dev/ttyUSB1", "FT232R USB UART", "0403:6001",
                              "no: busy: held by ModemManager (pid 812)", "stop ModemManager"}));
        QCOMPARE(table.rows.at(1).at(0), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(table.rows.at(2), (QStringList{"/dev/ttyS0", "/dev/ttyS0", "", "", "yes", ""}));
    }

    // The diagnosis decides, on a system made up in a folder.
    void diagnosedAccess()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("dev"));
        QFile device(root.filePath("dev/ttyUSB0"));
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        UserIdentity user;
        user.uid = 1000;
        user.primaryGid = 1000;
        user.userName = QStringLiteral("driver");
        // Device paths are looked up under the folder given to HostSystem, where only dev/ttyUSB0
        // exists, so /dev/ttyUSB7 is reported as not there.
        const DiagnosedPortAccess access(HostSystem(root.path(), user));

        const PortAccess::Verdict missing = access.check(QStringLiteral("/dev/ttyUSB7"));
        QVERIFY(!missing.canOpen);
        QVERIFY2(missing.reason.contains(QStringLiteral("not there")), qPrintable(missing.reason));
        QVERIFY(!missing.fix.isEmpty());

        // With only owner read and write left, the diagnosis for user 1000 refuses the device and
        // still offers a fix.
        QVERIFY(device.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const PortAccess::Verdict denied = access.check(QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(!denied.canOpen);
        QVERIFY(!denied.fix.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PortListTest)
#include "tst_portlist.moc"
