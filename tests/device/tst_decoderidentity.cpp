/*
 * Checks decodeIdentity, which turns a map of identity CVs into a DecoderIdentity. The result
 * holds decoded values (address, consist, configuration, manufacturer, version, accessory address)
 * plus IdentityField entries, each with a key, a label, a text and the CVs it rests on. It also
 * checks identityCvsFor, which lists the CVs to read and adds CV 9 once CV 29 marks an accessory
 * decoder. locomotivePageAddress is checked too: it yields either a short address to drive or a
 * refusal text. locomotive builds a full identity set with manufacturer 145 and version 12, and
 * fieldText finds a field's text by key, returning a "<no key>" marker when the field is absent.
 */
#include "DecoderIdentityDecoding.h"
#include "LocomotivePageAddress.h"
#include "Manufacturers.h"

#include <QTest>

namespace {

// A locomotive decoder's identity CVs; a test changes the ones it is about.
CvValues locomotive(quint8 configuration, quint8 cv1, quint8 cv17, quint8 cv18, quint8 cv19 = 0)
{
    // Bit 0x20 of CV 29 chooses between CV 1 and CVs 17/18 as the address, so callers pass all
    // three and each row picks which one is in force. CV 19 defaults to 0, which means no consist.
    return {{1, cv1}, {7, 12}, {8, 145}, {17, cv17}, {18, cv18}, {19, cv19}, {29, configuration}};
}

QString fieldText(const DecoderIdentity &identity, const QString &key)
{
    for (const IdentityField &field : identity.fields) {
        if (field.key == key)
            return field.text;
    }
    return QStringLiteral("<no %1>").arg(key);
}

// Stands for an empty optional in value_or comparisons. No expected address, consist or accessory
// address in these rows is -1.
constexpr int kNone = -1;

} // namespace

class TestDecoderIdentity : public QObject
{
    Q_OBJECT

private slots:
    void address_data()
    {
        QTest::addColumn<CvValues>("cvs");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("longAddress");
        QTest::addColumn<QString>("text");

        // For a long address, CV 17 must lie in 192 to 231; %1 is filled with the offending value.
        const QString bad17 =
            "none (CV 17 is %1, outside 192 to 231: the decoder is in a bad state)";
        QTest::newRow("short 3") << locomotive(0x06, 3, 192, 3) << 3 << false << "3 (short)";
        QTest::newRow("short 1") << locomotive(0x06, 1, 0, 0) << 1 << false << "1 (short)";
        QTest::newRow("short edge 127")
            << locomotive(0x06, 127, 192, 0) << 127 << false << "127 (short)";
        QTest::newRow("long edge 128")
            << locomotive(0x26, 3, 192, 128) << 128 << true << "128 (long)";
        // Worked: the long address is (CV 17 − 192) × 256 + CV 18, here (210 − 192) × 256 + 103 =
        // 4608 + 103 = 4711.
        QTest::newRow("long 4711")
            << locomotive(0x26, 3, 210, 103) << 4711 << true << "4711 (long)";
        // Top of the range: (231 − 192) × 256 + 255 = 39 × 256 + 255 = 10239.
        QTest::newRow("long edge 10239")
            << locomotive(0x26, 3, 231, 255) << 10239 << true << "10239 (long)";
        // A long address below 128 is still reported as long, because CV 29 picks the form, not
        // the number.
        QTest::newRow("long form of 5") << locomotive(0x26, 3, 192, 5) << 5 << true << "5 (long)";
        // An out-of-range CV 17 leaves the address empty while longAddress stays true, so the form
        // follows CV 29 even when the value is refused.
        QTest::newRow("CV 17 just below 192")
            << locomotive(0x26, 3, 191, 255) << kNone << true << bad17.arg(191);
        QTest::newRow("CV 17 zero") << locomotive(0x26, 3, 0, 100) << kNone << true << bad17.arg(0);
        QTest::newRow("CV 17 just above 231")
            << locomotive(0x26, 3, 232, 0) << kNone << true << bad17.arg(232);
        QTest::newRow("CV 17 at 255")
            << locomotive(0x26, 3, 255, 255) << kNone << true << bad17.arg(255);
        // With bit 0x20 clear, CV 17 = 5 is never checked and raises no problem.
        QTest::newRow("bad CV 17 unused while short")
            << locomotive(0x06, 42, 5, 0) << 42 << false << "42 (short)";
        // CV 17 = 192 and CV 18 = 0 give (192 − 192) × 256 + 0 = 0, which has its own problem
        // text, distinct from an out-of-range CV 17.
        QTest::newRow("long address 0")
            << locomotive(0x26, 3, 192, 0) << kNone << true
            << "none (CVs 17 and 18 give address 0, which no decoder answers to: the decoder is in "
               "a bad state)";
        // A short address needs CV 1 in 1 to 127; 0 and 128 are the first values outside that
        // range on each side.
        QTest::newRow("short address 0")
            << locomotive(0x06, 0, 192, 3) << kNone << false
            << "none (CV 1 is 0, outside 1 to 127: the decoder is in a bad state)";
        QTest::newRow("short address 128")
            << locomotive(0x06, 128, 192, 3) << kNone << false
            << "none (CV 1 is 128, outside 1 to 127: the decoder is in a bad state)";
    }

