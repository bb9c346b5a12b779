/*
 * Checks staged rollouts. parseRollout turns a comma-separated list of daily percentages into a
 * RolloutPlan or a reason for refusing it. rolloutShare gives the share offered at a moment, and
 * rolloutExceeds and rolloutCompletes invert that curve. parseCatalogueTime reads zoned times, and
 * readEntry collects an entry's staging fields. All times count from kPublished.
 */
#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "Rollout.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

const QDateTime kPublished = QDateTime::fromString(QStringLiteral("2026-12-10T09:00:00Z"), Qt::ISODate);

QDateTime afterDays(double days)
{
    // Fractional days become whole seconds, so 0.5 days lands 43200 s after publication.
    return kPublished.addSecs(qint64(days * 86400));
}

RolloutPlan plan(const char *text)
{
    // Only for lists known to be accepted: value() on a refused list throws
    // std::bad_optional_access.
    return parseRollout(QString::fromLatin1(text)).value();
}

} // namespace

TEST(Rollout, ListsAreReadOrRefusedWithAReason)
{
    const struct {
        const char *text;
        bool accepted;
    } table[] = {
        { "1,2,5,10,20,50,100", true },
        { " 0.5 , 2.5,100 ", true },
        { "100", true },
        { "10,10,100", true }, // a day that holds the share still
        { "", false },
        { "1,2,5", false },       // never reaches everybody
        { "0,50,100", false },    // a day that offers nobody is a typo
        { "50,20,100", false },   // falls back
        { "1,2,150", false },
        { "1,,100", false },
        { "-1,100", false },
        { "1e1,100", false },
        { "nan,100", false },
        { "1;2;100", false },
        { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,100", false },
    };
    for (const auto &row : table) {
        QString problem;
        const std::optional<RolloutPlan> read = parseRollout(QString::fromLatin1(row.text), &problem);
        EXPECT_EQ(read.has_value(), row.accepted) << row.text;
        // The reason is filled exactly when the list is refused.
        EXPECT_EQ(problem.isEmpty(), row.accepted) << row.text;
    }
}

// Each day climbs linearly from the previous day's figure to its own: day 2.5 is halfway from 2 to
// 5, giving 3.5, and day 5.5 is halfway from 20 to 50, giving 35.
TEST(Rollout, TheShareRisesInAStraightLineWithinEachDay)
{
    const RolloutPlan phased = plan("1,2,5,10,20,50,100");
    const struct {
        double day;
        double share;
    } table[] = {
        { -1.0, 0.0 }, { 0.0, 0.0 }, { 0.5, 0.5 }, { 1.0, 1.0 }, { 2.5, 3.5 },
        { 5.5, 35.0 }, { 6.5, 75.0 }, { 7.0, 100.0 }, { 400.0, 100.0 },
    };
    for (const auto &row : table)
        EXPECT_NEAR(rolloutShare(phased, kPublished, afterDays(row.day)), row.share, 1e-6) << row.day;
    // A plan with no days offers everybody at once, even before publication.
    EXPECT_EQ(rolloutShare(RolloutPlan {}, kPublished, afterDays(-1)), 100.0);
}

TEST(Rollout, AnInstallationsPlaceMapsToTheMomentTheShareExceedsIt)
{
    const RolloutPlan phased = plan("1,2,5,10,20,50,100");
    // At the returned moment the share equals the installation's place, and a minute later it has
    // passed it; 50 is reached at the end of day 6.
    for (double percent : { 0.0, 0.25, 1.0, 3.5, 49.999, 50.0, 99.9 }) {
        const QDateTime from = rolloutExceeds(phased, kPublished, percent);
        EXPECT_NEAR(rolloutShare(phased, kPublished, from), percent, 1e-4) << percent;
        EXPECT_GT(rolloutShare(phased, kPublished, from.addSecs(60)), percent) << percent;
    }
    EXPECT_EQ(rolloutExceeds(phased, kPublished, 0.0), kPublished);
    EXPECT_EQ(rolloutCompletes(phased, kPublished), afterDays(7));
    // Completion is the first moment the share reaches 100, so with 10,100,100 the trailing day
    // adds nothing and completion comes after day 2.
    EXPECT_EQ(rolloutCompletes(plan("10,100,100"), kPublished), afterDays(2));
}

TEST(Rollout, TimesAreMomentsInUtc)
{
    EXPECT_EQ(parseCatalogueTime(u"2026-12-10T09:00:00Z"), kPublished);
    EXPECT_EQ(parseCatalogueTime(u"2026-12-10T10:00:00+01:00"), kPublished);
    // An offset is folded into the moment, as in the +01:00 case above, while times without one,
    // bare dates, words and impossible months are refused.
    for (const char16_t *text : { u"", u"2026-12-10", u"2026-12-10T09:00:00", u"yesterday", u"2026-13-10T09:00:00Z" })
        EXPECT_FALSE(parseCatalogueTime(text).has_value()) << QString::fromUtf16(text).toStdString();
}

TEST(Rollout, AnEntrysStagingIsReadAndAnUnreadableValueLeavesItUnstaged)
{
    const auto entry = [](const char *children) {
        const QByteArray text = QByteArray("<catalogue><product name=\"Lumora\">") + children
            + "</product></catalogue>";
        // Wraps the children in a one-product catalogue and reads that product's entry.
        return readEntry(parseCatalogue(text).products.value(0));
    };
    const CatalogueEntry staged = entry("<Published>2026-12-10T09:00:00Z</Published><ROLLOUT>1,2,100</ROLLOUT>"
                                        "<rolloutPaused>2026-12-11T09:00:00Z</rolloutPaused><critical>True</critical>");
    EXPECT_EQ(staged.staging.published, kPublished);
    ASSERT_TRUE(staged.staging.rollout.has_value());
    EXPECT_EQ(staged.staging.rollout->dailyPercentages, (QList<double> { 1, 2, 100 }));
    EXPECT_EQ(staged.staging.rolloutPaused, afterDays(1));
    EXPECT_TRUE(staged.staging.critical);
    EXPECT_TRUE(staged.staging.problems.isEmpty());

    // Unreadable values leave their fields unset or false and are recorded as two problems, not
    // thrown.
    const CatalogueEntry spoiled = entry("<published>soon</published><rollout>1,2</rollout><critical>yes</critical>");
    EXPECT_FALSE(spoiled.staging.published.has_value());
    EXPECT_FALSE(spoiled.staging.rollout.has_value());
    EXPECT_FALSE(spoiled.staging.critical);
    EXPECT_EQ(spoiled.staging.problems.size(), 2);

    // An empty rollout element raises Error instead of being recorded.
    EXPECT_THROW(entry("<rollout></rollout>"), Error);
}
