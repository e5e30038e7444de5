#include "PortList.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Answers for named devices, as a fuller diagnosis would.
class FixedAccess final : public PortAccess
{
public:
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

        const DataTable table =
            PortList::table({stable, plain, other}, {{"/dev/ttyUSB1", "0403:6001"}}, FixedAccess());
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.rows.at(0),
                 (QStringList{stable.name, "/dev/ttyUSB1", "FT232R USB UART", "0403:6001",
                              "no: busy: held by ModemManager (pid 812)", "stop ModemManager"}));
        QCOMPARE(table.rows.at(1).at(0), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(table.rows.at(2), (QStringList{"/dev/ttyS0", "/dev/ttyS0", "", "", "yes", ""}));
    }

    void permissionCheck()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath("ttyFAKE");
        const PermissionPortAccess access;
        QVERIFY(!access.check(device).canOpen);
        QVERIFY(access.check(device).reason.contains(QStringLiteral("does not exist")));

        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(access.check(device).canOpen);
        if (::geteuid() == 0)
            QSKIP("root may open any file");
        QVERIFY(file.setPermissions(QFile::ReadOwner));
        const PortAccess::Verdict denied = access.check(device);
        QVERIFY(!denied.canOpen);
        QVERIFY(denied.fix.contains(QStringLiteral("dialout")));
    }
};

QTEST_GUILESS_MAIN(PortListTest)
#include "tst_portlist.moc"
