// Wall time of `zub --help` and `zub ports` against a bare QCoreApplication program, started the
// same way and interleaved run by run. Prints min / median / max of the ratio; not part of the
// test run.
#include "../common/BenchFigure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <vector>

namespace {

constexpr int kRuns = 9;

double wallMs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s %s failed", qPrintable(program), qPrintable(arguments.join(' ')));
    return double(clock.nsecsElapsed()) / 1e6;
}

void measure(QTextStream &out, const QStringList &arguments)
{
    std::vector<double> ratios;
    std::vector<double> zubMs;
    std::vector<double> bareMs;
    for (int run = 0; run < kRuns; ++run) {
        bareMs.push_back(wallMs(QStringLiteral(ZUB_BARE_APP), {}));
        zubMs.push_back(wallMs(QStringLiteral(ZUB_BINARY), arguments));
        ratios.push_back(zubMs.back() / bareMs.back());
    }
    const QString command = QStringLiteral("zub ") + arguments.join(' ');
    const Bench::Spread bare = Bench::spreadOf(bareMs);
    out << command << ": " << Bench::formatSpread(Bench::spreadOf(zubMs), 1)
        << " ms, bare QCoreApplication " << Bench::formatSpread(bare, 1) << " ms (min / median / "
        << "max of " << kRuns << ")\n";
    Bench::printFigure(out, command + QStringLiteral(", wall / bare"),
                       QStringLiteral("bare QCoreApplication %1 ms").arg(bare.median, 0, 'f', 1),
                       Bench::Goal::AtMost, 1.5, QStringLiteral("x"), Bench::spreadOf(ratios));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // One untimed start of each brings the libraries into the page cache.
    wallMs(QStringLiteral(ZUB_BARE_APP), {});
    wallMs(QStringLiteral(ZUB_BINARY), {QStringLiteral("--help")});
    measure(out, {QStringLiteral("--help")});
    measure(out, {QStringLiteral("ports")});
    return 0;
}
