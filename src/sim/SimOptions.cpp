/*
 * Turns the simulator's command line into SimOptions and applies its decoder settings. Options are
 * grouped in two structs, so the same objects are registered with the parser and later read back.
 * parseSimCommandLine rejects parse errors and positional arguments and answers help before any
 * value is checked. It then runs the readers in a fixed order; the first non-empty error text
 * stops the rest and leaves result.options unset. Each reader touches only fields whose option was
 * given, so the defaults of SimOptions and EmulatorFaults stand otherwise.
 */
#include "SimOptions.h"

#include "SimulatedDecoder.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// A count or a time: a whole number, not negative.
std::optional<int> nonNegative(const QString &text)
{
    // toInt fails on text that is not a whole int, such as "1.5" or an empty value. Negative
    // numbers are refused as well.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

bool isCommandLetters(const QString &text)
{
    // One or more upper-case ASCII letters and nothing else: "DC" passes, while "dc" or "D C" do
    // not.
    static const QRegularExpression letters(QStringLiteral("^[A-Z]+$"));
    return letters.match(text).hasMatch();
}

std::optional<QByteArray> hexBytes(const QString &text)
{
    // Requires a non-empty, even count of hex digits, since fromHex reports no errors. "FF7E"
    // gives two bytes, while "F" or "FF7" are refused.
    static const QRegularExpression pairs(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    if (!pairs.match(text).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

struct Parsers
{
    // Each option is registered in parseSimCommandLine and then passed back to the parser to read
    // its value, so both uses share one name.
    QCommandLineOption voltage{QStringLiteral("voltage"),
                               QStringLiteral("Track voltage reported, in volts."),
                               QStringLiteral("volts")};
    QCommandLineOption current{QStringLiteral("current"),
                               QStringLiteral("Track current reported, in amperes."),
                               QStringLiteral("amps")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Firmware version text (5 characters)."),
                               QStringLiteral("text")};
    QCommandLineOption paced{QStringLiteral("paced"),
                             QStringLiteral("Take the wire time of 9600 baud per byte.")};
    QCommandLineOption record{
        QStringLiteral("record"),
        QStringLiteral("At exit, write every command received to this file, one a line."),
        QStringLiteral("file")};
    QCommandLineOption trace{
        QStringLiteral("trace"),
        QStringLiteral("Write every byte on the wire to this file, one a line, seen from the "
                       "Programmer's side: \"in\" is a byte received from the program, \"out\" "
                       "a byte sent to it."),
        QStringLiteral("file")};
    QCommandLineOption replay{
        QStringLiteral("replay"),
        QStringLiteral("Answer as the Programmer in this trace (written by --trace of zub or "
                       "zub-programmer) did, instead of emulating one; with --paced, as long "
                       "after each byte as in the trace. The first byte the program sends that "
                       "differs from the trace is reported and the Programmer falls silent."),
        QStringLiteral("file")};
    QCommandLineOption noAck{
        QStringLiteral("no-ack"),
        QStringLiteral("Never acknowledge these command letters (for example DC); the commands "
                       "still run."),
        QStringLiteral("letters")};
    QCommandLineOption ackDelay{QStringLiteral("ack-delay"),
                                QStringLiteral("Send every acknowledgement this late."),
                                QStringLiteral("ms")};
    QCommandLineOption busy{
        QStringLiteral("busy"),
        QStringLiteral("Answer the first N CV reads and writes on the programming track busy."),
        QStringLiteral("n")};
    QCommandLineOption noise{
        QStringLiteral("noise"),
        QStringLiteral("Send these bytes, in hex (for example FF7E), ahead of every "
                       "acknowledgement."),
        QStringLiteral("hex")};
    QCommandLineOption silentAfter{
        QStringLiteral("silent-after"),
        QStringLiteral("Stop answering and acting after N commands (a locked-up Programmer)."),
        QStringLiteral("n")};
    QCommandLineOption vanishAfter{
        QStringLiteral("vanish-after"),
        QStringLiteral("Close the pseudo-terminal after this many seconds (an unplugged "
                       "Programmer)."),
        QStringLiteral("seconds")};
    QCommandLineOption replugAfter{
        QStringLiteral("replug-after"),
        QStringLiteral("After vanishing, plug in again this many seconds later, on a new "
                       "pseudo-terminal (with --link, at the same path)."),
        QStringLiteral("seconds")};
    QCommandLineOption link{
        QStringLiteral("link"),
        QStringLiteral("Also serve the Programmer at this path: a symbolic link to the "
                       "pseudo-terminal, there only while the device is plugged in, as a "
                       "/dev/serial/by-id name is. The path is printed instead."),
        QStringLiteral("path")};
};

// The decoder's misbehaviours behind the Programmer.
struct DecoderParsers
{
    // Read into EmulatorFaults by readDecoderFaults; the two CV options are read into SimOptions
    // by readDecoderCvs.
    QCommandLineOption slowCommands{
        QStringLiteral("slow-commands"),
        QStringLiteral("Take up every command this late: acknowledge it then and await its "
                       "operands from then on."),
        QStringLiteral("ms")};
    QCommandLineOption noCvAnswer{
        QStringLiteral("no-cv-answer"),
        QStringLiteral("Leave the first N CV reads and writes on the programming track "
                       "unanswered."),
        QStringLiteral("n")};
    QCommandLineOption refuseRecords{QStringLiteral("refuse-records"),
                                     QStringLiteral("Refuse the first N burst records with '?'."),
                                     QStringLiteral("n")};
    QCommandLineOption cv{
        QStringLiteral("cv"),
        QStringLiteral("The decoder holds value V (0 to 255) in CV N (1 to 1024) from the start "
                       "and after a factory reset; may be given several times."),
        QStringLiteral("N=V")};
    QCommandLineOption readOnlyCv{
        QStringLiteral("read-only-cv"),
        QStringLiteral("The decoder acknowledges writes to CV N but keeps its value; may be given "
                       "several times."),
        QStringLiteral("N")};
};

std::optional<int> decoderCv(const QString &text)
{
    bool ok = false;
    const int cv = text.toInt(&ok);
    if (!ok || !SimulatedDecoder::isValidCv(cv))
        return std::nullopt;
    return cv;
}

QString readDecoderCvs(const QCommandLineParser &parser, const DecoderParsers &p,
                       SimOptions &options)
{
    for (const QString &setting : parser.values(p.cv)) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        // With no '=', the CV is missing and the setting fails. "29=6" sets CV 29 to 6, while "29"
        // or "29=300" are refused.
        const std::optional<int> cv = equals < 0 ? std::nullopt : decoderCv(setting.left(equals));
        bool ok = false;
        const int value = setting.mid(equals + 1).toInt(&ok);
        if (!cv || !ok || value < 0 || value > 255)
            return QStringLiteral("--cv needs N=V, a CV from 1 to %1 and a value from 0 to 255: %2")
                .arg(SimulatedDecoder::kCvCount)
                .arg(setting);
        options.decoderCvs.insert(*cv, quint8(value));
    }
    for (const QString &text : parser.values(p.readOnlyCv)) {
        const std::optional<int> cv = decoderCv(text);
        if (!cv)
            return QStringLiteral("--read-only-cv needs a CV from 1 to %1: %2")
                .arg(SimulatedDecoder::kCvCount)
                .arg(text);
        options.readOnlyCvs.insert(*cv);
    }
    return {};
}

QString readDecoderFaults(const QCommandLineParser &parser, const DecoderParsers &p,
                          EmulatorFaults &faults)
{
    // Each entry binds an option by reference to the fault field it sets, so one loop reads all
    // three counts. An option that is not given leaves its field alone.
    const std::pair<const QCommandLineOption &, int &> counts[] = {
        {p.slowCommands, faults.slowCommandMs},
        {p.noCvAnswer, faults.unansweredCvReplies},
        {p.refuseRecords, faults.refusedBurstRecords}};
    for (const auto &[option, value] : counts) {
        if (!parser.isSet(option))
            continue;
        const std::optional<int> number = nonNegative(parser.value(option));
        if (!number)
            return QStringLiteral("--%1 needs a whole number").arg(option.names().constFirst());
        value = *number;
    }
    return {};
}

QString readFaults(const QCommandLineParser &parser, const Parsers &p, SimOptions &options)
{
    if (parser.isSet(p.noAck)) {
        if (!isCommandLetters(parser.value(p.noAck)))
            return QStringLiteral("--no-ack needs upper-case command letters");
        options.faults.unacknowledgedLetters = parser.value(p.noAck).toLatin1();
    }
    if (parser.isSet(p.ackDelay)) {
        const std::optional<int> ms = nonNegative(parser.value(p.ackDelay));
        if (!ms)
            return QStringLiteral("--ack-delay needs a whole number of milliseconds");
        options.faults.ackDelayMs = *ms;
    }
    if (parser.isSet(p.busy)) {
        const std::optional<int> count = nonNegative(parser.value(p.busy));
        if (!count)
            return QStringLiteral("--busy needs a count");
        options.faults.busyCvReplies = *count;
    }
    if (parser.isSet(p.noise)) {
        const std::optional<QByteArray> noise = hexBytes(parser.value(p.noise));
        if (!noise)
            return QStringLiteral("--noise needs pairs of hex digits");
        options.faults.noiseBeforeAcks = *noise;
    }
    if (parser.isSet(p.silentAfter)) {
        const std::optional<int> count = nonNegative(parser.value(p.silentAfter));
        if (!count)
            return QStringLiteral("--silent-after needs a count");
        // A count of 0 makes the Programmer silent from the start. Any other count is kept, and
        // silence begins after that many commands.
        if (*count == 0)
            options.faults.silent = true;
        else
            options.faults.silentAfterCommands = count;
    }
    if (parser.isSet(p.vanishAfter)) {
        const std::optional<int> seconds = nonNegative(parser.value(p.vanishAfter));
        if (!seconds)
            return QStringLiteral("--vanish-after needs a whole number of seconds");
        options.vanishAfterSeconds = seconds;
    }
    if (parser.isSet(p.replugAfter)) {
        const std::optional<int> seconds = nonNegative(parser.value(p.replugAfter));
        if (!seconds)
            return QStringLiteral("--replug-after needs a whole number of seconds");
        // --vanish-after is read in the block above, so this check depends on that order.
        if (!options.vanishAfterSeconds)
            return QStringLiteral("--replug-after needs --vanish-after");
        options.replugAfterSeconds = seconds;
    }
    return {};
}

QString readValues(const QCommandLineParser &parser, const Parsers &p, SimOptions &options)
{
    // ok starts true, so options that are not given pass. Only a conversion that was attempted can
    // make it false.
    bool ok = true;
    if (parser.isSet(p.voltage))
        options.voltage = parser.value(p.voltage).toDouble(&ok);
    if (!ok)
        return QStringLiteral("--voltage needs a number");
    if (parser.isSet(p.current))
        options.current = parser.value(p.current).toDouble(&ok);
    if (!ok)
        return QStringLiteral("--current needs a number");
    if (parser.isSet(p.version))
        options.version = parser.value(p.version).toLatin1();
    options.paced = parser.isSet(p.paced);
    options.recordPath = parser.value(p.record);
    // A link option given with an empty value is refused. When the option is absent, linkPath
    // stays empty, as the record, trace and replay paths do when not given.
    if (parser.isSet(p.link) && parser.value(p.link).isEmpty())
        return QStringLiteral("--link needs a path");
    options.linkPath = parser.value(p.link);
    options.tracePath = parser.value(p.trace);
    options.replayPath = parser.value(p.replay);
    return {};
}

// A replay answers from its trace alone: what the emulator would report or do wrong has no
// place in it.
QString checkReplay(const QCommandLineParser &parser, const Parsers &p, const DecoderParsers &d)
{
    if (!parser.isSet(p.replay))
        return {};
    // Options about the emulator's values, faults or decoder are refused. --paced, --trace,
    // --link, --vanish-after and --replug-after still apply with --replay.
    for (const QCommandLineOption *emulatorOnly :
         {&p.voltage, &p.current, &p.version, &p.record, &p.noAck, &p.ackDelay, &p.busy, &p.noise,
          &p.silentAfter, &d.slowCommands, &d.noCvAnswer, &d.refuseRecords, &d.cv, &d.readOnlyCv}) {
        if (parser.isSet(*emulatorOnly))
            return QStringLiteral("--%1 cannot be used with --replay")
                .arg(emulatorOnly->names().constFirst());
    }
    return {};
}

} // namespace

SimCommandLine parseSimCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves a simulated Programmer on a pseudo-terminal and prints its path."));
    const QCommandLineOption help = parser.addHelpOption();
    const Parsers p;
    parser.addOptions({p.voltage, p.current, p.version, p.paced, p.record, p.trace, p.replay,
                       p.noAck, p.ackDelay, p.busy, p.noise, p.silentAfter, p.vanishAfter,
                       p.replugAfter, p.link});
    const DecoderParsers decoder;
    parser.addOptions({decoder.slowCommands, decoder.noCvAnswer, decoder.refuseRecords, decoder.cv,
                       decoder.readOnlyCv});

    SimCommandLine result;
    // parse() is used rather than process(), so errors and help come back to the caller as text
    // and the process is not ended.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument: %1")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    // Help is answered before any value is checked, so it works alongside values that would be
    // refused.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.helpText = parser.helpText();
        return result;
    }
    SimOptions options;
    // Readers run in this order, each only while no error has been found, so the message names the
    // first problem.
    result.error = readValues(parser, p, options);
    if (result.error.isEmpty())
        result.error = readFaults(parser, p, options);
    if (result.error.isEmpty())
        result.error = readDecoderFaults(parser, decoder, options.faults);
    if (result.error.isEmpty())
        result.error = readDecoderCvs(parser, decoder, options);
    if (result.error.isEmpty())
        result.error = checkReplay(parser, p, decoder);
    // Options are filled in only when every check passed.
    if (result.error.isEmpty())
        result.options = options;
    return result;
}

void setUpDecoder(SimulatedDecoder &decoder, const SimOptions &options)
{
    // Each --cv value becomes a factory value of the decoder; the read-only flags are set after
    // all of them.
    for (auto cv = options.decoderCvs.constBegin(); cv != options.decoderCvs.constEnd(); ++cv)
        decoder.setFactoryCv(cv.key(), cv.value());
    for (const int cv : options.readOnlyCvs)
        decoder.setReadOnly(cv, true);
}
