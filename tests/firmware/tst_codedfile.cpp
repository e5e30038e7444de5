/*
 * Checks the coded file reader on fixed inputs. decode is compared with a three-byte case worked
 * by hand and with the empty case. split is checked for how it cuts a decoded buffer into model,
 * version and HEX text at a given header length, down to buffers shorter than the header.
 */
#include "CodedFile.h"

#include <QTest>

class TestCodedFile : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("coded");
        QTest::addColumn<QByteArray>("plain");

        // Worked by hand: key 5829 = 0x16C5 masks with 0x16; then ((5829 + 0x00) * 18074 + 87476)
        // mod 65536 = 0xE636 masks with 0xE6; then ((0xE636 + 0x41) * 18074 + 87476) mod 65536 =
        // 0x834A masks with 0x83. Advancing the key with the decoded byte instead would give
        // 16 b6 72.
        QTest::newRow("three bytes")
            << QByteArray::fromHex("0041ff") << QByteArray::fromHex("16a77c");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void decodes()
    {
        QFETCH(QByteArray, coded);
        QFETCH(QByteArray, plain);
        QCOMPARE(CodedFile::decode(coded), plain);
    }

    void splitsHeaderAndText_data()
    {
        QTest::addColumn<QByteArray>("decoded");
        QTest::addColumn<int>("headerLength");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("text");

        const QByteArray header = "Mdl:00001001 Ver:01.23\n";
        // The header "Mdl:00001001 Ver:01.23\n" is 23 bytes, so a length of 23 leaves exactly the
        // HEX text.
        QTest::newRow("loaded file") << header + ":00000001FF" << 23 << "00001001"
                                     << "01.23" << QByteArray(":00000001FF");
        // With a length of 22, the newline that ends the header stays at the front of the text.
        QTest::newRow("embedded image keeps byte 23 as text")
            << header + ":00000001FF" << 22 << "00001001"
            << "01.23" << QByteArray("\n:00000001FF");
        // A buffer cut inside the model field yields as much of the model as is present, an empty
        // version and no text. An empty buffer yields all fields empty.
        QTest::newRow("shorter than the header") << QByteArray("Mdl:0000") << 23 << "0000"
                                                 << "" << QByteArray();
        QTest::newRow("empty") << QByteArray() << 23 << ""
                               << "" << QByteArray();
    }

    void splitsHeaderAndText()
    {
        QFETCH(QByteArray, decoded);
        QFETCH(int, headerLength);
        const CodedFile::Content content = CodedFile::split(decoded, headerLength);
        QTEST(content.modelName, "model");
        QTEST(content.firmwareVersion, "version");
        QTEST(content.text, "text");
    }
};

QTEST_GUILESS_MAIN(TestCodedFile)
#include "tst_codedfile.moc"
