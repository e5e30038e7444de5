/*
 * Checks how textual key=value settings become a CV 29 change, made of bits to set and bits to
 * clear. It also checks which messages refuse a bad setting and how a change is applied to an
 * existing byte. parseConfigurationSettings returns a variant that holds either a
 * ConfigurationChange or a QString error. ConfigurationChange keeps setBits and clearBits as
 * bytes, and appliedTo combines them with a given value.
 */
#include "ConfigurationBits.h"

#include <QTest>

class TestConfigurationBits : public QObject
{
    Q_OBJECT

private slots:
    void settings_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("setBits");
        QTest::addColumn<int>("clearBits");

        // An empty list parses to a change that touches no bit, not to an error.
        QTest::newRow("nothing") << QStringList{} << 0 << 0;
        QTest::newRow("reversed on") << QStringList{"reversed=on"} << 0x01 << 0;
        // The bit for each key follows these rows: reversed 0x01, speedsteps 0x02, analog 0x04,
        // railcom 0x08, speedtable 0x10. Words such as on, reversed, 28, 128 and user go to
        // setBits, and off, normal, 14 and standard go to clearBits.
        QTest::newRow("reversed by its word") << QStringList{"reversed=reversed"} << 0x01 << 0;
        QTest::newRow("normal direction") << QStringList{"reversed=normal"} << 0 << 0x01;
        QTest::newRow("14 steps") << QStringList{"speedsteps=14"} << 0 << 0x02;
        QTest::newRow("28 steps") << QStringList{"speedsteps=28"} << 0x02 << 0;
        QTest::newRow("128 steps") << QStringList{"speedsteps=128"} << 0x02 << 0;
        QTest::newRow("analog off") << QStringList{"analog=off"} << 0 << 0x04;
        QTest::newRow("RailCom on") << QStringList{"railcom=on"} << 0x08 << 0;
        QTest::newRow("user table") << QStringList{"speedtable=user"} << 0x10 << 0;
        QTest::newRow("standard table") << QStringList{"speedtable=standard"} << 0 << 0x10;
        // reversed and railcom merge into setBits 0x01 | 0x08 = 0x09, while 14 steps puts 0x02
        // into clearBits.
        QTest::newRow("several") << QStringList{"reversed=on", "speedsteps=14", "railcom=on"}
                                 << 0x09 << 0x02;
        // A later setting of the same key replaces the earlier one: on then off leaves 0x01 only
        // in clearBits and nothing set.
        QTest::newRow("last of a key wins")
            << QStringList{"reversed=on", "reversed=off"} << 0 << 0x01;
    }

    void settings()
    {
        QFETCH(QStringList, settings);
        QFETCH(int, setBits);
        QFETCH(int, clearBits);

        const auto parsed = parseConfigurationSettings(settings);
        QVERIFY(std::holds_alternative<ConfigurationChange>(parsed));
        const ConfigurationChange change = std::get<ConfigurationChange>(parsed);
        QCOMPARE(int(change.setBits), setBits);
        QCOMPARE(int(change.clearBits), clearBits);
    }

    void refusedSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("error");

        QTest::newRow("unknown key") << "colour=red"
                                     << "colour=red: name one of reversed, speedsteps, analog, "
                                        "railcom, speedtable, as key=value";
        QTest::newRow("no value") << "reversed"
                                  << "reversed: name one of reversed, speedsteps, analog, "
                                     "railcom, speedtable, as key=value";
        QTest::newRow("bad steps") << "speedsteps=27"
                                   << "speedsteps=27: speedsteps is 28/128 or 14";
        QTest::newRow("bad word") << "railcom=yes"
                                  << "railcom=yes: railcom is on or off";
        // longaddress is not one of the accepted keys, so it gets the unknown-key message.
        QTest::newRow("long address is the address's") << "longaddress=on"
                                                       << "longaddress=on: name one of reversed, "
                                                          "speedsteps, analog, railcom, "
                                                          "speedtable, as key=value";
    }

    void refusedSettings()
    {
        QFETCH(QString, setting);
        QFETCH(QString, error);
        // Each list starts with the valid reversed=on, so the rows show that one bad entry refuses
        // the whole list, and the message quotes the bad entry before the colon.
        const auto parsed = parseConfigurationSettings({"reversed=on", setting});
        QVERIFY(std::holds_alternative<QString>(parsed));
        QCOMPARE(std::get<QString>(parsed), error);
    }

    void changeKeepsOtherBits_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("setBits");
        QTest::addColumn<int>("clearBits");
        QTest::addColumn<int>("after");

        // 0x26 | 0x01 gives 0x27, and the other set bits 0x20, 0x04 and 0x02 stay as they were.
        QTest::newRow("set one") << 0x26 << 0x01 << 0 << 0x27;
        QTest::newRow("clear one") << 0x27 << 0 << 0x01 << 0x26;
        QTest::newRow("already so") << 0x27 << 0x01 << 0 << 0x27;
        // Worked: 0xC6 | 0x08 = 0xCE, then clearing 0x02 gives 0xCC, so bits 0x80 and 0x40, which
        // no setting names, pass through unchanged.
        QTest::newRow("high bits kept") << 0xC6 << 0x08 << 0x02 << 0xCC;
    }

    void changeKeepsOtherBits()
    {
        QFETCH(int, before);
        QFETCH(int, setBits);
        QFETCH(int, clearBits);
        QFETCH(int, after);
        // The change is built straight from its two masks, so this checks appliedTo without the
        // parser.
        const ConfigurationChange change{quint8(setBits), quint8(clearBits)};
        QCOMPARE(int(change.appliedTo(quint8(before))), after);
    }
};

QTEST_GUILESS_MAIN(TestConfigurationBits)
#include "tst_configurationbits.moc"
