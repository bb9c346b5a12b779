/*
 * Tests the command-line functions. isSilentCommandLine searches the whole text built by
 * commandLineText, program path included, in any letter case. readSilentMode logs its decision
 * only in a pre-release. parseCommandLine turns the arguments into a CommandLine holding a run
 * kind, the json and scheduled flags, a catalogue file, products, a download folder and a delay,
 * or a usage error with a message. The silent rule and the parser are independent: the parser
 * accepts -silent for a window run but rejects it beside --list, and --scheduled never reads as
 * silent by the substring rule.
 */
#include "TestSupport.h"
#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace kestrin;

TEST(SilentRule, IsASubstringSearchOverTheWholeCommandLine)
{
    const struct {
        const char *commandLine;
        bool silent;
    } table[] = {
        {"/Applications/Kestrin.app/Contents/MacOS/Kestrin", false},
        {"/Applications/Kestrin.app/Contents/MacOS/Kestrin -silent", true},
        {"/Applications/Kestrin.app/Contents/MacOS/Kestrin -SILENT", true},
        {"/Applications/Kestrin.app/Contents/MacOS/Kestrin --silent", true},
        {"/Users/me/my-silent-apps/Kestrin.app/Contents/MacOS/Kestrin", true}, // the path counts too
        {"/Applications/Kestrin.app/Contents/MacOS/Kestrin -sil ent", false},
        {"", false},
    };
    // Each row is judged as one string, so a match inside a folder name counts just like an
    // argument.
    for (const auto &row : table)
        EXPECT_EQ(isSilentCommandLine(QString::fromUtf8(row.commandLine)), row.silent) << row.commandLine;
}

TEST(SilentRule, ReadsACommandLineOfAnyLengthOrContent)
{
    // Four million x characters: the search must cope with a very long line and still find a match
    // appended at its very end.
    QString huge(4 * 1024 * 1024, QLatin1Char('x'));
    EXPECT_FALSE(isSilentCommandLine(huge));
    huge.append(QStringLiteral("-Silent"));
    EXPECT_TRUE(isSilentCommandLine(huge));
    // A NUL and other odd characters give false, not an error.
    EXPECT_FALSE(isSilentCommandLine(QString(QChar(0)) + QStringLiteral("\xff\n\t")));
    // commandLineText joins the program and its arguments with single blanks and adds no quotes,
    // so the argument "a b" loses its boundary.
    EXPECT_EQ(commandLineText(QStringLiteral("/k"), {QStringLiteral("a b"), QStringLiteral("-silent")}),
              QStringLiteral("/k a b -silent"));
    // With no arguments the text is the program path alone, which here carries the match.
    EXPECT_TRUE(isSilentCommandLine(commandLineText(QStringLiteral("/Apps/Tools-Silent/kestrin"), {})));
}

TEST(SilentRule, ThePreReleaseLogShowsTheDecision)
{
    const struct {
        QString program;
        QStringList arguments;
        const char *line;
    } table[] = {
        {QStringLiteral("/Applications/Kestrin.app/Contents/MacOS/Kestrin"), {}, "isSilent = False"},
        {QStringLiteral("/Applications/Kestrin.app/Contents/MacOS/Kestrin"), {QStringLiteral("-silent")},
         "isSilent = True"},
        {QStringLiteral("/Users/ann/Tools-SILENT/Kestrin.app/Contents/MacOS/Kestrin"), {}, "isSilent = True"},
    };
    {
        // A scheduled run is silent, whatever the command line says besides.
        const test::LogCapture preRelease(1);
        // The command line holds no silent text, so only the second argument can make the answer
        // true.
        EXPECT_TRUE(readSilentMode(commandLineText(QStringLiteral("/usr/bin/kestrin"), {QStringLiteral("--scheduled")}),
                                   true));
        EXPECT_EQ(preRelease.lines(), QStringList{QStringLiteral("isSilent = True")});
    }
    for (const auto &row : table) {
        {
            // Stage 1 is a pre-release, in which the decision reaches the log as exactly one line.
            const test::LogCapture preRelease(1);
            readSilentMode(commandLineText(row.program, row.arguments));
            EXPECT_EQ(preRelease.lines(), QStringList{QLatin1String(row.line)}) << row.program.toStdString();
        }
        const test::LogCapture release(3);
        readSilentMode(commandLineText(row.program, row.arguments));
        EXPECT_EQ(release.lines(), QStringList()) << "a release keeps the decision to itself";
    }
}

