// The notification a scheduled run posts instead of its window: which rows it tells of, whether it
// tells now or has told the same set within the day, its texts, and the record of sets told.
#include "TestSupport.h"
#include "UpdateNotice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// Builds a row with only a name, an offered version and a status, which defaults to
// UpdateAvailable.
ProductRow row(const char *name, const char *version, StatusKind status = StatusKind::UpdateAvailable)
{
    ProductRow made;
    made.name = QString::fromLatin1(name);
    made.availableVersion = QString::fromLatin1(version);
    made.status = status;
    return made;
}

// In order: the title template with an [APPS] slot, the word before the last name, the leftover
// phrase with a [COUNT] slot, and the action label.
const NoticeWords english { QStringLiteral("Updates are ready for [APPS]"), QStringLiteral("and"),
    QStringLiteral("and [COUNT] more"), QStringLiteral("Show") };
// The German title puts [APPS] mid-sentence, so the names fill the slot rather than being
// appended.
const NoticeWords german { QStringLiteral("Updates f\u00fcr [APPS] sind bereit"), QStringLiteral("und"),
    QStringLiteral("und [COUNT] weitere"), QStringLiteral("Anzeigen") };

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-12-13T18:00:00Z"), Qt::ISODate);

} // namespace

TEST(UpdateNotice, TheSameSetIsToldOncePerDay)
{
    const QList<ProductRow> set { row("Lumora", "12.1.0"), row("Corvid", "3.2.0") };
    // The key ignores row order but changes with a version, so a newer version counts as a new
    // set.
    const QString key = updateSetKey(set);
    EXPECT_EQ(key, updateSetKey({ row("Corvid", "3.2.0"), row("Lumora", "12.1.0") })) << "the order does not matter";
    // The window is half open: told one second short of kNoticeRepeatsAfterSeconds ago stays
    // quiet, while exactly that long ago notifies. A time in the future also notifies, so a clock
    // set back cannot silence a notice.
    const struct {
        const char *what;
        QList<ProductRow> offered;
        ToldSets told;
        NoticeVerdict verdict;
    } table[] = {
        { "nothing offered", {}, {}, NoticeVerdict::Nothing },
        { "never told", set, {}, NoticeVerdict::Notify },
        { "told an hour ago", set, { { key, kNow.addSecs(-3600) } }, NoticeVerdict::ToldLately },
        { "told just under a day ago", set, { { key, kNow.addSecs(-kNoticeRepeatsAfterSeconds + 1) } },
            NoticeVerdict::ToldLately },
        { "told a day ago", set, { { key, kNow.addSecs(-kNoticeRepeatsAfterSeconds) } }, NoticeVerdict::Notify },
        { "told in the future (a clock set back)", set, { { key, kNow.addSecs(3600) } }, NoticeVerdict::Notify },
        { "another set told", set, { { updateSetKey({ row("Lumora", "12.1.0") }), kNow } }, NoticeVerdict::Notify },
        { "a newer version is another set", { row("Lumora", "12.2.0"), row("Corvid", "3.2.0") }, { { key, kNow } },
            NoticeVerdict::Notify },
    };
    for (const auto &entry : table) {
        SCOPED_TRACE(entry.what);
        const NoticeDecision decision = decideNotice(entry.offered, entry.told, kNow);
        EXPECT_EQ(decision.verdict, entry.verdict);
        // With nothing offered no set is named, so the key is compared only otherwise.
        if (entry.verdict != NoticeVerdict::Nothing) {
            EXPECT_EQ(decision.set, updateSetKey(entry.offered));
        }
    }
}

TEST(UpdateNotice, TheTextsNameUpToThreeAppsAndHowManyMore)
{
    const QList<ProductRow> five { row("Lumora", "12.1.0"), row("Corvid", "3.2.0"), row("Bryn", "1.4"),
        row("Skarvo", "5.0"), row("Feldris", "2.0") };
    // Up to three names are joined with commas and the conjunction before the last. Past three,
    // the [COUNT] phrase takes the last place, so five rows give three names and 2 more. The body
    // adds each version.
    const struct {
        int count;
        const NoticeWords &words;
        const char *title;
        const char *body;
    } table[] = {
        { 1, english, "Updates are ready for Lumora", "Lumora 12.1.0" },
        { 2, english, "Updates are ready for Lumora and Corvid", "Lumora 12.1.0 and Corvid 3.2.0" },
        { 3, english, "Updates are ready for Lumora, Corvid and Bryn", "Lumora 12.1.0, Corvid 3.2.0 and Bryn 1.4" },
        { 4, english, "Updates are ready for Lumora, Corvid, Bryn and 1 more",
            "Lumora 12.1.0, Corvid 3.2.0, Bryn 1.4 and 1 more" },
        { 5, german, "Updates f\u00fcr Lumora, Corvid, Bryn und 2 weitere sind bereit",
            "Lumora 12.1.0, Corvid 3.2.0, Bryn 1.4 und 2 weitere" },
    };
    for (const auto &entry : table) {
        SCOPED_TRACE(entry.count);
        // mid(0, count) takes the first count of the five rows.
        const NoticeTexts texts = noticeTexts(five.mid(0, entry.count), entry.words);
        EXPECT_EQ(texts.title, QString::fromUtf8(entry.title));
        EXPECT_EQ(texts.body, QString::fromUtf8(entry.body));
        EXPECT_EQ(texts.action, entry.words.show);
    }
}

TEST(UpdateNotice, TheRecordKeepsTheSetsOfTheLastDayInTheUsersStateFolder)
{
    // A folder two levels below the temporary one that does not exist yet, as a new user's.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("share/Orvala Software/Kestrin"));
    const ToldSetsFile file { UserStateFolder(folder) };
    EXPECT_TRUE(file.read().isEmpty()) << "a new user has told nothing";

    // Sets older than a day drop out: old, at two days, goes; yesterday, a minute under a day,
    // stays.
    file.record(QStringLiteral("old"), kNow.addSecs(-2 * kNoticeRepeatsAfterSeconds));
    file.record(QStringLiteral("yesterday"), kNow.addSecs(-kNoticeRepeatsAfterSeconds + 60));
    file.record(QStringLiteral("now"), kNow);
    const ToldSets told = file.read();
    EXPECT_EQ(told.keys(), QStringList({ "now", "yesterday" })) << "a set told more than a day ago goes";
    EXPECT_EQ(told.value(QStringLiteral("now")), kNow);

    // A damaged file counts as nothing told, and the next record replaces it.
    ASSERT_TRUE(test::writeFile(folder + QLatin1Char('/') + QLatin1String(ToldSetsFile::fileName), "{\"told\": 5"));
    // The truncated JSON written above reads as nothing told.
    EXPECT_TRUE(file.read().isEmpty());
    // Recording over the damaged file replaces it, leaving only the new set.
    file.record(QStringLiteral("again"), kNow);
    EXPECT_EQ(file.read().keys(), QStringList({ "again" }));
}
