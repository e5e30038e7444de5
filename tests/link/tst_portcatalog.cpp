/*
 * Checks how PortCatalog pairs each port the system lists with the stable by-id names that lead to
 * it, and how deviceOf resolves such a name back to its device. FakeDev builds a throwaway /dev
 * tree in a temporary folder, with empty device files and relative by-id links, so the catalog
 * reads real symlinks without touching the machine's own ports. The tests cover ordering and
 * labels, a re-plugged adapter, names outside the folder, a missing folder and a device the user
 * may not open.
 */
#include "PortCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// A stand-in for /dev: device files and a serial/by-id folder of relative links, as udev makes
// them.
class FakeDev
{
public:
    // Creates dev/serial/by-id plus empty files for ttyS0 and ttyUSB0 to ttyUSB2; ttyUSB9 is not
    // created, so a link to it dangles.
    FakeDev()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("dev/serial/by-id"));
        for (const char *device : {"ttyS0", "ttyUSB0", "ttyUSB1", "ttyUSB2"}) {
            QFile file(path(device));
            file.open(QIODevice::WriteOnly);
        }
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &device) const { return m_dir.path() + "/dev/" + device; }
    QString byIdFolder() const { return path(QStringLiteral("serial/by-id")); }
    QString byId(const QString &name) const { return byIdFolder() + '/' + name; }

    // Each link is made relative, as ../../device from the by-id folder, the way udev makes them.
    // Any old link of that name is removed first, because QFile::link fails when the target name
    // already exists.
    bool link(const QString &name, const QString &device)
    {
        QFile::remove(byId(name));
        return QFile::link("../../" + device, byId(name));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

class TestPortCatalog : public QObject
{
    Q_OBJECT

private slots:
    void listsStableNamesBesidePorts()
    {
        FakeDev dev;
        QVERIFY(dev.isValid());
        QVERIFY(dev.link("usb-FTDI_FT232R_A900-if00-port0", "ttyUSB0"));
        QVERIFY(dev.link("usb-Prolific_PL2303-if00-port0", "ttyUSB1"));
        QVERIFY(dev.link("usb-FTDI_FT232R_A900-alias", "ttyUSB0"));
        QVERIFY(dev.link("usb-unplugged-if00-port0", "ttyUSB9"));
        QFile plain(dev.byId("not-a-link"));
        QVERIFY(plain.open(QIODevice::WriteOnly));

        // The link to the absent ttyUSB9 and the plain file not-a-link give no entries, while
        // ttyUSB0 gets two by-id names and ttyUSB1 gets one.
        const PortCatalog catalog(dev.byIdFolder());
        const QList<PortCatalog::Entry> entries = catalog.entries({
            {dev.path("ttyS0"), "", ""},
            {dev.path("ttyUSB0"), "FT232R USB UART", "FTDI"},
            {dev.path("ttyUSB1"), "USB-Serial Controller", "Prolific Technology Inc."},
        });

        QStringList names;
        QStringList devices;
        for (const PortCatalog::Entry &entry : entries) {
            names << entry.name;
            devices << entry.systemLocation;
        }
        // Each device is listed after its by-id names, and the test expects -alias before
        // -if00-port0, which matches name order.
        QCOMPARE(names,
                 (QStringList{dev.path("ttyS0"), dev.byId("usb-FTDI_FT232R_A900-alias"),
                              dev.byId("usb-FTDI_FT232R_A900-if00-port0"), dev.path("ttyUSB0"),
                              dev.byId("usb-Prolific_PL2303-if00-port0"), dev.path("ttyUSB1")}));
        QCOMPARE(devices,
                 (QStringList{dev.path("ttyS0"), dev.path("ttyUSB0"), dev.path("ttyUSB0"),
                              dev.path("ttyUSB0"), dev.path("ttyUSB1"), dev.path("ttyUSB1")}));
        QVERIFY(entries[1].stableName);
        QVERIFY(!entries[3].stableName);
        // The label adds two spaces and, in brackets, the manufacturer followed by the
        // description; ttyS0, whose fields are both empty, is shown by its name alone.
        QCOMPARE(entries[3].label(), dev.path("ttyUSB0") + "  (FTDI FT232R USB UART)");
        QCOMPARE(entries[5].description,
                 QStringLiteral("Prolific Technology Inc. USB-Serial Controller"));
        QCOMPARE(entries[0].label(), dev.path("ttyS0"));
    }

    // The remembered by-id name leads to the adapter wherever the kernel put it this time.
    void stableNameFollowsTheAdapter_data()
    {
        QTest::addColumn<QString>("pluggedAs");
        QTest::newRow("first plug") << "ttyUSB0";
        QTest::newRow("re-plugged") << "ttyUSB2";
    }

    void stableNameFollowsTheAdapter()
    {
        QFETCH(QString, pluggedAs);
        FakeDev dev;
        // The same by-id name leads to ttyUSB0 on the first plug and to ttyUSB2 after re-plugging.
        // deviceOf must follow it either way, and the by-id entry must come first of the two.
        QVERIFY(dev.link("usb-FTDI_FT232R_A900-if00-port0", pluggedAs));
        const PortCatalog catalog(dev.byIdFolder());
        const QString stable = dev.byId("usb-FTDI_FT232R_A900-if00-port0");
        QCOMPARE(catalog.deviceOf(stable), dev.path(pluggedAs));
        const QList<PortCatalog::Entry> entries = catalog.entries({{dev.path(pluggedAs), "", ""}});
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.front().name, stable);
    }

    void namesOutsideTheFolderAreThemselves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("device") << "/dev/ttyUSB0";
        QTest::newRow("Windows port") << "COM3";
        QTest::newRow("simulated") << "SIM";
        QTest::newRow("empty") << "";
    }

    void namesOutsideTheFolderAreThemselves()
    {
        QFETCH(QString, name);
        FakeDev dev;
        // A name that is not a link in the by-id folder, including an empty one, comes back
        // unchanged.
        QCOMPARE(PortCatalog(dev.byIdFolder()).deviceOf(name), name);
    }

    void noByIdFolder()
    {
        FakeDev dev;
        // With no by-id folder, the catalog still lists each port under its own name.
        const PortCatalog catalog(dev.path("serial/missing"));
        const QList<PortCatalog::Entry> entries = catalog.entries({{dev.path("ttyUSB0"), "", ""}});
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.front().name, dev.path("ttyUSB0"));
    }

    void portWithoutPermissionSaysSo()
    {
        // Root bypasses file permissions, so this check could not fail when run as root.
        if (geteuid() == 0)
            QSKIP("root may open every port");
        FakeDev dev;
        QVERIFY(dev.link("usb-locked", "ttyUSB1"));
        // With only owner read left, ttyUSB1 is not permitted; both its by-id entry and its device
        // entry carry that flag, while ttyUSB0 stays permitted.
        QVERIFY(QFile::setPermissions(dev.path("ttyUSB1"), QFile::ReadOwner));
        const PortCatalog catalog(dev.byIdFolder());
        const QList<PortCatalog::Entry> entries =
            catalog.entries({{dev.path("ttyUSB0"), "", ""}, {dev.path("ttyUSB1"), "", ""}});
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries[0].permitted);
        QVERIFY(!entries[1].permitted);
        QVERIFY(!entries[2].permitted);
        QVERIFY(entries[2].label().endsWith("[no permission]"));
    }
};

QTEST_GUILESS_MAIN(TestPortCatalog)
#include "tst_portcatalog.moc"
