/*
 * These tests cover decideOffer and decideOffers: whether a product row's update is offered, from
 * when, and which holds keep it back. Helpers build a ProductRow for product LUM12, going from
 * 12.0.0 to 12.1.0, out of a Release. They also build a Policy from name and value pairs and join
 * the names of the holds with commas. OfferFacts gives when this user first saw the entry and the
 * installation's place in [0, 1), and installationPlace derives that place from a secret, a
 * product and a version. Each Offer gives heldBy and offeredFrom, plus quietOffer and personOffer
 * for a run that finds the update itself and for a person who asks.
 */
#include "Offer.h"
#include "Place.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrin;

namespace {

// Every "now" in these tests is afterDays from this one publication time.
const QDateTime kPublished = QDateTime::fromString(QStringLiteral("2026-12-10T09:00:00Z"), Qt::ISODate);

// Days are rounded to whole seconds, so 2.49 days is 215136 s after publication.
QDateTime afterDays(double days)
{
    return kPublished.addSecs(qint64(std::llround(days * 86400)));
}

// The defaults are a published, staged, unpaused, non-critical release with an update available,
// and rows override them with designated initializers. A null rollout means the release is not
// staged.
struct Release {
    std::optional<QDateTime> published = kPublished;
    const char *rollout = "1,2,5,10,20,50,100";
    std::optional<QDateTime> paused;
    bool critical = false;
    StatusKind status = StatusKind::UpdateAvailable;
};

ProductRow row(const Release &release)
{
    auto product = std::make_shared<updateProduct>();
    product->productID = QStringLiteral("LUM12");
    product->installedVersion = QStringLiteral("12.0.0");
    product->latestVersion = QStringLiteral("12.1.0");
    product->staging.published = release.published;
    // parseRollout runs only when a ramp is given, so a null rollout leaves staging.rollout as it
    // was constructed.
    if (release.rollout)
        product->staging.rollout = parseRollout(QString::fromLatin1(release.rollout));
    product->staging.rolloutPaused = release.paused;
    product->staging.critical = release.critical;
    ProductRow row;
    row.name = QStringLiteral("Lumora");
    row.status = release.status;
    row.product = product;
    return row;
}

Policy with(std::initializer_list<std::pair<const char *, QVariant>> settings)
{
    Policy policy;
    for (const auto &[name, value] : settings)
        policy.set(QLatin1String(name), { value, QStringLiteral("/etc/xdg/Orvala Software/Kestrin.conf"), true });
    return policy;
}

QString held(const Offer &offer)
{
    QStringList names;
    for (Hold hold : offer.heldBy)
        names << holdName(hold);
    return names.join(QLatin1Char(','));
}

} // namespace

// The phased ramp "1,2,5,10,20,50,100" puts an installation at place 0.035 (3.5 %) halfway
// through day 3: before then a quiet run holds it, from then on offers it.
TEST(Offer, AStagedReleaseReachesAnInstallationWhenTheShareExceedsItsPlace)
{
    // offeredFromDay is nullopt where no start time can be given. The rows just before and just
    // after day 2.5 check both sides of the place. A pause at day 2 comes before the place is
    // reached, so the release is held with no time. A pause at day 3 comes after, so the share had
    // already passed the place.
    const OfferFacts place { std::nullopt, 0.035 };
    const struct {
        const char *what;
        Release release;
        double day; // now, in days after publication
        const char *heldBy;
        std::optional<double> offeredFromDay;
    } table[] = {
        { "before publication", {}, -1.0, "rollout", 2.5 },
        { "on day 1", {}, 0.5, "rollout", 2.5 },
        { "just before its place", {}, 2.49, "rollout", 2.5 },
        { "just after its place", {}, 2.51, "", 2.5 },
        { "a week on", {}, 8.0, "", 2.5 },
        { "paused on day 2: held, with no time", { .paused = afterDays(2.0) }, 5.0, "paused", std::nullopt },
        { "paused after its place: offered", { .paused = afterDays(3.0) }, 5.0, "", 2.5 },
        { "critical ignores the ramp", { .critical = true }, 0.1, "", 0.0 },
        { "critical ignores the pause", { .paused = afterDays(0.0), .critical = true }, 0.1, "", 0.0 },
        { "not staged: at once", { .rollout = nullptr }, 0.0, "", 0.0 },
        { "no update, nothing to hold", { .status = StatusKind::UpToDate }, 0.0, "", std::nullopt },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        // No policy and no user choices, so only staging and status decide.
        const Offer offer = decideOffer(row(c.release), Policy(), {}, place, afterDays(c.day));
        EXPECT_EQ(held(offer), QLatin1String(c.heldBy));
        // A quiet run is offered the update exactly when there is one and nothing holds it.
        EXPECT_EQ(offer.quietOffer(), offer.update && QByteArray(c.heldBy).isEmpty());
        ASSERT_EQ(offer.offeredFrom.has_value(), c.offeredFromDay.has_value());
        if (c.offeredFromDay) {
            // offeredFrom is converted to days. The 1e-4 day tolerance, about 8.6 s, absorbs the
            // rounding in afterDays.
            EXPECT_NEAR(kPublished.secsTo(*offer.offeredFrom) / 86400.0, *c.offeredFromDay, 1e-4);
        }
        EXPECT_EQ(offer.personOffer(), c.release.status == StatusKind::UpdateAvailable)
            << "a person who asks gets it, whatever the staging";
    }
}

