// grclib-write: builds a GRCLIB signal library file from its text description.

#include "GrcDescriptionParser.h"
#include "GrcWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

// Turns a text description into a library file. It checks for exactly two arguments, reads the
// description, parses it with parseGrcDescription and writes the bytes from encodeGrcLibrary
// through a QSaveFile, so the target is replaced only when commit succeeds. A usage mistake exits
// with 2; a read, parse or write failure prints the file name and reason and exits with 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        err << "usage: grclib-write <description.txt> <library.dat>\n";
        return 2;
    }
    QFile input(arguments[1]);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << arguments[1] << ": " << input.errorString() << '\n';
        return 1;
    }
    QString error;
    const auto library = parseGrcDescription(QString::fromUtf8(input.readAll()), error);
    if (!library) {
        err << arguments[1] << ": " << error << '\n';
        return 1;
    }
    QSaveFile output(arguments[2]);
    if (!output.open(QIODevice::WriteOnly) || output.write(encodeGrcLibrary(*library).bytes) < 0 ||
        !output.commit()) {
        err << arguments[2] << ": " << output.errorString() << '\n';
        return 1;
    }
    return 0;
}
