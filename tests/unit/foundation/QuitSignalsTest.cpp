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

TEST(QuitSignals, TheirEndGivesTheSignalsTheirDefaultActionBack)
{
    {
        QuitSignals signals_;
        for (const int number : QuitSignals::routed())
            EXPECT_NE(disposition(number), SIG_DFL);
    }
    for (const int number : QuitSignals::routed())
        EXPECT_EQ(disposition(number), SIG_DFL);
    // And another run of the process can route them again.
    QuitSignals again;
    EXPECT_TRUE(again.isRouting());
}