    void address()
    {
        QFETCH(CvValues, cvs);
        QFETCH(int, address);
        QFETCH(bool, longAddress);
        QFETCH(QString, text);

        const DecoderIdentity identity = decodeIdentity(cvs, Manufacturers::shipped());
        QCOMPARE(identity.address.value_or(kNone), address);
        QCOMPARE(identity.longAddress, longAddress);
        // An address and an addressProblem text exclude each other: in every row exactly one of
        // them is present.
        QCOMPARE(identity.addressProblem.isEmpty(), address != kNone);
        QCOMPARE(fieldText(identity, "address"), text);
        // None of these rows sets bit 0x80 of CV 29, so each one decodes as a locomotive.
        QVERIFY(!identity.accessory);
    }

    void consist_data()
    {
        QTest::addColumn<int>("cv19");
        QTest::addColumn<int>("consist");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QString>("text");

        QTest::newRow("none") << 0 << 0 << false << "none";
        QTest::newRow("5") << 5 << 5 << false << "5";
        // Bit 0x80 of CV 19 is the reversed flag, and the low seven bits, here 0x85 & 0x7F = 5,
        // are the consist address.
        QTest::newRow("5 reversed") << 0x85 << 5 << true << "5, reversed";
        QTest::newRow("127") << 127 << 127 << false << "127";
        QTest::newRow("127 reversed") << 0xFF << 127 << true << "127, reversed";
        // The flag is decoded even with consist 0, and consistAddress holds 0 rather than being
        // empty, yet the text shows only none.
        QTest::newRow("reversed bit alone") << 0x80 << 0 << true << "none";
    }

    void consist()
    {
        QFETCH(int, cv19);
        QFETCH(int, consist);
        QFETCH(bool, reversed);
        QFETCH(QString, text);

        const DecoderIdentity identity =
            decodeIdentity(locomotive(0x06, 3, 192, 3, quint8(cv19)), Manufacturers::shipped());
        QCOMPARE(identity.consistAddress.value_or(kNone), consist);
        QCOMPARE(identity.consistReversed, reversed);
        QCOMPARE(fieldText(identity, "consistAddress"), text);
    }

