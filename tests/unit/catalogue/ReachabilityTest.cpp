/*
 * Tests the reachability helpers through probes passed in as lambdas, so each case fixes what the
 * system "answers". GlobalMod::Flags turns a flag word into text, and GlobalMod::AmIOnline asks
 * its probe about the build's probe host and decides from the answer. Some probes record the host
 * asked, some throw and some return nothing. Log captures check that a failure writes one line and
 * that a negative answer writes none. callWithin runs a call under a time bound and gives
 * std::nullopt when the call throws or outlasts the bound.
 */
#include "BoundedCall.h"
#include "BuildSettings.h"
#include "Reachability.h"
#include "TestSupport.h"

#include <future>

#include <gtest/gtest.h>

using namespace kestrin;

// Each expected text lists the named bits in one fixed order, each followed by ", \r", and ends
// with the whole value in decimal. Bits without a name, such as 0x20 and 0x40000, add no name but
// still count in the number: 0x4002A gives only Reachable and ConnectionAutomatic, then 262186.
TEST(Flags, TextNamesTheSetBitsInTableOrderThenTheValue)
{
    const struct {
        quint64 value;
        const char *text;
    } table[] = {
        {0, "0"},
        {2, "Reachable, \r2"},
        {7, "TransientConnection, \rReachable, \rConnectionRequired, \r7"},
        {131074, "Reachable, \rIsDirect, \r131074"},
        {32, "32"},
        {0x4002A, "Reachable, \rConnectionAutomatic, \r262186"}, // 0x20 and 0x40000 have no name
        {0x3001F, "TransientConnection, \rReachable, \rConnectionRequired, \rConnectionAutomatic, \r"
                  "InterventionRequired, \rIsLocalAddress, \rIsDirect, \r196639"},
        {0x30000, "IsLocalAddress, \rIsDirect, \r196608"},
        {0xFFFFFFFFFFFFFFFFULL, "TransientConnection, \rReachable, \rConnectionRequired, \rConnectionAutomatic, \r"
                                "InterventionRequired, \rIsLocalAddress, \rIsDirect, \r18446744073709551615"},
    };
    for (const auto &row : table)
        EXPECT_EQ(GlobalMod::Flags(row.value), QString::fromUtf8(row.text)) << row.value;
}

TEST(AmIOnline, TrueExactlyWhenTheSystemAnsweredReachable)
{
    // Online exactly when bit 0x2 is set: 0x6 and 0x30002 contain it, while 0x4, 0x20000 and
    // 0x10004 do not. std::nullopt stands for a system that gave no answer and counts as offline.
    const struct {
        std::optional<quint64> flags;
        bool online;
    } table[] = {
        {0x2, true},     {0x6, true},      {0x30002, true}, {0x4, false},        {0x20000, false},
        {0x20, false},   {0x0, false},     {0x10004, false}, {std::nullopt, false}, // the system could not answer
    };
    for (const auto &row : table) {
        QString asked;
        const bool online = GlobalMod::AmIOnline([&](const QString &host) {
            asked = host;
            return row.flags;
        });
        EXPECT_EQ(online, row.online) << (row.flags ? QString::number(*row.flags, 16).toStdString() : "no answer");
        // Whatever the answer, the probe is asked about BuildSettings::probeHost and nothing else.
        EXPECT_EQ(asked, QString::fromLatin1(BuildSettings::probeHost));
    }
}

TEST(AmIOnline, AFailureIsReportedAndCountsAsOffline)
{
    test::LogCapture log;
    // The exception does not escape AmIOnline: the result is false, and exactly one log line
    // carries the exception's text with error number 0.
    EXPECT_FALSE(GlobalMod::AmIOnline([](const QString &) -> std::optional<quint64> { throw std::runtime_error("boom"); }));
    EXPECT_EQ(log.matching(QStringLiteral("GlobalMod.AmIOnline Error (0): boom")).size(), 1) << log.lines().join('|').toStdString();
}

TEST(AmIOnline, NegativeAnswersAreNotLogged)
{
    test::LogCapture log(0);
    // Neither a flag word without the Reachable bit nor a missing answer writes anything to the
    // log.
    EXPECT_FALSE(GlobalMod::AmIOnline([](const QString &) { return std::optional<quint64>(0x4); }));
    EXPECT_FALSE(GlobalMod::AmIOnline([](const QString &) { return std::optional<quint64>(); }));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BoundedCall, AnAnswerWithinTheBoundIsReturned)
{
    EXPECT_EQ(callWithin<int>(std::chrono::seconds(5), [] { return 42; }), std::optional<int>(42));
    // A call that throws yields std::nullopt instead of passing the exception on.
    EXPECT_EQ(callWithin<int>(std::chrono::seconds(5), []() -> int { throw std::runtime_error("x"); }), std::nullopt);
}

TEST(BoundedCall, AHangingCallIsAbandonedAtTheBound)
{
    // The call hangs until the test lets it go, long after the bound has passed.
    auto release = std::make_shared<std::promise<void>>();
    // The lambda holds a shared_future copy, so the shared state stays alive while the abandoned
    // call keeps waiting after callWithin has returned.
    std::shared_future<void> released = release->get_future().share();
    const std::optional<int> answer = callWithin<int>(std::chrono::milliseconds(100), [released] {
        released.wait();
        return 1;
    });
    EXPECT_EQ(answer, std::nullopt);
    // Releasing the promise after the check lets the abandoned call return instead of waiting for
    // ever.
    release->set_value();
}
