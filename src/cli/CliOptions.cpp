/*
 * Turns the zub command line into a CliOptions, a help text or a usage error. tokenize() splits
 * the arguments into positionals and options, accepting any option that at least one command
 * knows. commandOf() then picks the command from the first one or two positionals, and
 * parseCliArguments() rejects options that do not apply to it and reads the common ones.
 * parseCommand() finally checks the remaining positionals and the command's own options, filling
 * the options as it goes. Every check returns at its first error, so the user sees one message at
 * a time.
 */
#include "CliOptions.h"

#include "CvValueText.h"

#include <QHash>
#include <QSet>

namespace {

using Command = CliOptions::Command;

// The highest long address a decoder can have.
constexpr int kHighestMainAddress = 10239;

// One option a command accepts; takesValue says whether it consumes a value, either after '=' or
// as the next argument.
struct OptionRule
{
    QString name;
    bool takesValue;
};

// Accepted by every command, on top of what commandOptions() returns for it.
const QList<OptionRule> kCommonOptions = {
    {QStringLiteral("--port"), true},   {QStringLiteral("--format"), true},
    {QStringLiteral("--trace"), true},  {QStringLiteral("-q"), false},
    {QStringLiteral("--quiet"), false}, {QStringLiteral("--help"), false},
    {QStringLiteral("-h"), false},
};

// The options one command adds to the common ones; commands with none return an empty list, so any
// extra option given to them is rejected later.
QList<OptionRule> commandOptions(Command command)
{
    switch (command) {
    case Command::CvRead:
        return {{QStringLiteral("--out"), true}};
    case Command::CvWrite:
        return {{QStringLiteral("--from"), true},    {QStringLiteral("--only-changed"), false},
                {QStringLiteral("--verify"), false}, {QStringLiteral("--main"), false},
                {QStringLiteral("--address"), true}, {QStringLiteral("--accessory"), false},
                {QStringLiteral("--burst"), false}};
    case Command::Loco:
        return {{QStringLiteral("--speed"), true},
                {QStringLiteral("--steps"), true},
                {QStringLiteral("--reverse"), false},
                {QStringLiteral("--stop"), false},
                {QStringLiteral("--estop"), false}};
    case Command::FlashProgrammer:
        return {{QStringLiteral("--yes"), false}};
    default:
        return {};
    }
}

// Appended to every help text by helpFor().
const QString kCommonHelp = QStringLiteral(
    "Common options:\n"
    "  --port NAME          serial port (default: ComPort of the window's settings; SIM: the\n"
    "                       built-in simulated Programmer)\n"
    "  --format FORMAT      table, csv or json, where the output is data\n"
    "  --trace FILE         write every byte to and from the Programmer to FILE\n"
    "  -q, --quiet          no progress or messages, only errors\n"
    "Exit codes: 0 done, 1 the device refused or a check failed, 2 usage, 3 no port or no "
    "Programmer.\n");

QString helpFor(const QString &name)
{
    // Keyed by the name commandOf() builds, such as "cv read" or "flash decoder"; the empty key
    // holds the general help shown when no command is recognised.
    static const QHash<QString, QString> kHelp = {
        {QStringLiteral("ports"),
         QStringLiteral("Usage: zub ports\nLists every serial port, its stable name, USB "
                        "description and vendor:product, and whether you may open it.\n")},
        {QStringLiteral("info"),
         QStringLiteral("Usage: zub info\nShows the Programmer's version and its status "
                        "(line, voltage, current, protection).\n")},
        {QStringLiteral("power"),
         QStringLiteral("Usage: zub power on|off\nSwitches track power.\n")},
        {QStringLiteral("cv read"),
         QStringLiteral("Usage: zub cv read LIST [--out FILE]\nReads CVs on the programming "
                        "track. LIST: 1-10,29,508-510.\n  --out FILE   write the CVs to FILE "
                        "(.ccv CV file or .csv)\n")},
        {QStringLiteral("cv write"),
         QStringLiteral(
             "Usage: zub cv write CV=VALUE... | --from FILE [options]\n"
             "Writes CVs on the programming track, or on the main line.\n"
             "  --from FILE      the CVs of FILE (.ccv: checked rows only; .csv: every row)\n"
             "  --only-changed   read first, write only the CVs that differ\n"
             "  --verify         read back and fail on a mismatch\n"
             "  --main           write on the main line (needs --address)\n"
             "  --address N      the decoder's address on the main line\n"
             "  --accessory      the decoder on the main line is an accessory decoder\n"
             "  --burst          write through the decoder's burst bootloader\n")},
        {QStringLiteral("cv diff"),
         QStringLiteral("Usage: zub cv diff A B\nShows the CVs that differ between two CV files "
                        "(.ccv or .csv), or between a file and \"decoder\" (reads the file's "
                        "CVs). Exit code 1 when they differ.\n")},
        {QStringLiteral("flash decoder"),
         QStringLiteral(
             "Usage: zub flash decoder FILE\nWrites firmware into the decoder on the "
             "programming track, as \"Write Device\" does: FILE is a coded file "
             "(.cod, its model is checked against the decoder's) or Intel HEX. "
             "Ctrl-C stops between pages; the decoder's CVs are reset only after a whole "
             "write.\n")},
        {QStringLiteral("flash programmer"),
         QStringLiteral("Usage: zub flash programmer [--yes]\nWrites the firmware carried in "
                        "zub into the Programmer, as \"Programmer Update\" does.\n"
                        "  --yes   update without asking (without it zub asks on the terminal, "
                        "and refuses when there is none)\n")},
        {QStringLiteral("flash"),
         QStringLiteral("Usage: zub flash decoder FILE | zub flash programmer [--yes]\nSee zub "
                        "flash decoder --help, zub flash programmer --help.\n")},
        {QStringLiteral("cv"),
         QStringLiteral("Usage: zub cv read|write|diff ...\nSee zub cv read --help, zub cv "
                        "write --help, zub cv diff --help.\n")},
        {QStringLiteral("loco"),
         QStringLiteral("Usage: zub loco ADDR --speed N [--steps 14|28|128] [--reverse] | --stop "
                        "| --estop\nDrives a locomotive (address 0 to 255).\n")},
        {QStringLiteral("fn"),
         QStringLiteral("Usage: zub fn ADDR F3=on F13=off ...\nSwitches locomotive functions "
                        "F0 to F28.\n")},
        {QStringLiteral("acc"),
         QStringLiteral("Usage: zub acc ADDR red|green\nSwitches an accessory (address 1 to "
                        "2048).\n")},
        {QString(),
         QStringLiteral("Usage: zub COMMAND [options]\nCommands:\n"
                        "  ports                  serial ports and whether you may open them\n"
                        "  info                   Programmer version and status\n"
                        "  power on|off           track power\n"
                        "  cv read LIST           read CVs\n"
                        "  cv write CV=VALUE...   write CVs\n"
                        "  cv diff A B            compare CV files or a file and the decoder\n"
                        "  loco ADDR --speed N    drive a locomotive\n"
                        "  fn ADDR F3=on          switch functions\n"
                        "  acc ADDR red|green     switch an accessory\n"
                        "  flash decoder FILE     write firmware into a decoder\n"
                        "  flash programmer       update the Programmer's firmware\n"
                        "Each command has --help.\n")},
    };
    // A name without an entry gets an empty string from value(), so only the common part is
    // returned.
    return kHelp.value(name) + kCommonHelp;
}

// Accepts plain decimal text from low to high inclusive and nothing else. Six digits at most keep
// the number within an int; CvValueText::decimal applies the upper bound, the lower one is checked
// here. Example: digits("0", 1, 2048) passes the digit test but fails low and gives nullopt.
std::optional<int> digits(const QString &text, int low, int high)
{
    // ASCII digits only: other scripts' digits convert to 0.
    if (text.isEmpty() || text.size() > 6 || !std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return std::nullopt;
    const std::optional<int> number = CvValueText::decimal(text, high);
    if (!number || *number < low)
        return std::nullopt;
    return number;
}

CliUsageError usage(const QString &message)
{
    return {message};
}

// Positionals keep their order; each option appears at most once in values, since tokenize()
// refuses repeats.
struct Tokens
{
    QStringList positionals;
    QHash<QString, QString> values; // options given, with their value (empty for flags)
};

// Returns the command and sets consumed to how many positionals named it and name to its help key.
// Example: "cv read 1-10" gives CvRead, consumed 2 and name "cv read". For "cv" with no valid
// subcommand it returns nullopt but leaves name as "cv", which lets parseCliArguments() show the
// cv help.
std::optional<Command> commandOf(const QStringList &positionals, qsizetype &consumed, QString &name)
{
    static const QHash<QString, Command> kSimple = {
        {QStringLiteral("ports"), Command::Ports}, {QStringLiteral("info"), Command::Info},
        {QStringLiteral("power"), Command::Power}, {QStringLiteral("loco"), Command::Loco},
        {QStringLiteral("fn"), Command::Function}, {QStringLiteral("acc"), Command::Accessory},
    };
    static const QHash<QString, Command> kCv = {
        {QStringLiteral("read"), Command::CvRead},
        {QStringLiteral("write"), Command::CvWrite},
        {QStringLiteral("diff"), Command::CvDiff},
    };
    // value(0) gives an empty string when there are no positionals, and an empty name matches no
    // command.
    name = positionals.value(0);
    if (kSimple.contains(name)) {
        consumed = 1;
        return kSimple.value(name);
    }
    static const QHash<QString, Command> kFlash = {
        {QStringLiteral("decoder"), Command::FlashDecoder},
        {QStringLiteral("programmer"), Command::FlashProgrammer},
    };
    // The two-word commands: the group word must match and the second positional must be one of
    // its subcommands.
    for (const auto &[group, subcommands] :
         {std::pair{QStringLiteral("cv"), &kCv}, std::pair{QStringLiteral("flash"), &kFlash}}) {
        if (name == group && subcommands->contains(positionals.value(1))) {
            consumed = 2;
            name += QLatin1Char(' ') + positionals.value(1);
            return subcommands->value(positionals.value(1));
        }
    }
    return std::nullopt;
}

const OptionRule *findOption(const QList<OptionRule> &rules, const QString &name)
{
    for (const OptionRule &rule : rules)
        if (rule.name == name)
            return &rule;
    return nullptr;
}

// Splits the arguments into positionals and options; options are checked against the command
// once it is known.
std::variant<Tokens, CliUsageError> tokenize(const QStringList &arguments)
{
    // The command is not known yet, so the union of every command's options is accepted here;
    // parseCliArguments() narrows it to the chosen command afterwards.
    QList<OptionRule> known = kCommonOptions;
    for (const Command command :
         {Command::CvRead, Command::CvWrite, Command::Loco, Command::FlashProgrammer})
        known += commandOptions(command);
    Tokens tokens;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" is a positional; any other argument starting with '-' is taken as an option,
        // so "-5" is reported as an unknown option.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            tokens.positionals.append(argument);
            continue;
        }
        // The name ends at the first '=': "--port=COM3" gives the name "--port" and the value
        // "COM3".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const OptionRule *rule = findOption(known, name);
        if (!rule)
            return usage(QStringLiteral("unknown option %1").arg(name));
        if (tokens.values.contains(name))
            return usage(QStringLiteral("%1 given twice").arg(name));
        QString value;
        // Without '=', the next argument becomes the value whatever it looks like: "--port --help"
        // sets the port to "--help".
        if (rule->takesValue) {
            if (equals >= 0)
                value = argument.mid(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments.at(++i);
            else
                return usage(QStringLiteral("%1 needs a value").arg(name));
        } else if (equals >= 0) {
            return usage(QStringLiteral("%1 takes no value").arg(name));
        }
        // Flags are stored with an empty value; only their presence is read later.
        tokens.values.insert(name, value);
    }
    return tokens;
}

// Fills the CV write options and checks that the CV source, the track and the address fit
// together.
std::optional<CliUsageError> parseCvWrite(const Tokens &tokens, const QStringList &arguments,
                                          CliOptions &options)
{
    const QHash<QString, QString> &values = tokens.values;
    options.fromFile = values.value(QStringLiteral("--from"));
    options.onlyChanged = values.contains(QStringLiteral("--only-changed"));
    options.verify = values.contains(QStringLiteral("--verify"));
    options.onMain = values.contains(QStringLiteral("--main"));
    options.accessoryDecoder = values.contains(QStringLiteral("--accessory"));
    options.burst = values.contains(QStringLiteral("--burst"));
    // Presence and value are checked apart, because "--from=" is present with an empty value.
    const bool fromGiven = values.contains(QStringLiteral("--from"));
    if (fromGiven && options.fromFile.isEmpty())
        return usage(QStringLiteral("--from needs a file name"));
    // Exactly one CV source is needed: fromGiven with pairs fails as both, no --from and no pairs
    // fails as neither.
    if (fromGiven == !arguments.isEmpty())
        return usage(fromGiven ? QStringLiteral("give CV=VALUE pairs or --from FILE, not both")
                               : QStringLiteral("give CV=VALUE pairs or --from FILE"));
    // A CV may be assigned only once; "29=6 29=2" is rejected.
    QSet<int> seen;
    for (const QString &argument : arguments) {
        const auto parsed = CvList::parseAssignment(argument);
        if (const QString *error = std::get_if<QString>(&parsed))
            return usage(*error);
        const CvList::Assignment assignment = std::get<CvList::Assignment>(parsed);
        if (seen.contains(assignment.cv))
            return usage(QStringLiteral("CV %1 given twice").arg(assignment.cv));
        seen.insert(assignment.cv);
        options.assignments.append(assignment);
    }
    // On the main line nothing can be read back and the burst write is unavailable, so those
    // options are refused and a decoder address from 1 to kHighestMainAddress is required.
    if (options.onMain) {
        for (const QString &readBack :
             {QStringLiteral("--verify"), QStringLiteral("--only-changed")})
            if (values.contains(readBack))
                return usage(QStringLiteral("%1 cannot be used with --main: CVs cannot be read "
                                            "back on the main line")
                                 .arg(readBack));
        if (options.burst)
            return usage(QStringLiteral("--burst cannot be used with --main: the burst write "
                                        "needs the programming track"));
        if (!values.contains(QStringLiteral("--address")))
            return usage(QStringLiteral("--main needs --address N"));
        const std::optional<int> address =
            digits(values.value(QStringLiteral("--address")), 1, kHighestMainAddress);
        if (!address)
            return usage(QStringLiteral("--address must be a decoder address from 1 to %1")
                             .arg(kHighestMainAddress));
        options.mainAddress = *address;
    } else {
        // Off the main line the address and the accessory flag have no use and are refused.
        for (const QString &mainOnly : {QStringLiteral("--address"), QStringLiteral("--accessory")})
            if (values.contains(mainOnly))
                return usage(QStringLiteral("%1 needs --main").arg(mainOnly));
    }
    return std::nullopt;
}

std::optional<CliUsageError> parseLoco(const Tokens &tokens, CliOptions &options)
{
    const QHash<QString, QString> &values = tokens.values;
    options.reverse = values.contains(QStringLiteral("--reverse"));
    options.stop = values.contains(QStringLiteral("--stop"));
    options.emergencyStop = values.contains(QStringLiteral("--estop"));
    const bool speedGiven = values.contains(QStringLiteral("--speed"));
    // Exactly one of the three must be given: --speed with --stop, or none at all, fails.
    if (int(speedGiven) + int(options.stop) + int(options.emergencyStop) != 1)
        return usage(QStringLiteral("give one of --speed N, --stop or --estop"));
    // Steps are read before the speed because they set its upper bound; without --steps the bound
    // is the speedSteps CliOptions already holds.
    if (values.contains(QStringLiteral("--steps"))) {
        // "128" maps to 126, so "--steps 128 --speed 127" is refused while "--speed 126" passes.
        static const QHash<QString, int> kSteps = {
            {QStringLiteral("14"), 14}, {QStringLiteral("28"), 28}, {QStringLiteral("128"), 126}};
        const QString steps = values.value(QStringLiteral("--steps"));
        if (!kSteps.contains(steps))
            return usage(QStringLiteral("--steps must be 14, 28 or 128"));
        options.speedSteps = kSteps.value(steps);
    }
    if (speedGiven) {
        options.speed = digits(values.value(QStringLiteral("--speed")), 0, options.speedSteps);
        if (!options.speed)
            return usage(QStringLiteral("--speed must be a speed step from 0 to %1")
                             .arg(options.speedSteps));
    }
    return std::nullopt;
}

std::optional<CliUsageError> parseFunctions(const QStringList &arguments, CliOptions &options)
{
    if (arguments.isEmpty())
        return usage(QStringLiteral("give at least one function, like F3=on"));
    for (const QString &argument : arguments) {
        // Split on every '=', so "F3=on=x" yields three sides and is refused.
        const QStringList sides = argument.split(QLatin1Char('='));
        const QString state = sides.value(1).toLower();
        // The 'F' and the state are case-insensitive: "f12=ON" gives function 12, on. "F" alone
        // fails the length test, and "F29" fails the 0 to 28 range.
        const std::optional<int> function = sides.size() == 2 && sides.at(0).size() > 1 &&
                                                    sides.at(0).at(0).toUpper() == QLatin1Char('F')
                                                ? digits(sides.at(0).mid(1), 0, 28)
                                                : std::nullopt;
        if (!function || (state != QLatin1String("on") && state != QLatin1String("off")))
            return usage(QStringLiteral("\"%1\" is not a function switch like F3=on (F0 to F28, "
                                        "on or off)")
                             .arg(argument));
        options.functions.append({*function, state == QLatin1String("on")});
    }
    return std::nullopt;
}

// arguments are the positionals after the command name; the command was already set by
// parseCliArguments().
std::optional<CliUsageError> parseCommand(const Tokens &tokens, const QStringList &arguments,
                                          CliOptions &options)
{
    // Requires exactly wanted arguments, naming the first missing or the first extra one.
    const auto count = [&](qsizetype wanted, const QString &what) -> std::optional<CliUsageError> {
        if (arguments.size() < wanted)
            return usage(QStringLiteral("missing %1").arg(what));
        if (arguments.size() > wanted)
            return usage(QStringLiteral("unexpected argument \"%1\"").arg(arguments.at(wanted)));
        return std::nullopt;
    };
    switch (options.command) {
    case Command::Ports:
    case Command::Info:
        return count(0, {});
    case Command::Power: {
        if (auto error = count(1, QStringLiteral("on or off")))
            return error;
        if (arguments.first() != QLatin1String("on") && arguments.first() != QLatin1String("off"))
            return usage(
                QStringLiteral("power must be on or off, not \"%1\"").arg(arguments.first()));
        options.powerOn = arguments.first() == QLatin1String("on");
        return std::nullopt;
    }
    case Command::CvRead: {
        if (auto error = count(1, QStringLiteral("the CV list")))
            return error;
        const auto parsed = CvList::parse(arguments.first());
        if (const QString *error = std::get_if<QString>(&parsed))
            return usage(*error);
        options.cvs = std::get<QList<int>>(parsed);
        options.outFile = tokens.values.value(QStringLiteral("--out"));
        if (tokens.values.contains(QStringLiteral("--out")) && options.outFile.isEmpty())
            return usage(QStringLiteral("--out needs a file name"));
        return std::nullopt;
    }
    case Command::CvWrite:
        return parseCvWrite(tokens, arguments, options);
    case Command::CvDiff:
        if (auto error = count(2, QStringLiteral("the two CV sources")))
            return error;
        options.diffFirst = arguments.at(0);
        options.diffSecond = arguments.at(1);
        // The decoder can only be the second source; "cv diff decoder a.ccv" is refused.
        if (options.diffFirst == QLatin1String(kDecoderSource))
            return usage(
                QStringLiteral("the first source must be a file; \"decoder\" goes second"));
        return std::nullopt;
    case Command::FlashDecoder:
        if (auto error = count(1, QStringLiteral("the firmware file")))
            return error;
        options.firmwareFile = arguments.first();
        if (options.firmwareFile.isEmpty())
            return usage(QStringLiteral("the firmware file name is empty"));
        return std::nullopt;
    case Command::FlashProgrammer:
        options.yes = tokens.values.contains(QStringLiteral("--yes"));
        return count(0, {});
    case Command::Loco:
    case Command::Function:
    case Command::Accessory:
        // These three start with an address and are parsed together after the switch.
        break;
    }
    const bool accessory = options.command == Command::Accessory;
    // An accessory takes 1 to 2048, a locomotive 0 to 255; with no positional, value(0) is empty
    // and digits() refuses it.
    const std::optional<int> address =
        accessory ? digits(arguments.value(0), 1, 2048) : digits(arguments.value(0), 0, 255);
    if (!address)
        return usage(accessory ? QStringLiteral("ADDR must be an accessory address from 1 to 2048")
                               : QStringLiteral("ADDR must be a locomotive address from 0 to 255"));
    options.address = *address;
    const QStringList rest = arguments.mid(1);
    if (options.command == Command::Loco) {
        // Only the address is positional for a loco: its speed comes as an option, so "zub loco 3
        // 5" fails on the unexpected "5".
        if (auto error = count(1, {}))
            return error;
        return parseLoco(tokens, options);
    }
    if (options.command == Command::Function)
        return parseFunctions(rest, options);
    // The address and the coil; count() has checked there are two, so rest.first() exists.
    if (auto error = count(2, QStringLiteral("red or green")))
        return error;
    const QString coil = rest.first().toLower();
    if (coil != QLatin1String("red") && coil != QLatin1String("green"))
        return usage(QStringLiteral("the coil must be red or green, not \"%1\"").arg(rest.first()));
    options.coil = coil == QLatin1String("red") ? Coil::Red : Coil::Green;
    return std::nullopt;
}

} // namespace