    void configurationInWords_data()
    {
        QTest::addColumn<int>("cv29");
        QTest::addColumn<QStringList>("texts");

        // Direction, speed steps, analog, RailCom, speed table, long address, decoder type.
        QTest::newRow("all clear") << 0x00 << QStringList{"normal",   "14",  "off",           "off",
                                                          "standard", "off", "multi-function"};
        // 0x06 sets 28/128 steps (0x02) and analog (0x04). The 0x00 row shows that a clear bit has
        // its own word too: 14 steps, analog off.
        QTest::newRow("usual defaults")
            << 0x06
            << QStringList{"normal", "28/128", "on", "off", "standard", "off", "multi-function"};
        QTest::newRow("reversed") << 0x01 << QStringList{"reversed", "14",  "off",           "off",
                                                         "standard", "off", "multi-function"};
        QTest::newRow("RailCom") << 0x08 << QStringList{"normal",   "14",  "off",           "on",
                                                        "standard", "off", "multi-function"};
        QTest::newRow("user table")
            << 0x10 << QStringList{"normal", "14", "off", "off", "user", "off", "multi-function"};
        QTest::newRow("long address")
            << 0x20
            << QStringList{"normal", "14", "off", "off", "standard", "on", "multi-function"};
        // 0x3F sets every bit from 0x01 to 0x20. The decoder type stays multi-function because bit
        // 0x80 is clear.
        QTest::newRow("all six") << 0x3F
                                 << QStringList{"reversed", "28/128",        "on", "on", "user",
                                                "on",       "multi-function"};
    }

    void configurationInWords()
    {
        QFETCH(int, cv29);
        QFETCH(QStringList, texts);

        const DecoderIdentity identity =
            decodeIdentity(locomotive(quint8(cv29), 3, 192, 3), Manufacturers::shipped());
        // The key order matches the order of texts, one key per bit 0x01, 0x02, 0x04, 0x08, 0x10,
        // 0x20 and 0x80.
        const QStringList keys = {"reversed",   "speedsteps",  "analog",     "railcom",
                                  "speedtable", "longAddress", "decoderType"};
        QStringList shown;
        for (const QString &key : keys)
            shown << fieldText(identity, key);
        QCOMPARE(shown, texts);
        // The raw CV 29 byte is kept alongside its words.
        QCOMPARE(identity.configuration, std::optional<quint8>(quint8(cv29)));
    }

    void accessoryDecoder_data()
    {
        QTest::addColumn<int>("cv29");
        QTest::addColumn<int>("cv1");
        QTest::addColumn<int>("cv9");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("addressing");

        // Bit 0x80 of CV 29 makes an accessory decoder. In decoder addressing the address is (CV 9
        // & 0x07) × 64 + (CV 1 & 0x3F).
        QTest::newRow("decoder address 5") << 0x80 << 5 << 0 << 5 << "decoder address 5"
                                           << "decoder";
        // Worked: 2 × 64 + 1 = 129.
        QTest::newRow("CV 9 high bits") << 0x80 << 1 << 2 << 129 << "decoder address 129"
                                        << "decoder";
        // 7 × 64 + 63 = 511, the largest value these bits allow.
        QTest::newRow("highest") << 0x80 << 63 << 7 << 511 << "decoder address 511"
                                 << "decoder";
        // 0xC5 & 0x3F = 5 and 0xF8 & 0x07 = 0, so the masked-off bits leave the result at 5.
        QTest::newRow("unused bits ignored") << 0x80 << 0xC5 << 0xF8 << 5 << "decoder address 5"
                                             << "decoder";
        // Setting bit 0x40 as well switches to output addressing. Here CV 1 = 200 and CV 9 = 1
        // yield 456, which is 1 × 256 + 200 and uses all of CV 1.
        QTest::newRow("output addressing") << 0xC0 << 200 << 1 << 456 << "output address 456"
                                           << "output";
        // 0xA0 also sets the long-address bit, yet the address still comes from CVs 1 and 9.
        QTest::newRow("long-address bit does not matter")
            << 0xA0 << 7 << 0 << 7 << "decoder address 7"
            << "decoder";
    }

