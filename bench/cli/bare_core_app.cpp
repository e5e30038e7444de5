// The reference for zub's start-up: a bare console Qt program that prints one line and ends.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "bare\n";
    return 0;
}