TEST(Offer, AnEntryWithoutPublishedIsStagedFromWhenThisUserFirstSawIt)
{
    const QDateTime seen = afterDays(10);
    const OfferFacts facts { seen, 0.035 };
    // With no publication time, the ramp counts from the day it was first seen, day 10. Place
    // 0.035 then comes at day 12.5, so at day 11 the update is held and offered from 2.5 days
    // after seen.
    const Offer early = decideOffer(row({ .published = std::nullopt }), Policy(), {}, facts, afterDays(11));
    EXPECT_EQ(held(early), QStringLiteral("rollout"));
    EXPECT_NEAR(seen.secsTo(*early.offeredFrom) / 86400.0, 2.5, 1e-4);
}

// With place 0.5, "early" offers at publication whatever the place. "normal" offers between day
// 5.99 and day 6.01. "late" offers from day 7, and its offeredFrom is day 7 even when asked on day
// 1.
TEST(Offer, TheRingsPutAnInstallationFirstOrLast)
{
    const OfferFacts middle { std::nullopt, 0.5 };
    const auto offerAt = [&](const char *ring, double day) {
        return decideOffer(row({}), with({ { "RolloutRing", QString::fromLatin1(ring) } }), {}, middle, afterDays(day));
    };
    EXPECT_TRUE(offerAt("early", 0.001).quietOffer());
    EXPECT_EQ(*offerAt("early", 0.001).offeredFrom, kPublished);
    EXPECT_FALSE(offerAt("normal", 5.99).quietOffer());
    EXPECT_TRUE(offerAt("normal", 6.01).quietOffer());
    EXPECT_FALSE(offerAt("late", 6.99).quietOffer());
    EXPECT_TRUE(offerAt("late", 7.0).quietOffer());
    EXPECT_EQ(*offerAt("late", 1.0).offeredFrom, afterDays(7));
}

// DeferDays 7 holds the update until 7 days after publication, while a person may still have it.
// Critical releases are spared unless DeferCritical is set.
TEST(Offer, DeferralCountsFromPublicationAndSparesCriticalUnlessTold)
{
    const OfferFacts first { std::nullopt, 0.0 };
    const Release unstaged { .rollout = nullptr };
    const Release critical { .rollout = nullptr, .critical = true };
    const Policy week = with({ { "DeferDays", 7 } });
    const Policy weekAll = with({ { "DeferDays", 7 }, { "DeferCritical", true } });

    const Offer deferred = decideOffer(row(unstaged), week, {}, first, afterDays(6.9));
    EXPECT_EQ(held(deferred), QStringLiteral("deferred"));
    EXPECT_EQ(*deferred.offeredFrom, afterDays(7));
    EXPECT_TRUE(deferred.personOffer());
    EXPECT_TRUE(decideOffer(row(unstaged), week, {}, first, afterDays(7)).quietOffer());
    EXPECT_TRUE(decideOffer(row(critical), week, {}, first, afterDays(1)).quietOffer());
    EXPECT_EQ(held(decideOffer(row(critical), weekAll, {}, first, afterDays(1))), QStringLiteral("deferred"));

    // Staged and deferred: offered when both allow it.
    const Offer both = decideOffer(row({}), week, {}, { std::nullopt, 0.5 }, afterDays(5.5));
    EXPECT_EQ(held(both), QStringLiteral("rollout,deferred"));
    EXPECT_EQ(*both.offeredFrom, afterDays(7));
}