TEST(CommandLine, ChoosesTheRunFromTheArguments)
{
    // The rows show the rules. --json goes only with --list or --status, in either order. --help
    // or -h overrides --list. --catalogue needs a non-empty value, given apart or after =, and
    // only with --list. --download needs products and takes all only on its own. --to belongs to
    // --download. A window run accepts unknown arguments such as -psn_0_12345 anything, while a
    // list run rejects them.
    const struct {
        QStringList arguments;
        RunKind kind;
        bool json;
        const char *catalogue;
    } table[] = {
        {{}, RunKind::Window, false, ""},
        {{QStringLiteral("-silent")}, RunKind::Window, false, ""},
        {{QStringLiteral("-psn_0_12345"), QStringLiteral("anything")}, RunKind::Window, false, ""},
        {{QStringLiteral("--list")}, RunKind::List, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("--json")}, RunKind::List, true, ""},
        {{QStringLiteral("--json"), QStringLiteral("--list")}, RunKind::List, true, ""},
        {{QStringLiteral("--list"), QStringLiteral("--catalogue"), QStringLiteral("a b.xml")}, RunKind::List, false, "a b.xml"},
        {{QStringLiteral("--list"), QStringLiteral("--catalogue=c.xml"), QStringLiteral("--json")}, RunKind::List, true, "c.xml"},
        {{QStringLiteral("--help")}, RunKind::Help, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("-h")}, RunKind::Help, false, ""},
        {{QStringLiteral("--version")}, RunKind::Version, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("--catalogue")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("--catalogue=")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("--bogus")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("-silent")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--json")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("--scheduled")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--status")}, RunKind::Status, false, ""},
        {{QStringLiteral("--json"), QStringLiteral("--status")}, RunKind::Status, true, ""},
        {{QStringLiteral("--status"), QStringLiteral("--list")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--status"), QStringLiteral("--catalogue"), QStringLiteral("c.xml")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--download"), QStringLiteral("LRD"), QStringLiteral("SKN"), QStringLiteral("--json")}, RunKind::Download, true, ""},
        {{QStringLiteral("--download"), QStringLiteral("all"), QStringLiteral("--to=/srv/p")}, RunKind::Download, false, ""},
        {{QStringLiteral("--download")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--download"), QStringLiteral("all"), QStringLiteral("LRD")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--download"), QStringLiteral("LRD"), QStringLiteral("--to")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--list"), QStringLiteral("--to"), QStringLiteral("/srv/p")}, RunKind::UsageError, false, ""},
        {{QStringLiteral("--download"), QStringLiteral("LRD"), QStringLiteral("--catalogue"), QStringLiteral("c.xml")}, RunKind::UsageError, false, ""},
    };
    // Products are the free arguments after --download, kept in their order, and --to followed by
    // a separate value sets the download folder.
    const CommandLine download = parseCommandLine(
        {QStringLiteral("--download"), QStringLiteral("LRD"), QStringLiteral("SKN"), QStringLiteral("--to"), QStringLiteral("/srv/p")});
    EXPECT_EQ(download.products, (QStringList{QStringLiteral("LRD"), QStringLiteral("SKN")}));
    EXPECT_EQ(download.downloadFolder, QStringLiteral("/srv/p"));
    for (const auto &row : table) {
        const CommandLine parsed = parseCommandLine(row.arguments);
        EXPECT_EQ(parsed.kind, row.kind) << row.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(parsed.json, row.json) << row.arguments.join(QLatin1Char(' ')).toStdString();
        // The catalogue file is checked on every row, so it must stay empty wherever a row expects
        // none, errors included.
        EXPECT_EQ(parsed.catalogueFile, QString::fromUtf8(row.catalogue));
        if (row.kind == RunKind::UsageError) {
            EXPECT_FALSE(parsed.error.isEmpty());
        }
    }
}

TEST(CommandLine, ReadsTheScheduledRunAndItsDelay)
{
    // --delay takes whole seconds from 0 to 3600, apart or after =, and only together with
    // --scheduled. A missing value, 5m, -1 or 3601 is a usage error, and then scheduled reads
    // false and the delay reads 0.
    const struct {
        QStringList arguments;
        RunKind kind;
        bool scheduled;
        int delay;
    } table[] = {
        {{QStringLiteral("--scheduled")}, RunKind::Window, true, 0},
        {{QStringLiteral("--scheduled"), QStringLiteral("--delay"), QStringLiteral("300")}, RunKind::Window, true, 300},
        {{QStringLiteral("--delay=0"), QStringLiteral("--scheduled")}, RunKind::Window, true, 0},
        {{QStringLiteral("--scheduled"), QStringLiteral("--delay=3600")}, RunKind::Window, true, 3600},
        {{QStringLiteral("-silent"), QStringLiteral("--scheduled")}, RunKind::Window, true, 0},
        {{QStringLiteral("-scheduled")}, RunKind::Window, false, 0}, // no such switch: a person's run
        {{QStringLiteral("--scheduled"), QStringLiteral("--delay")}, RunKind::UsageError, false, 0},
        {{QStringLiteral("--scheduled"), QStringLiteral("--delay"), QStringLiteral("5m")}, RunKind::UsageError, false, 0},
        {{QStringLiteral("--scheduled"), QStringLiteral("--delay=-1")}, RunKind::UsageError, false, 0},
        {{QStringLiteral("--scheduled"), QStringLiteral("--delay=3601")}, RunKind::UsageError, false, 0},
        {{QStringLiteral("--delay"), QStringLiteral("10")}, RunKind::UsageError, false, 0},
    };
    for (const auto &row : table) {
        const CommandLine parsed = parseCommandLine(row.arguments);
        const std::string text = row.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(parsed.kind, row.kind) << text;
        EXPECT_EQ(parsed.scheduled, row.scheduled) << text;
        EXPECT_EQ(parsed.delaySeconds, row.delay) << text;
        // A usage error always carries a message, and no other run kind carries one.
        EXPECT_EQ(parsed.error.isEmpty(), row.kind != RunKind::UsageError) << text;
    }
    // Nothing of the scheduled switch reads as silent on its own: the run says so itself.
    EXPECT_FALSE(isSilentCommandLine(commandLineText(QStringLiteral("/usr/bin/kestrin"),
                                                     {QStringLiteral("--scheduled"), QStringLiteral("--delay"),
                                                      QStringLiteral("300")})));
}
