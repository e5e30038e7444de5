/*
 * Checks the coded firmware encoder against the reader in both directions. Encoding must keep the
 * length and change the bytes, and decoding must give the input back. A coded file built from
 * sample HEX text must split to the same model, version and parsed image under either header
 * length. The tests also pin which model and version strings fit the header, the command-line
 * encoder's exit codes and output, and the embedded image, whose version must match the emulator's
 * default.
 */
#include "CodedEncoder.h"
#include "CodedFile.h"
#include "EmbeddedFirmware.h"
#include "HexImage.h"
#include "HexRecords.h"
#include "ProgrammerEmulator.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace HexRecords;

namespace {

// Two data records give 16 bytes at 0x0000 and 5 at 0x0010. Every line, the last included, ends in
// CR LF.
QByteArray sampleHex()
{
    return (QStringList{extendedLinear(0), data(0x0000, counting(16)), data(0x0010, counting(5)),
                        endOfFile()}
                .join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n"))
        .toLatin1();
}

} // namespace

class TestCodedEncoder : public QObject
{
    Q_OBJECT

private slots:
    void decodingUndoesEncoding_data()
    {
        QTest::addColumn<QByteArray>("plain");
        // A fixed seed keeps the noise row identical on every run, so a failure can be repeated.
        std::mt19937 random(5829);
        QByteArray noise;
        for (int i = 0; i < 4096; ++i)
            noise.append(char(random()));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray(1, '\0');
        QTest::newRow("HEX text") << sampleHex();
        QTest::newRow("every byte value") << counting(256);
        QTest::newRow("noise") << noise;
    }

    void decodingUndoesEncoding()
    {
        QFETCH(QByteArray, plain);
        const QByteArray coded = CodedEncoder::encode(plain);
        // Coding maps each plain byte to one coded byte, so the size never changes, even for the
        // empty row.
        QCOMPARE(coded.size(), plain.size());
        if (plain.size() > 1)
            QVERIFY(coded != plain);
        // Decoding the encoder's output must give back the input exactly, for every row.
        QCOMPARE(CodedFile::decode(coded), plain);
    }

    // A loaded file (23-byte header) and the embedded image (22) both read the same image.
    void codedFileReadsBackBothWays_data()
    {
        QTest::addColumn<int>("headerLength");
        QTest::newRow("loaded file") << CodedFile::kFileHeaderLength;
        QTest::newRow("embedded image") << CodedFile::kEmbeddedHeaderLength;
    }

    void codedFileReadsBackBothWays()
    {
        QFETCH(int, headerLength);
        // The result tests false when it cannot be built. These model and version strings pass the
        // header check in headerFieldsMustFit.
        const auto coded = CodedEncoder::codedFile("00001001", "01.23", sampleHex());
        QVERIFY(coded);
        const CodedFile::Content content =
            CodedFile::split(CodedFile::decode(*coded), headerLength);
        QCOMPARE(content.modelName, QStringLiteral("00001001"));
        QCOMPARE(content.firmwareVersion, QStringLiteral("01.23"));
        const HexImage::Result fromCoded = HexImage::parse(HexImage::splitLines(content.text));
        const HexImage::Result fromHex = HexImage::parse(HexImage::splitLines(sampleHex()));
        QCOMPARE(fromCoded.error, HexImage::Error::None);
        // The two records cover addresses 0 to 20 with no gap, so the image length is 21.
        QCOMPARE(fromCoded.image.length, 21);
        QCOMPARE(fromCoded.image.bytes, fromHex.image.bytes);
    }

    void headerFieldsMustFit_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("fits");
        // The model must be exactly eight characters, as the rows one character short and long
        // show. A five-character version fits and a six-character one does not.
        QTest::newRow("fits") << "00001001"
                              << "01.23" << true;
        QTest::newRow("model too short") << "0001001"
                                         << "01.23" << false;
        QTest::newRow("model too long") << "000001001"
                                        << "01.23" << false;
        QTest::newRow("version too long") << "00001001"
                                          << "01.234" << false;
        // A line break inside the model, or a character with no Latin-1 form, is refused even when
        // the length is right.
        QTest::newRow("line break in the model") << "0000\n001"
                                                 << "01.23" << false;
        QTest::newRow("not Latin-1") << "0000100\u20ac"
                                     << "01.23" << false;
    }

    void headerFieldsMustFit()
    {
        QFETCH(QString, model);
        QFETCH(QString, version);
        QFETCH(bool, fits);
        const auto header = CodedEncoder::header(model, version);
        QCOMPARE(bool(header), fits);
        if (header)
            QCOMPARE(header->size(), CodedFile::kFileHeaderLength);
    }

    void toolEncodesAndRefuses_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("good") << sampleHex()
                              << QStringList{"--model", "00001001", "--firmware-version", "01.23"}
                              << 0;
        // The end record checksums to FF, so FE is a HEX error and exits with 1. A four-character
        // model is an option error and exits with 2.
        QTest::newRow("bad HEX") << QByteArray(":00000001FE\r\n") << QStringList{} << 1;
        QTest::newRow("model too short") << sampleHex() << QStringList{"--model", "1001"} << 2;
    }

    void toolEncodesAndRefuses()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath("in.hex");
        const QString output = dir.filePath("out.cod");
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(hex);
        file.close();

        QProcess tool;
        // ZUB_COD_ENCODE is a macro holding the tool's path. Options come first and the input and
        // output paths last.
        tool.start(QStringLiteral(ZUB_COD_ENCODE), options << input << output);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), exitCode);
        // A refused run must leave no output file, and a good run must create one.
        QCOMPARE(QFile::exists(output), exitCode == 0);
        if (exitCode != 0)
            return;
        QFile result(output);
        QVERIFY(result.open(QIODevice::ReadOnly));
        const CodedFile::Content content =
            CodedFile::split(CodedFile::decode(result.readAll()), CodedFile::kFileHeaderLength);
        QCOMPARE(content.modelName, QStringLiteral("00001001"));
        // The text after the header is the input HEX bytes unchanged, line endings included.
        QCOMPARE(content.text, hex);
    }

    void embeddedImageIsReadable()
    {
        const CodedFile::Content content = EmbeddedFirmware::content();
        const HexImage::Result parsed = HexImage::parse(HexImage::splitLines(content.text));
        QCOMPARE(parsed.error, HexImage::Error::None);
        QVERIFY(parsed.image.length > 0);
        QVERIFY(EmbeddedFirmware::isStandIn());
        // Start-up against the emulator is silent only while both name the same version.
        QCOMPARE(content.firmwareVersion, QString::fromLatin1(ProgrammerEmulator::kDefaultVersion));
        // The flash image holds a text marker that ends in the header's version, so the bytes and
        // the header must agree.
        QVERIFY(
            parsed.image.bytes.contains("stand-in firmware " + content.firmwareVersion.toLatin1()));
    }
};

QTEST_GUILESS_MAIN(TestCodedEncoder)
#include "tst_codedencoder.moc"
