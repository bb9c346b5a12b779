/*
 * Checks decideAfterEvaluation for every mix of its three flags by playing each decision through
 * carriedOut once for an administrator and once for anybody else. Each result is compared as a
 * single line of steps. The table therefore fixes both the order of steps and which branch each
 * kind of user gets.
 */
#include "Decision.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kestrin;

namespace {

// What a window does with a decision, for one answer of the administrator test, as one line.
std::string carriedOut(const Decision &decision, bool admin)
{
    std::string steps;
    if (decision.showFirst)
        steps += "show; ";
    if (decision.checkAdmin)
        steps += "ask admin; ";
    // Without an administrator test the ifAdmin branch applies to everybody. That is why the two
    // columns agree in every row that does not ask, such as offered no, silent yes, which gives
    // "close; " for both.
    const Decision::Branch &branch = (!decision.checkAdmin || admin) ? decision.ifAdmin : decision.ifNotAdmin;
    if (branch.show)
        steps += "show; ";
    if (branch.close)
        steps += "close; ";
    if (branch.message == AfterMessage::AdminWarning)
        steps += "warn admin; ";
    if (branch.message == AfterMessage::NoUpdates)
        steps += "no updates; ";
    return steps;
}

} // namespace

TEST(Decision, AfterAnEvaluationThatRanToItsEnd)
{
    // There are eight rows, one per combination of offered, silent and loaded. Each expected text
    // must match carriedOut's output exactly, including the trailing "; ".
    const struct {
        bool offered, silent, loaded;
        const char *admin;    // what happens for an administrator
        const char *notAdmin; // and for anybody else
    } table[] = {
        {true, true, false, "ask admin; show; ", "ask admin; close; "},
        {true, true, true, "ask admin; show; ", "ask admin; close; "},
        {true, false, false, "show; ask admin; ", "show; ask admin; warn admin; "},
        {true, false, true, "", ""},
        {false, true, false, "close; ", "close; "},
        {false, true, true, "close; ", "close; "},
        {false, false, false, "show; no updates; ", "show; no updates; "},
        {false, false, true, "no updates; ", "no updates; "},
    };
    for (const auto &row : table) {
        const Decision decision = decideAfterEvaluation(row.offered, row.silent, row.loaded);
        // The label names the three flags, so a failing row can be told apart in the output.
        const std::string label = std::string("offered ") + (row.offered ? "yes" : "no") + ", silent " +
                                  (row.silent ? "yes" : "no") + ", loaded " + (row.loaded ? "yes" : "no");
        EXPECT_EQ(carriedOut(decision, true), row.admin) << label;
        EXPECT_EQ(carriedOut(decision, false), row.notAdmin) << label;
    }
}