    void accessoryDecoder()
    {
        QFETCH(int, cv29);
        QFETCH(int, cv1);
        QFETCH(int, cv9);
        QFETCH(int, address);
        QFETCH(QString, text);
        QFETCH(QString, addressing);

        // CVs 17 to 19 hold a valid long address and a consist, so the test can show they are
        // ignored once CV 29 marks an accessory.
        CvValues cvs = locomotive(quint8(cv29), quint8(cv1), 210, 103, 5);
        cvs.insert(9, quint8(cv9));
        const DecoderIdentity identity = decodeIdentity(cvs, Manufacturers::shipped());
        QVERIFY(identity.accessory);
        QCOMPARE(identity.accessoryAddress.value_or(kNone), address);
        QCOMPARE(fieldText(identity, "accessoryAddress"), text);
        QCOMPARE(fieldText(identity, "addressing"), addressing);
        QCOMPARE(fieldText(identity, "decoderType"), QStringLiteral("accessory"));
        // Its CVs 17 to 19 mean nothing to an accessory decoder.
        QVERIFY(!identity.address);
        QCOMPARE(fieldText(identity, "address"), QStringLiteral("<no address>"));
        QCOMPARE(fieldText(identity, "consistAddress"), QStringLiteral("<no consistAddress>"));
    }

    void accessoryAddressNeedsCv9()
    {
        // CV 29 = 0x80 marks an accessory, but the map has no CV 9.
        CvValues cvs = locomotive(0x80, 5, 192, 3);
        // With nothing read yet, the list is the seven base CVs. CV 9 is appended only when CV 29
        // shows the accessory bit, so a reader must get CV 29 before it knows whether to ask for
        // CV 9.
        QCOMPARE(identityCvsFor({}), (QList<int>{7, 8, 1, 17, 18, 19, 29}));
        QCOMPARE(identityCvsFor(cvs), (QList<int>{7, 8, 1, 17, 18, 19, 29, 9}));
        QCOMPARE(identityCvsFor(locomotive(0x26, 5, 192, 3)),
                 (QList<int>{7, 8, 1, 17, 18, 19, 29}));
        const DecoderIdentity withoutCv9 = decodeIdentity(cvs, Manufacturers::shipped());
        QVERIFY(!withoutCv9.accessoryAddress);
        // Without CV 9 the accessory address stays empty and is worded as not read, rather than
        // being computed from CV 1 alone.
        QCOMPARE(fieldText(withoutCv9, "accessoryAddress"), QStringLiteral("not read"));
    }

    void manufacturerAndVersion_data()
    {
        QTest::addColumn<int>("cv8");
        QTest::addColumn<QString>("manufacturer");

        QTest::newRow("known") << 145 << "Zimo";
        QTest::newRow("our own") << 13 << "Public-domain and DIY (our own make)";
        QTest::newRow("unknown") << 3 << "unknown (3)";
    }

    void manufacturerAndVersion()
    {
        QFETCH(int, cv8);
        QFETCH(QString, manufacturer);

        CvValues cvs = locomotive(0x06, 3, 192, 3);
        cvs.insert(8, quint8(cv8));
        cvs.insert(7, 41);
        const DecoderIdentity identity = decodeIdentity(cvs, Manufacturers::shipped());
        QCOMPARE(identity.manufacturer, manufacturer);
        QCOMPARE(fieldText(identity, "manufacturer"), manufacturer);
        QCOMPARE(fieldText(identity, "manufacturerId"), QString::number(cv8));
        // version holds CV 7 = 41 exactly as read.
        QCOMPARE(identity.version, std::optional<int>(41));
        QCOMPARE(fieldText(identity, "version"), QStringLiteral("41"));
    }

