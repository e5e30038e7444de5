// cod-encode: turns an Intel HEX file into a coded firmware file (.cod) for a model and version.

#include "CodedEncoder.h"
#include "HexImage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

// Parses the options, checks that the input is usable Intel HEX, encodes it with the model and
// version, and writes the result. It exits with 2 on argument errors, 1 on read, HEX or write
// errors, and 0 on success.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Encodes an Intel HEX file into a coded firmware file."));
    parser.addHelpOption();
    // The defaults used when an option is absent already fit the 8- and 5-character fields.
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("Model number, 8 characters."),
                                   QStringLiteral("model"), QStringLiteral("00000000"));
    const QCommandLineOption version(QStringLiteral("firmware-version"),
                                     QStringLiteral("Firmware version, 5 characters."),
                                     QStringLiteral("version"), QStringLiteral("00.00"));
    parser.addOptions({model, version});
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("Intel HEX file."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("Coded file to write."));
    parser.process(app);

    QTextStream err(stderr);
    const QStringList files = parser.positionalArguments();
    // Exactly two positional arguments are needed; fewer or more exits with 2.
    if (files.size() != 2) {
        err << "cod-encode: give an input HEX file and an output file\n";
        return 2;
    }

    QFile input(files[0]);
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cod-encode: cannot read " << files[0] << ": " << input.errorString() << '\n';
        return 1;
    }
    const QByteArray hex = input.readAll();
    // A coded file that cannot be flashed is worse than none.
    const HexImage::Result parsed = HexImage::parse(HexImage::splitLines(hex));
    if (parsed.error != HexImage::Error::None) {
        err << "cod-encode: " << files[0] << " is no usable Intel HEX file";
        if (parsed.errorLine >= 0)
            err << " (line " << parsed.errorLine + 1 << ')';
        err << '\n';
        return 1;
    }

    const auto coded = CodedEncoder::codedFile(parser.value(model), parser.value(version), hex);
    if (!coded) {
        // Exit code 2, like the other argument errors.
        err << "cod-encode: the model needs 8 and the version 5 printable characters\n";
        return 2;
    }
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // output file untouched.
    QSaveFile output(files[1]);
    if (!output.open(QIODevice::WriteOnly) || output.write(*coded) != coded->size() ||
        !output.commit()) {
        err << "cod-encode: cannot write " << files[1] << ": " << output.errorString() << '\n';
        return 1;
    }
    return 0;
}