// A pin whose prefix covers 12.1.0 ("12", "12.1", "12.1.0") leaves the update offered. "12.0" and
// "13" hold it from a person and from a quiet run alike, critical or not, even 30 days on.
TEST(Offer, APinHoldsEveryRunAndNothingLiftsIt)
{
    const QDateTime later = afterDays(30);
    const struct {
        const char *prefix;
        bool pinned;
    } table[] = { { "12", false }, { "12.1", false }, { "12.1.0", false }, { "12.0", true }, { "13", true } };
    for (const auto &c : table) {
        const Policy pins = with({ { "PinnedVersions",
            QVariantMap { { QStringLiteral("LUM12"), QString::fromLatin1(c.prefix) } } } });
        for (bool critical : { false, true }) {
            const Offer offer = decideOffer(row({ .critical = critical }), pins, {}, {}, later);
            EXPECT_EQ(offer.pinned, c.pinned) << c.prefix;
            EXPECT_EQ(offer.personOffer(), !c.pinned) << c.prefix;
            EXPECT_EQ(offer.quietOffer(), !c.pinned) << c.prefix;
        }
    }
    // A pinned row's status says so, in every run; other products are untouched.
    QList<ProductRow> rows { row({}) };
    const Policy other = with({ { "PinnedVersions", QVariantMap { { QStringLiteral("CRV"), QStringLiteral("1") } } } });
    const Policy mine = with({ { "PinnedVersions", QVariantMap { { QStringLiteral("LUM12"), QStringLiteral("12.0") } } } });
    // A pin on another product leaves this row offered and its status unchanged.
    EXPECT_TRUE(decideOffers(rows, other, {}, {}, QStringLiteral("Held"), later).anyPersonOffer);
    const OfferedRows offered = decideOffers(rows, mine, {}, {}, QStringLiteral("Held"), later);
    EXPECT_FALSE(offered.anyPersonOffer);
    EXPECT_FALSE(offered.anyQuietOffer);
    // decideOffers rewrites a pinned row in place: HeldByAdministrator as the status and the
    // passed text as statusText.
    EXPECT_EQ(rows[0].status, StatusKind::HeldByAdministrator);
    EXPECT_EQ(rows[0].statusText, QStringLiteral("Held"));
}

TEST(Offer, TheRowsOfferedAreThoseWithAnUpdateTheAskerMayHave)
{
    const auto named = [](const char *name, Release release) {
        ProductRow made = row(release);
        made.name = QLatin1String(name);
        return made;
    };
    // Lumora is unstaged and available. Corvid is up to date. Bryn is an unstaged update to buy.
    // Skarvo needs a newer OS. Staged is published at day 10, so at day 0.5 the ramp holds it.
    QList<ProductRow> rows { named("Lumora", { .rollout = nullptr }), named("Corvid", { .status = StatusKind::UpToDate }),
        named("Bryn", { .rollout = nullptr, .status = StatusKind::UpdateToBuy }),
        named("Skarvo", { .status = StatusKind::RequiresNewerOS }), named("Staged", { .published = afterDays(10) }) };
    const OfferedRows offered = decideOffers(rows, Policy(), {}, {}, QStringLiteral("Held"), afterDays(0.5));
    const auto names = [](const QList<ProductRow> &list) {
        QStringList result;
        for (const ProductRow &each : list)
            result << each.name;
        return result.join(QLatin1Char(','));
    };
    // With true, only the rows offered with no hold are listed. With false, Staged is added, which
    // is held by its rollout but may still go to a person who asks. Corvid and Skarvo appear in
    // neither list.
    EXPECT_EQ(names(rowsOffered(rows, offered, true)), QStringLiteral("Lumora,Bryn"));
    EXPECT_EQ(names(rowsOffered(rows, offered, false)), QStringLiteral("Lumora,Bryn,Staged"));
}

