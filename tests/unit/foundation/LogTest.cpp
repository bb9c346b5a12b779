/*
 * Tests the logging path. reachesSystemLog decides by release stage which lines reach the system
 * log, and Logger sends each printed line to a system sink and a window sink. errorReport formats
 * "name Error (code): text", while guarded runs a callable, turns any exception into such a report
 * and returns a neutral value. GlobalMod::DebugPrint goes through the Logger set by installLogger,
 * so a window sink that fails and reports through DebugPrint must not loop back into itself.
 */
#include "DebugPrint.h"
#include "ErrorReport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrin;
using test::ListSink;

TEST(StageFilter, AFinalReleaseLogsOnlyErrorReports)
{
    // At stage 3 a line passes only if it holds " error (" with a leading blank, in any letter
    // case.
    EXPECT_FALSE(reachesSystemLog(3, QStringLiteral("isSilent = False")));
    EXPECT_TRUE(reachesSystemLog(3, QStringLiteral("frmMain.Opening Error (0): ")));
    EXPECT_TRUE(reachesSystemLog(3, QStringLiteral("a progress line that says error (")))
        << "letter case is ignored, so a line that happens to match is logged like a report";
    EXPECT_FALSE(reachesSystemLog(3, QStringLiteral("Error (no leading blank)")));
    // Every other stage passes every line.
    for (int preRelease : {0, 1, 2, 4})
        EXPECT_TRUE(reachesSystemLog(preRelease, QStringLiteral("isSilent = False"))) << preRelease;
}

TEST(Logger, AFinalReleaseNeverTouchesTheWindow)
{
    ListSink system, window;
    Logger logger(3, &system, &window);
    logger.print(QStringLiteral("isSilent = False"));
    logger.print(QStringLiteral("frmMain.Opening Error (0): "));
    EXPECT_EQ(system.lines, QStringList{QStringLiteral("frmMain.Opening Error (0): ")});
    EXPECT_TRUE(window.lines.isEmpty());
}

TEST(Logger, APreReleaseSendsEveryLineUnchangedToBoth)
{
    ListSink system, window;
    Logger logger(1, &system, &window);
    logger.print(QStringLiteral("isSilent = True"));
    // An empty line is forwarded, not dropped.
    logger.print(QString());
    EXPECT_EQ(system.lines, (QStringList{QStringLiteral("isSilent = True"), QString()}));
    EXPECT_EQ(window.lines, system.lines);
}

// A window whose Log fails and reports the failure through DebugPrint, as the real one does.
class FailingWindow : public LogSink {
public:
    void write(const QString &) override
    {
        ++calls;
        // The failure re-enters DebugPrint from inside the window's own write.
        guarded("frmLogging.Log", [] { throw Error(5, QStringLiteral("list is gone")); });
    }
    int calls = 0;
};

TEST(Logger, AFailingWindowLogReportsToTheSystemLogWithoutRecursing)
{
    ListSink system;
    FailingWindow window;
    Logger logger(1, &system, &window);
    installLogger(&logger);
    GlobalMod::DebugPrint(QStringLiteral("hello"));
    installLogger(nullptr);
    // The window is written once, and the report of its failure follows the line in the system log
    // only.
    EXPECT_EQ(window.calls, 1);
    EXPECT_EQ(system.lines, (QStringList{QStringLiteral("hello"), QStringLiteral("frmLogging.Log Error (5): list is gone")}));
}

class ThrowingSink : public LogSink {
public:
    void write(const QString &line) override
    {
        if (line == QLatin1String("boom"))
            throw std::runtime_error("sink broke");
        lines << line;
    }
    QStringList lines;
};

TEST(Logger, AFailureOfItsOwnIsReportedAndSwallowed)
{
    ListSink system;
    ThrowingSink window;
    Logger logger(1, &system, &window);
    EXPECT_NO_THROW(logger.print(QStringLiteral("boom")));
    // An exception that is not an Error is reported under GlobalMod.DebugPrint with code 0 and its
    // what() text.
    EXPECT_EQ(system.lines.last(), QStringLiteral("GlobalMod.DebugPrint Error (0): sink broke"));
}

TEST(ErrorReport, HasTheConventionsFormat)
{
    EXPECT_EQ(errorReport(QStringLiteral("frmMain.ShowMessage"), 0, QString()), QStringLiteral("frmMain.ShowMessage Error (0): "));
    EXPECT_EQ(errorReport(QStringLiteral("cAutoUpdate.Update"), -42, QStringLiteral("bad")),
              QStringLiteral("cAutoUpdate.Update Error (-42): bad"));
}

TEST(Guarded, ReportsEachKindOfExceptionAndReturnsTheNeutralValue)
{
    test::LogCapture log(3);
    EXPECT_EQ(guarded("GlobalMod.Flags", QStringLiteral("neutral"), []() -> QString { throw Error(7, QStringLiteral("seven")); }),
              QStringLiteral("neutral"));
    EXPECT_FALSE(guarded("frmMain.CheckKestrin", false, []() -> bool { throw std::logic_error("logic"); }));
    // Without a neutral value guarded returns nothing, and an int that is thrown carries no
    // message, so the report says unknown exception.
    guarded("frmMain.Closing", [] { throw 42; });
    // When nothing is thrown, the callable's own result comes back and nothing is logged.
    EXPECT_EQ(guarded("x.y", 5, [] { return 6; }), 6);
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("GlobalMod.Flags Error (7): seven"),
                                        QStringLiteral("frmMain.CheckKestrin Error (0): logic"),
                                        QStringLiteral("frmMain.Closing Error (0): unknown exception")}));
}
