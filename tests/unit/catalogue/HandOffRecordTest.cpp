// The record of packages handed to the installer: which hand-off a later run tells of as not
// completed, its sentence, and the file in the user's state folder that keeps a month of them.
#include "HandOffRecord.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// A fixed instant, so every age below is an exact number of seconds before it.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-12-13T18:00:00Z"), Qt::ISODate);

ProductRow installed(const char *name, const char *version)
{
    ProductRow row;
    row.name = QString::fromLatin1(name);
    row.installedVersion = QString::fromLatin1(version);
    return row;
}

// The hand-off time is kNow minus secondsAgo. told defaults to false, which is how a fresh record
// starts.
HandOff handOff(const char *name, const char *version, qint64 secondsAgo, bool told = false)
{
    return { QString::fromLatin1(name), QString::fromLatin1(version), kNow.addSecs(-secondsAgo), told };
}

} // namespace

// A hand-off is reported when its product's installed version is still below the handed version
// after at least ten minutes. Exactly 600 seconds counts, and 540 does not. Hand-offs that were
// told already, are older than kHandOffsKeptForSeconds, or belong to a product with no row are
// skipped. Of two that qualify, the later one wins: the one from 3600 seconds ago beats the one
// from 7200, since the second row's 3.2.0 is still below 3.3.0.
TEST(HandOffRecord, AnUpdateStillOlderAfterTenMinutesDidNotComplete)
{
    const QList<ProductRow> rows { installed("Lumora", "12.0.0"), installed("Corvid", "3.2.0") };
    const struct {
        const char *what;
        QList<HandOff> handOffs;
        const char *found; // the product, or null
    } table[] = {
        { "none handed over", {}, nullptr },
        { "still older after an hour", { handOff("Lumora", "12.1.0", 3600) }, "Lumora" },
        { "under ten minutes: the installer may still run", { handOff("Lumora", "12.1.0", 9 * 60) }, nullptr },
        { "exactly ten minutes", { handOff("Lumora", "12.1.0", 10 * 60) }, "Lumora" },
        { "the update arrived", { handOff("Corvid", "3.2.0", 3600) }, nullptr },
        { "told already", { handOff("Lumora", "12.1.0", 3600, true) }, nullptr },
        { "older than a month", { handOff("Lumora", "12.1.0", kHandOffsKeptForSeconds + 1) }, nullptr },
        { "a product no longer listed", { handOff("Skarvo", "5.0.0", 3600) }, nullptr },
        { "the latest of two", { handOff("Lumora", "12.1.0", 7200), handOff("Corvid", "3.3.0", 3600) }, "Corvid" },
    };
    for (const auto &entry : table) {
        // Names the case in any failure inside this loop iteration.
        SCOPED_TRACE(entry.what);
        const std::optional<HandOff> found = incompleteHandOff(entry.handOffs, rows, kNow);
        EXPECT_EQ(found ? found->name.toStdString() : std::string(), entry.found ? entry.found : "");
    }
}

TEST(HandOffRecord, TheSentenceNamesTheProductTheVersionAndTheDay)
{
    const HandOff lumora = handOff("Lumora", "12.1.0", 30 * 3600); // the 12th, in any time zone near UTC
    // [NAME], [VERSION] and [DATE] are filled in wherever they stand in the template. The date
    // gives day and month in the locale's own form, with no year, as the two expected sentences
    // show.
    EXPECT_EQ(incompleteText(lumora, QStringLiteral("The update of [NAME] to [VERSION] started on [DATE] did not complete."),
                  QLocale(QStringLiteral("en-GB"))),
        QStringLiteral("The update of Lumora to 12.1.0 started on 12 December did not complete."));
    EXPECT_EQ(incompleteText(lumora,
                  QStringLiteral("Die am [DATE] begonnene Aktualisierung von [NAME] auf [VERSION] wurde nicht abgeschlossen."),
                  QLocale(QStringLiteral("de-DE"))),
        QStringLiteral("Die am 12. Dezember begonnene Aktualisierung von Lumora auf 12.1.0 wurde nicht abgeschlossen."));
}

TEST(HandOffRecord, TheFileKeepsAMonthOneHandOffPerProductAndWhatWasTold)
{
    // The nested folder does not exist yet. read() gives an empty list for it, and the first
    // recordHandOff must create it for the later reads to find anything.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("share/Orvala Software/Kestrin"));
    const HandOffsFile file { UserStateFolder(folder) };
    EXPECT_TRUE(file.read().isEmpty());

    // This entry is sixty seconds past the kept span, so it is dropped. Of the two hand-offs for
    // the same product only the later one, 12.1.0 from an hour ago, survives. That leaves two
    // entries with this product first.
    file.recordHandOff(QStringLiteral("Skarvo"), QStringLiteral("5.0.0"), kNow.addSecs(-kHandOffsKeptForSeconds - 60));
    file.recordHandOff(QStringLiteral("Lumora"), QStringLiteral("12.0.5"), kNow.addSecs(-7200));
    file.recordHandOff(QStringLiteral("Lumora"), QStringLiteral("12.1.0"), kNow.addSecs(-3600));
    file.recordHandOff(QStringLiteral("Corvid"), QStringLiteral("3.2.0"), kNow);
    QList<HandOff> kept = file.read();
    ASSERT_EQ(kept.size(), 2) << "a month kept, the latest hand-off of each product";
    EXPECT_EQ(kept[0].name, QStringLiteral("Lumora"));
    EXPECT_EQ(kept[0].version, QStringLiteral("12.1.0"));
    EXPECT_EQ(kept[0].at, kNow.addSecs(-3600));
    EXPECT_FALSE(kept[0].told);

    // Only the entry passed in is marked. The second entry read back still shows told as false.
    file.markTold(kept[0], kNow);
    kept = file.read();
    EXPECT_TRUE(kept[0].told);
    EXPECT_FALSE(kept[1].told);

    // A damaged file counts as none, and the next hand-off replaces it.
    ASSERT_TRUE(test::writeFile(folder + QLatin1Char('/') + QLatin1String(HandOffsFile::fileName), "[1, 2"));
    // The damaged text reads as an empty list. Recording a new hand-off then writes a file holding
    // just that one.
    EXPECT_TRUE(file.read().isEmpty());
    file.recordHandOff(QStringLiteral("Lumora"), QStringLiteral("12.1.0"), kNow);
    EXPECT_EQ(file.read().size(), 1);
}