    // A read that did not get every CV still shows what it got and says what it did not.
    void missingCvsSayNotRead()
    {
        // An empty map still yields a non-empty field list, with every field worded as not read.
        const DecoderIdentity nothing = decodeIdentity({}, Manufacturers::shipped());
        QVERIFY(!nothing.address);
        QVERIFY(!nothing.manufacturerId);
        QVERIFY(!nothing.fields.isEmpty());
        for (const IdentityField &field : nothing.fields)
            QCOMPARE(field.text, QStringLiteral("not read"));

        // This is the long form with CV 18 removed. The address needs both CVs 17 and 18, so it is
        // unread, while fields from other CVs still decode.
        CvValues noLongAddress = locomotive(0x26, 3, 210, 103);
        noLongAddress.remove(18);
        const DecoderIdentity partial = decodeIdentity(noLongAddress, Manufacturers::shipped());
        QVERIFY(!partial.address);
        QCOMPARE(fieldText(partial, "address"), QStringLiteral("not read"));
        QCOMPARE(fieldText(partial, "manufacturer"), QStringLiteral("Zimo"));
    }

    void locomotivePage_data()
    {
        QTest::addColumn<CvValues>("cvs");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("short 3") << locomotive(0x06, 3, 192, 3) << 3 << "";
        QTest::newRow("short 127") << locomotive(0x06, 127, 192, 3) << 127 << "";
        // Only a decoded short address is accepted. A long address is refused by its number, even
        // 3, which would fit the short range.
        QTest::newRow("long 4711")
            << locomotive(0x26, 3, 210, 103) << kNone
            << "The decoder answers to long address 4711; the Programmer drives locomotives by a "
               "short address (1 to 127)";
        QTest::newRow("long form of 3")
            << locomotive(0x26, 3, 192, 3) << kNone
            << "The decoder answers to long address 3; the Programmer drives locomotives by a "
               "short address (1 to 127)";
        // CV 17 = 100 is outside 192 to 231, so no address decodes, and the refusal is the same as
        // for an unread address.
        QTest::newRow("bad state")
            << locomotive(0x26, 3, 100, 3) << kNone << "The decoder's address is not known";
        QTest::newRow("not read") << CvValues{{29, 6}} << kNone
                                  << "The decoder's address is not known";
        // The refusal names the accessory decoder rather than the address, even though CV 1 = 3.
        QTest::newRow("accessory")
            << CvValues{{1, 3}, {9, 0}, {29, 0x80}} << kNone
            << "An accessory decoder is not driven from the Multi-function Decoder page";
    }

    void locomotivePage()
    {
        QFETCH(CvValues, cvs);
        QFETCH(int, address);
        QFETCH(QString, refusal);
        const std::variant<int, QString> use =
            locomotivePageAddress(decodeIdentity(cvs, Manufacturers::shipped()));
        // The variant holds an int exactly when the row expects an address.
        QCOMPARE(std::holds_alternative<int>(use), address != kNone);
        if (address == kNone)
            QCOMPARE(std::get<QString>(use), refusal);
        else
            QCOMPARE(std::get<int>(use), address);
    }

    void fieldsNameTheirCvs()
    {
        const DecoderIdentity shortOne =
            decodeIdentity(locomotive(0x06, 3, 192, 3), Manufacturers::shipped());
        const DecoderIdentity longOne =
            decodeIdentity(locomotive(0x26, 3, 192, 200), Manufacturers::shipped());
        const auto cvsOf = [](const DecoderIdentity &identity, const QString &key) {
            for (const IdentityField &field : identity.fields) {
                if (field.key == key)
                    return field.cvs;
            }
            return QList<int>{};
        };
        // CV 29 comes first in both lists, followed by CV 1 for a short address or CVs 17 and 18
        // for a long one.
        QCOMPARE(cvsOf(shortOne, "address"), (QList<int>{29, 1}));
        QCOMPARE(cvsOf(longOne, "address"), (QList<int>{29, 17, 18}));
        QCOMPARE(cvsOf(shortOne, "consistAddress"), QList<int>{19});
        QCOMPARE(cvsOf(shortOne, "reversed"), QList<int>{29});
    }
};

QTEST_GUILESS_MAIN(TestDecoderIdentity)
#include "tst_decoderidentity.moc"
