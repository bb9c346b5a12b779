#include "QuitSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using kestrin::QuitSignals;

namespace {

// The action the system gives a signal right now.
void (*disposition(int number))(int)
{
    struct sigaction current { };
    ::sigaction(number, nullptr, &current);
    return current.sa_handler;
}

} // namespace

TEST(QuitSignals, EachSignalArrivesOnTheEventLoopAndTheNextOneGetsTheDefaultAction)
{
    QuitSignals signals_;
    ASSERT_TRUE(signals_.isRouting());
    QSignalSpy received(&signals_, &QuitSignals::received);
    for (const int number : QuitSignals::routed()) {
        ASSERT_NE(disposition(number), SIG_DFL);
        ASSERT_EQ(::raise(number), 0);
        // Nothing happens inside the handler; the event loop hears of it.
        EXPECT_EQ(received.count(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000));
        EXPECT_EQ(received.takeFirst().value(0).toInt(), number);
        // A second one of the kind would end the process at once.
        EXPECT_EQ(disposition(number), SIG_DFL);
    }
}

extern "C" void handlerOfTheHost(int) { }

TEST(QuitSignals, TheirEndGivesTheSignalsTheActionTheyHadBack)
{
    // As a program that embeds the run would have them: SIGTERM its own, the others the default.
    ASSERT_EQ(::signal(SIGTERM, handlerOfTheHost), SIG_DFL);
    {
        QuitSignals signals_;
        for (const int number : QuitSignals::routed())
            EXPECT_NE(disposition(number), SIG_DFL);
    }
    EXPECT_EQ(disposition(SIGTERM), &handlerOfTheHost);
    EXPECT_EQ(disposition(SIGINT), SIG_DFL);
    EXPECT_EQ(disposition(SIGHUP), SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    // And another run of the process can route them again.
    QuitSignals again;
    EXPECT_TRUE(again.isRouting());
}

TEST(QuitSignals, ASignalThatArrivedIgnoredStaysIgnored)
{
    // nohup: SIGHUP ignored. A logout must not end the run it was meant to outlive.
    ASSERT_EQ(::signal(SIGHUP, SIG_IGN), SIG_DFL);
    {
        QuitSignals signals_;
        ASSERT_TRUE(signals_.isRouting());
        QSignalSpy received(&signals_, &QuitSignals::received);
        EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
        ASSERT_EQ(::raise(SIGHUP), 0);
        QTest::qWait(100);
        EXPECT_EQ(received.count(), 0);
        EXPECT_NE(disposition(SIGTERM), SIG_DFL) << "the others are routed as ever";
    }
    EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}
