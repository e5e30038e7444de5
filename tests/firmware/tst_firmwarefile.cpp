/*
 * Checks how FirmwareFile picks between coded and plain HEX input, and what load() returns for
 * each. The kind comes from the file name alone. The load test writes each content under a
 * matching name and under a mismatched name. It then passes the loaded text to ImageBuild::build
 * to see whether a 20-byte image comes out. A missing file must come back unreadable, with its
 * path and a reason in the message.
 */
#include "CodedEncoder.h"
#include "FirmwareFile.h"
#include "HexRecords.h"
#include "ImageBuild.h"

#include <QTemporaryDir>
#include <QTest>

using namespace HexRecords;

namespace {

// Two data records, 16 bytes at 0x0000 and 4 bytes at 0x0010, then an end record, each line ended
// with CR LF; built, they give a 20-byte image.
QByteArray hexText()
{
    return (data(0x0000, counting(16)) + "\r\n" + data(0x0010, counting(4)) + "\r\n" + endOfFile() +
            "\r\n")
        .toLatin1();
}

} // namespace

class TestFirmwareFile : public QObject
{
    Q_OBJECT

private slots:
    void nameDecidesTheKind_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("coded");
        QTest::newRow("coded") << "/tmp/decoder.cod" << true;
        // The check is case sensitive: only a lower-case extension counts as coded.
        QTest::newRow("capital COD") << "/tmp/decoder.COD" << false;
        QTest::newRow("mixed case") << "decoder.Cod" << false;
        QTest::newRow("hex") << "decoder.hex" << false;
        QTest::newRow("two dots") << "decoder.v2.cod" << true;
        QTest::newRow("cod inside the name") << "decoder.cod.hex" << false;
        // Only the extension of the last path component counts; a dot in a folder name does not.
        QTest::newRow("dot in the folder only") << "/tmp/firmware.cod/decoder" << false;
        QTest::newRow("no extension") << "decoder" << false;
        QTest::newRow("only the extension") << ".cod" << true;
    }

    void nameDecidesTheKind()
    {
        QFETCH(QString, fileName);
        QTEST(FirmwareFile::isCodedName(fileName), "coded");
    }

    void loadsBothKinds_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("coded");
        QTest::addColumn<QString>("message"); // how it begins
        QTest::addColumn<bool>("builds");

        // The coded bytes are made from the same HEX text, so decoding them must give back text
        // that builds.
        const QByteArray coded = *CodedEncoder::codedFile("00001001", "01.23", hexText());
        QTest::newRow("coded") << "a.cod" << coded << true
                               << "File for Model:00001001, Software Version:01.23, file opened!"
                               << true;
        QTest::newRow("plain HEX")
            << "a.hex" << hexText() << false << FirmwareFile::kPlainHexMessage << true;
        // Read as text, the coded bytes are no HEX: the write refuses them.
        QTest::newRow("coded file named .COD")
            << "a.COD" << coded << false << FirmwareFile::kPlainHexMessage << false;
        // Decoded, plain text is noise: whatever the header positions hold is shown.
        QTest::newRow("HEX file named .cod")
            << "a.cod" << hexText() << true << "File for Model:" << false;
    }

    void loadsBothKinds()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, coded);
        QFETCH(bool, builds);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const FirmwareFile::Loaded loaded = FirmwareFile::load(file.fileName());
        QVERIFY(loaded.readable);
        QCOMPARE(loaded.coded, coded);
        QFETCH(QString, message);
        QVERIFY2(loaded.message.startsWith(message), qPrintable(loaded.message));
        // Only the HEX-named-.cod row is coded and does not build, and its decoded noise follows
        // the fixed prefix, so that row alone skips the full comparison.
        if (!coded || builds)
            QCOMPARE(loaded.message, message);
        const ImageBuild::Result built =
            ImageBuild::build(loaded.text, std::nullopt, AtmegaModels::current());
        QCOMPARE(!built.loadError, builds);
        if (builds)
            QCOMPARE(built.image.length, 20);
    }

    void unreadableFileSaysWhy()
    {
        QTemporaryDir dir;
        // The temporary folder exists but nothing is written into it, so opening the file must
        // fail.
        const FirmwareFile::Loaded loaded = FirmwareFile::load(dir.filePath("missing.hex"));
        QVERIFY(!loaded.readable);
        QVERIFY(loaded.text.isEmpty());
        QVERIFY(loaded.message.startsWith("Cannot open " + dir.filePath("missing.hex") + ": "));
    }
};

QTEST_GUILESS_MAIN(TestFirmwareFile)
#include "tst_firmwarefile.moc"