// Produces help, a usage error or the parsed options, checking in this order: tokens, command,
// options allowed, common options, command arguments.
CliParseResult parseCliArguments(const QStringList &arguments)
{
    const auto tokenized = tokenize(arguments);
    if (const CliUsageError *error = std::get_if<CliUsageError>(&tokenized))
        return *error;
    const Tokens &tokens = std::get<Tokens>(tokenized);
    const bool helpAsked = tokens.values.contains(QStringLiteral("--help")) ||
                           tokens.values.contains(QStringLiteral("-h"));

    qsizetype consumed = 0;
    QString name;
    const std::optional<Command> command = commandOf(tokens.positionals, consumed, name);
    // Help is shown when asked for or when no positionals were given; "zub cv --help" gets the cv
    // help, while "zub cv" alone is an unknown command.
    if (!command) {
        if (helpAsked || tokens.positionals.isEmpty())
            return CliHelp{helpFor(
                name == QLatin1String("cv") || name == QLatin1String("flash") ? name : QString())};
        return usage(QStringLiteral("unknown command \"%1\"").arg(tokens.positionals.join(' ')));
    }
    // Help wins before the option check, so "zub info --out x --help" shows the info help rather
    // than an error.
    if (helpAsked)
        return CliHelp{helpFor(name)};

    CliOptions options;
    options.command = *command;
    const QList<OptionRule> allowed = kCommonOptions + commandOptions(*command);
    // Options accepted by tokenize() for another command are refused here, e.g. "--verify" given
    // to "zub cv read".
    for (auto it = tokens.values.cbegin(); it != tokens.values.cend(); ++it)
        if (!findOption(allowed, it.key()))
            return usage(QStringLiteral("%1 does not apply to zub %2").arg(it.key(), name));

    options.port = tokens.values.value(QStringLiteral("--port"));
    if (tokens.values.contains(QStringLiteral("--port")) && options.port.isEmpty())
        return usage(QStringLiteral("--port needs a port name"));
    options.traceFile = tokens.values.value(QStringLiteral("--trace"));
    if (tokens.values.contains(QStringLiteral("--trace")) && options.traceFile.isEmpty())
        return usage(QStringLiteral("--trace needs a file name"));
    options.quiet = tokens.values.contains(QStringLiteral("-q")) ||
                    tokens.values.contains(QStringLiteral("--quiet"));
    if (tokens.values.contains(QStringLiteral("--format"))) {
        static const QHash<QString, CliOptions::Format> kFormats = {
            {QStringLiteral("table"), CliOptions::Format::Table},
            {QStringLiteral("csv"), CliOptions::Format::Csv},
            {QStringLiteral("json"), CliOptions::Format::Json}};
        const QString format = tokens.values.value(QStringLiteral("--format"));
        if (!kFormats.contains(format))
            return usage(
                QStringLiteral("--format must be table, csv or json, not \"%1\"").arg(format));
        options.format = kFormats.value(format);
    }
    // Skips the one or two positionals that named the command.
    if (auto error = parseCommand(tokens, tokens.positionals.mid(consumed), options))
        return *error;
    return options;
}

// Every command needs the Programmer except a diff of two files.
bool needsProgrammer(const CliOptions &options)
{
    // Two files are compared without the decoder.
    return options.command != Command::CvDiff ||
           options.diffSecond == QLatin1String(kDecoderSource);
}

// Collects every non-empty file option; for a diff the decoder source is not a file and is
// removed.
QStringList filesNamed(const CliOptions &options)
{
    QStringList files;
    for (const QString &file : {options.fromFile, options.outFile, options.diffFirst,
                                options.diffSecond, options.firmwareFile})
        if (!file.isEmpty())
            files.append(file);
    if (options.command == Command::CvDiff)
        files.removeAll(QLatin1String(kDecoderSource));
    return files;
}