TEST(Offer, APersonsSkipHoldsThatVersionAndAReminderADay)
{
    const QDateTime now = afterDays(30);
    UserChoices skipped;
    skipped.skippedVersions.insert(QStringLiteral("LUM12"), QStringLiteral("12.1.0"));
    // Skipping 12.1.0 holds it with no offeredFrom. A critical release ignores the skip, and a
    // skip of 12.0.5 does not hold 12.1.0.
    EXPECT_EQ(held(decideOffer(row({}), Policy(), skipped, {}, now)), QStringLiteral("skipped"));
    EXPECT_FALSE(decideOffer(row({}), Policy(), skipped, {}, now).offeredFrom.has_value());
    EXPECT_TRUE(decideOffer(row({ .critical = true }), Policy(), skipped, {}, now).quietOffer())
        << "a critical release cannot be skipped";
    UserChoices older;
    older.skippedVersions.insert(QStringLiteral("LUM12"), QStringLiteral("12.0.5"));
    EXPECT_TRUE(decideOffer(row({}), Policy(), older, {}, now).quietOffer()) << "a newer version lifts a skip";

    UserChoices reminded;
    // A reminder set a day ahead holds even a critical release until then, with that time as
    // offeredFrom. At that moment it is offered again.
    reminded.remindAfter.insert(QStringLiteral("LUM12"), now.addDays(1));
    for (bool critical : { false, true }) {
        const Offer offer = decideOffer(row({ .critical = critical }), Policy(), reminded, {}, now);
        EXPECT_EQ(held(offer), QStringLiteral("reminder"));
        EXPECT_EQ(*offer.offeredFrom, now.addDays(1));
    }
    EXPECT_TRUE(decideOffer(row({}), Policy(), reminded, {}, now.addDays(1)).quietOffer());
}

TEST(Offer, AnInstallationsPlaceIsUniformAndNewForEachRelease)
{
    // 20000 random secrets in 10 bins: each bin within 5 standard deviations of 2000.
    constexpr int kSecrets = 20000;
    int bins[10] = {};
    int sameInBothReleases = 0;
    for (int i = 0; i < kSecrets; ++i) {
        QByteArray secret(16, Qt::Uninitialized);
        // Four 32-bit random words fill the 16 bytes of the secret.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(secret.data()), 4);
        const double place = installationPlace(secret, QStringLiteral("LUM12"), QStringLiteral("12.1.0"));
        ASSERT_GE(place, 0.0);
        ASSERT_LT(place, 1.0);
        // A place is at least 0 and below 1, so place * 10 gives a bin from 0 to 9.
        ++bins[int(place * 10)];
        const double next = installationPlace(secret, QStringLiteral("LUM12"), QStringLiteral("12.2.0"));
        if (int(place * 10) == int(next * 10))
            ++sameInBothReleases;
    }
    // For a binomial count the deviation is sqrt(20000 * 0.1 * 0.9), about 42.4, so each bin may
    // be about 212 away from 2000.
    const double deviation = std::sqrt(kSecrets * 0.1 * 0.9);
    for (int bin : bins)
        EXPECT_NEAR(bin, kSecrets / 10, 5 * deviation);
    // Independent places share a tenth one time in ten, not always.
    EXPECT_NEAR(sameInBothReleases, kSecrets / 10, 5 * deviation);
    // A fixed secret must give the same place for the same product and version every time.
    const QByteArray secret(16, 'k');
    EXPECT_EQ(installationPlace(secret, QStringLiteral("LUM12"), QStringLiteral("12.1.0")),
        installationPlace(secret, QStringLiteral("LUM12"), QStringLiteral("12.1.0")));
    // "LUM1" with "2.1.0" and "LUM12" with ".1.0" both run together as "LUM12.1.0". Different
    // places show that product and version are kept apart when the place is derived.
    EXPECT_NE(installationPlace(secret, QStringLiteral("LUM1"), QStringLiteral("2.1.0")),
        installationPlace(secret, QStringLiteral("LUM12"), QStringLiteral(".1.0")));
}
