/*
 * Tests command-line parsing without running anything: CvList::parse for CV lists, and
 * parseCliArguments, whose CliParseResult holds CliOptions for a valid command line, CliUsageError
 * with a message, or CliHelp with help text. Tables of accepted command lines check only the
 * chosen command, and parsedValues checks the fields filled in. The usage-error and help tables
 * check that the message or text contains a given fragment.
 */
#include "CliOptions.h"
#include "CvList.h"
#include "VariantError.h"

#include <QTest>

class CliOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void cvLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("cvs");
        QTest::newRow("single") << "29" << QList<int>{29};
        QTest::newRow("ranges and singles")
            << "1-3,29,508-510" << QList<int>{1, 2, 3, 29, 508, 509, 510};
        // Results come sorted and without repeats: "29,1-2,2,29" gives 1, 2, 29.
        QTest::newRow("unsorted with repeats") << "29,1-2,2,29" << QList<int>{1, 2, 29};
        QTest::newRow("one-CV range") << "7-7" << QList<int>{7};
        // 65535 is the highest CV accepted; 65536 is rejected in the next table.
        QTest::newRow("highest CV") << "65534-65535" << QList<int>{65534, 65535};
    }
    void cvLists()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, cvs);
        // parse returns either the list or an error string; errorOf supplies that message if the
        // check fails.
        const auto parsed = CvList::parse(text);
        QVERIFY2(std::holds_alternative<QList<int>>(parsed), errorOf(parsed));
        QCOMPARE(std::get<QList<int>>(parsed), cvs);
    }

    void badCvLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named"); // what the message must quote
        // The message quotes the offending item in double quotes; an empty list is named "empty"
        // instead.
        QTest::newRow("empty") << ""
                               << "empty";
        QTest::newRow("zero") << "0"
                              << "\"0\"";
        QTest::newRow("above the highest CV") << "65536"
                                              << "\"65536\"";
        QTest::newRow("backwards range") << "10-1"
                                         << "\"10-1\"";
        // The item between two adjacent commas is empty and is quoted as "".
        QTest::newRow("empty item") << "1,,3"
                                    << "\"\"";
        // "5-" fails on its empty upper end, quoted as "".
        QTest::newRow("open range") << "5-"
                                    << "\"\"";
        QTest::newRow("sign") << "+5"
                              << "\"+5\"";
        // Blanks are not trimmed: " 2" is quoted with its leading space.
        QTest::newRow("blank") << "1, 2"
                               << "\" 2\"";
        QTest::newRow("hex") << "0x1d"
                             << "\"0x1d\"";
        // The text is split at the first dash, so "1-2-3" fails on its upper end "2-3".
        QTest::newRow("two dashes") << "1-2-3"
                                    << "\"2-3\"";
        // Ten digits are refused although their value is 1.
        QTest::newRow("overlong digits") << "0000000001"
                                         << "\"0000000001\"";
    }
    void badCvLists()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        const auto parsed = CvList::parse(text);
        QVERIFY(std::holds_alternative<QString>(parsed));
        QVERIFY2(std::get<QString>(parsed).contains(named), qPrintable(std::get<QString>(parsed)));
    }

    // Each row must parse to the given command. Options may come before the command word, as
    // --port does, and may take their value after an equals sign, as --format=json does.
    void accepted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("command");
        QTest::newRow("info on SIM as json")
            << QStringList{"--port", "SIM", "info", "--format=json"}
            << int(CliOptions::Command::Info);
        QTest::newRow("cv read with out")
            << QStringList{"cv", "read", "1-10,29", "--out", "backup.ccv"}
            << int(CliOptions::Command::CvRead);
        QTest::newRow("cv write pairs, verified")
            << QStringList{"cv", "write", "29=6", "1=3", "--verify", "-q"}
            << int(CliOptions::Command::CvWrite);
        QTest::newRow("cv write on main to an accessory")
            << QStringList{"cv", "write", "--main", "--address", "12", "--accessory", "1=3"}
            << int(CliOptions::Command::CvWrite);
        QTest::newRow("burst from file")
            << QStringList{"cv", "write", "--from", "a.csv", "--burst", "--only-changed"}
            << int(CliOptions::Command::CvWrite);
        QTest::newRow("diff against the decoder")
            << QStringList{"cv", "diff", "a.ccv", "decoder"} << int(CliOptions::Command::CvDiff);
        QTest::newRow("loco 28 steps reverse")
            << QStringList{"loco", "3", "--speed", "28", "--steps", "28", "--reverse"}
            << int(CliOptions::Command::Loco);
        QTest::newRow("functions")
            << QStringList{"fn", "3", "F0=on", "f28=OFF"} << int(CliOptions::Command::Function);
        QTest::newRow("accessory")
            << QStringList{"acc", "2048", "Green"} << int(CliOptions::Command::Accessory);
        QTest::newRow("power") << QStringList{"power", "off"} << int(CliOptions::Command::Power);
        QTest::newRow("flash decoder") << QStringList{"flash", "decoder", "decoder.cod"}
                                       << int(CliOptions::Command::FlashDecoder);
        QTest::newRow("flash programmer, yes")
            << QStringList{"--port", "SIM", "flash", "programmer", "--yes"}
            << int(CliOptions::Command::FlashProgrammer);
    }
    void accepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, command);
        const CliParseResult result = parseCliArguments(arguments);
        const CliUsageError *error = std::get_if<CliUsageError>(&result);
        QVERIFY2(!error, error ? qPrintable(error->message) : "");
        // Only the chosen command is compared here.
        QCOMPARE(int(std::get<CliOptions>(result).command), command);
    }

    void parsedValues()
    {
        // --address=300 works like a separate value; the assignments keep their order, so at(1) is
        // 1=255.
        const auto write = std::get<CliOptions>(parseCliArguments(
            {"cv", "write", "--main", "--address=300", "29=6", "1=255", "--port", "/dev/ttyUSB0"}));
        QVERIFY(write.onMain);
        QCOMPARE(write.mainAddress, 300);
        QCOMPARE(write.port, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(write.assignments.size(), 2);
        QCOMPARE(write.assignments.at(1).cv, 1);
        QCOMPARE(write.assignments.at(1).value, 255);

        const auto loco = std::get<CliOptions>(
            parseCliArguments({"loco", "3", "--speed", "126", "--steps", "128"}));
        QCOMPARE(loco.speedSteps, 126);
        QCOMPARE(loco.speed, 126);
        QCOMPARE(loco.address, 3);

        const auto fn = std::get<CliOptions>(parseCliArguments({"fn", "5", "F13=off", "F3=on"}));
        QCOMPARE(fn.functions.size(), 2);
        // Functions keep command-line order, so F13=off comes first.
        QCOMPARE(fn.functions.at(0).function, 13);
        QVERIFY(!fn.functions.at(0).on);
        QVERIFY(fn.functions.at(1).on);

        const auto acc = std::get<CliOptions>(parseCliArguments({"acc", "17", "red"}));
        QCOMPARE(acc.coil, Coil::Red);
        // Format is Table when no --format is given.
        QCOMPARE(acc.format, CliOptions::Format::Table);

        const auto decoder =
            std::get<CliOptions>(parseCliArguments({"flash", "decoder", "dir/decoder.hex"}));
        QCOMPARE(decoder.firmwareFile, QStringLiteral("dir/decoder.hex"));
        // yes stays false unless --yes is given.
        QVERIFY(!decoder.yes);
        QVERIFY(std::get<CliOptions>(parseCliArguments({"flash", "programmer", "--yes"})).yes);
        QVERIFY(!std::get<CliOptions>(parseCliArguments({"flash", "programmer"})).yes);
    }

    // Every usage error ends with exit code 2 and a message that names what is at fault.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown command") << QStringList{"flash", "tender"} << "\"flash tender\"";
        QTest::newRow("flash alone") << QStringList{"flash"} << "\"flash\"";
        // An empty file name counts as no file.
        QTest::newRow("flash decoder without a file")
            << QStringList{"flash", "decoder"} << "firmware file";
        QTest::newRow("flash decoder, two files")
            << QStringList{"flash", "decoder", "a.hex", "b.hex"} << "\"b.hex\"";
        QTest::newRow("flash decoder, empty file name")
            << QStringList{"flash", "decoder", ""} << "firmware file";
        // --yes is refused on the decoder write and on other commands; only flash programmer
        // accepts it.
        QTest::newRow("yes on the decoder write")
            << QStringList{"flash", "decoder", "a.hex", "--yes"} << "--yes";
        QTest::newRow("yes elsewhere") << QStringList{"power", "on", "--yes"} << "--yes";
        QTest::newRow("flash programmer with a file")
            << QStringList{"flash", "programmer", "a.cod"} << "\"a.cod\"";
        // --yes takes no value; "--yes=no" is refused rather than read as no.
        QTest::newRow("yes with a value")
            << QStringList{"flash", "programmer", "--yes=no"} << "--yes";
        QTest::newRow("unknown option") << QStringList{"info", "--colour"} << "--colour";
        QTest::newRow("option of another command") << QStringList{"info", "--verify"} << "--verify";
        QTest::newRow("bad format") << QStringList{"info", "--format", "xml"} << "--format";
        QTest::newRow("port without value") << QStringList{"info", "--port"} << "--port";
        QTest::newRow("option twice") << QStringList{"info", "-q", "-q"} << "-q";
        QTest::newRow("flag with value")
            << QStringList{"cv", "write", "1=2", "--verify=yes"} << "--verify";
        QTest::newRow("bad list") << QStringList{"cv", "read", "1-x"} << "\"x\"";
        QTest::newRow("no list") << QStringList{"cv", "read"} << "CV list";
        // --verify, --only-changed and --burst are each refused together with --main.
        QTest::newRow("verify on main")
            << QStringList{"cv", "write", "--main", "--address", "3", "--verify", "1=2"}
            << "--verify";
        QTest::newRow("only-changed on main")
            << QStringList{"cv", "write", "--main", "--address", "3", "--only-changed", "1=2"}
            << "--only-changed";
        QTest::newRow("burst on main")
            << QStringList{"cv", "write", "--main", "--address", "3", "--burst", "1=2"}
            << "--burst";
        // --main and --address need each other, --accessory needs --main, and address 0 is
        // refused.
        QTest::newRow("main without address")
            << QStringList{"cv", "write", "--main", "1=2"} << "--address";
        QTest::newRow("address without main")
            << QStringList{"cv", "write", "--address", "3", "1=2"} << "--address";
        QTest::newRow("accessory without main")
            << QStringList{"cv", "write", "--accessory", "1=2"} << "--accessory";
        QTest::newRow("address zero")
            << QStringList{"cv", "write", "--main", "--address", "0", "1=2"} << "--address";
        // Pairs and --from exclude each other, and a write needs one of them.
        QTest::newRow("pairs and from")
            << QStringList{"cv", "write", "--from", "a.ccv", "1=2"} << "--from";
        QTest::newRow("nothing to write") << QStringList{"cv", "write"} << "--from";
        // Values must fit a byte, 0 to 255.
        QTest::newRow("value above a byte") << QStringList{"cv", "write", "1=256"} << "\"256\"";
        QTest::newRow("negative value") << QStringList{"cv", "write", "1=-1"} << "\"-1\"";
        // Non-ASCII digits are refused in values, CV numbers, CV lists, addresses and speeds;
        // where the message quotes items, they are quoted as typed.
        QTest::newRow("Arabic-Indic digit value")
            << QStringList{"cv", "write", "29=6", QString::fromUtf8("1=\u0663")}
            << QString::fromUtf8("\"\u0663\"");
        QTest::newRow("full-width digit value")
            << QStringList{"cv", "write", QString::fromUtf8("1=\uff13")}
            << QString::fromUtf8("\"\uff13\"");
        QTest::newRow("Devanagari digit CV")
            << QStringList{"cv", "write", QString::fromUtf8("\u0967=3")}
            << QString::fromUtf8("\"\u0967\"");
        QTest::newRow("full-width digit in a CV list")
            << QStringList{"cv", "read", QString::fromUtf8("1-\uff13")}
            << QString::fromUtf8("\"\uff13\"");
        QTest::newRow("Arabic-Indic digit address")
            << QStringList{"loco", QString::fromUtf8("\u0663"), "--stop"} << "ADDR";
        QTest::newRow("full-width digit speed")
            << QStringList{"loco", "3", "--speed", QString::fromUtf8("\uff11")} << "--speed";
        QTest::newRow("not a pair") << QStringList{"cv", "write", "29"} << "\"29\"";
        // A CV given twice in one write is refused, and the message names it.
        QTest::newRow("CV twice") << QStringList{"cv", "write", "1=2", "1=3"} << "CV 1";
        QTest::newRow("diff with one source") << QStringList{"cv", "diff", "a.ccv"} << "sources";
        // "decoder" is refused as the first diff source.
        QTest::newRow("diff decoder first")
            << QStringList{"cv", "diff", "decoder", "a.ccv"} << "decoder";
        QTest::newRow("speed and stop")
            << QStringList{"loco", "3", "--speed", "3", "--stop"} << "--stop";
        QTest::newRow("stop and estop")
            << QStringList{"loco", "3", "--stop", "--estop"} << "--estop";
        QTest::newRow("no speed") << QStringList{"loco", "3"} << "--speed";
        // The speed may not exceed the step count: 29 is above 28 steps.
        QTest::newRow("speed above the steps")
            << QStringList{"loco", "3", "--speed", "29", "--steps", "28"} << "--speed";
        // 126 is refused as a --steps value even though "--steps 128" is stored as 126.
        QTest::newRow("bad steps")
            << QStringList{"loco", "3", "--speed", "1", "--steps", "126"} << "--steps";
        // Loco addresses above 255 are refused.
        QTest::newRow("loco address above a byte")
            << QStringList{"loco", "256", "--stop"} << "ADDR";
        // F29 is refused, and a function without =on or =off is refused too.
        QTest::newRow("function above F28") << QStringList{"fn", "3", "F29=on"} << "\"F29=on\"";
        QTest::newRow("function without state") << QStringList{"fn", "3", "F2"} << "\"F2\"";
        QTest::newRow("no functions") << QStringList{"fn", "3"} << "F3=on";
        // Accessory addresses 0 and 2049 are refused, while 2048 is accepted above.
        QTest::newRow("accessory zero") << QStringList{"acc", "0", "red"} << "ADDR";
        QTest::newRow("accessory above 2048") << QStringList{"acc", "2049", "red"} << "ADDR";
        QTest::newRow("bad coil") << QStringList{"acc", "5", "blue"} << "\"blue\"";
        QTest::newRow("power sideways") << QStringList{"power", "up"} << "\"up\"";
        QTest::newRow("extra argument") << QStringList{"info", "now"} << "\"now\"";
    }
    // get_if returns null for CliHelp or CliOptions, so a row that does not fail to parse stops at
    // the first check.
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const CliParseResult result = parseCliArguments(arguments);
        const CliUsageError *error = std::get_if<CliUsageError>(&result);
        QVERIFY(error);
        QVERIFY2(error->message.contains(named), qPrintable(error->message));
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("usage");
        // With no arguments the general usage is returned as help, not as an error.
        QTest::newRow("nothing") << QStringList{} << "Usage: zub COMMAND";
        QTest::newRow("cv write") << QStringList{"cv", "write", "--help"} << "--only-changed";
        QTest::newRow("loco, short") << QStringList{"loco", "-h"} << "Usage: zub loco";
        // --help and -h work at every level, including after a lone command word such as cv or
        // flash.
        QTest::newRow("cv alone") << QStringList{"cv", "--help"} << "zub cv read|write|diff";
        QTest::newRow("flash decoder")
            << QStringList{"flash", "decoder", "--help"} << "Usage: zub flash decoder FILE";
        QTest::newRow("flash programmer") << QStringList{"flash", "programmer", "-h"} << "--yes";
        QTest::newRow("flash alone") << QStringList{"flash", "--help"} << "zub flash programmer";
        QTest::newRow("commands list flashing") << QStringList{"--help"} << "flash decoder FILE";
    }
    void help()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, usage);
        const CliParseResult result = parseCliArguments(arguments);
        QVERIFY(std::holds_alternative<CliHelp>(result));
        QVERIFY(std::get<CliHelp>(result).text.contains(usage));
        // Every help text, at any level, also contains the "Exit codes" section.
        QVERIFY(std::get<CliHelp>(result).text.contains(QStringLiteral("Exit codes")));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, which is enough for parsing.
QTEST_GUILESS_MAIN(CliOptionsTest)
#include "tst_clioptions.moc"
