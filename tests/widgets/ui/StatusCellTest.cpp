/*
 * Checks the functions behind the main list's status column and the compiled-in pictures.
 * statusCellKind sorts a cell's text into a kind; returnActionFor turns that kind and the row's
 * product into what Return does; returnActionWords and rowReading turn the action into the words
 * read for a row. statusCellGeometry places the icons and click areas from the column width.
 * columnWidthsFor splits a list width over the four columns, and listWidthFor picks the narrowest
 * width that meets given needs. PictureStore loads a picture by name on first use and renders it
 * at a device pixel ratio.
 */
#include "Pictures.h"
#include "StatusCell.h"
#include "TestSupport.h"
#include "Texts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using kestrin::StatusCellKind;

// The cases show that only whole texts match, with letter case ignored: a trailing space is not
// trimmed, so "Update available " is Other. A text that merely starts with "Update", or the empty
// string, is Other too.
TEST(StatusCell, KindComesFromTheCellTextIgnoringLetterCase)
{
    const struct {
        QString text;
        StatusCellKind kind;
    } cases[] = {
        {QStringLiteral("Up-to-date"), StatusCellKind::UpToDate},
        {QStringLiteral("UP-TO-DATE"), StatusCellKind::UpToDate},
        {QStringLiteral("Update available"), StatusCellKind::Update},
        {QStringLiteral("update AVAILABLE"), StatusCellKind::Update},
        {QStringLiteral("Update available to buy"), StatusCellKind::Update},
        {QStringLiteral("Update requires macOS 10.13 or later"), StatusCellKind::Other},
        {QStringLiteral("Update available "), StatusCellKind::Other},
        {QString(), StatusCellKind::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kestrin::statusCellKind(c.text), c.kind) << c.text.toStdString();
}

TEST(StatusCell, ReturnDoesWhatTheUpdateButtonDoesElseOpensTheReleaseNotes)
{
    using kestrin::ReturnAction;
    // Builds a product from the three fields returnActionFor reads here: whether it is free, where
    // the update is, and the release notes address.
    const auto product = [](bool isFree, const char *url, const char *notes) {
        updateProduct p;
        p.isFree = isFree;
        p.updateURL = QString::fromLatin1(url);
        p.releaseNotesURL = QString::fromLatin1(notes);
        return p;
    };
    // A free product whose update URL ends in ".pkg" starts the update, and one that is not free
    // opens the shop page. A free product with any other URL opens the download page. A kind other
    // than Update opens the release notes when there are any, and does nothing when the notes are
    // empty.
    const struct {
        StatusCellKind kind;
        updateProduct product;
        ReturnAction action;
        const char *words;
    } cases[] = {
        {StatusCellKind::Update, product(true, "https://x.test/L.pkg", ""), ReturnAction::StartUpdate,
         "Return starts the update"},
        {StatusCellKind::Update, product(false, "https://x.test/L.pkg", "n"), ReturnAction::OpenShopPage,
         "Return opens the shop page"},
        {StatusCellKind::Update, product(true, "https://x.test/download", ""), ReturnAction::OpenDownloadPage,
         "Return opens the download page"},
        {StatusCellKind::UpToDate, product(true, "https://x.test/L.pkg", "n"), ReturnAction::OpenReleaseNotes,
         "Return opens the release notes"},
        {StatusCellKind::Other, product(true, "https://x.test/L.pkg", "n"), ReturnAction::OpenReleaseNotes,
         "Return opens the release notes"},
        {StatusCellKind::UpToDate, product(true, "https://x.test/L.pkg", ""), ReturnAction::Nothing, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kestrin::returnActionFor(c.kind, &c.product), c.action) << c.words;
        EXPECT_EQ(kestrin::returnActionWords(c.action), QString::fromLatin1(c.words));
    }
    // A row without a product does nothing, even when its kind is Update.
    EXPECT_EQ(kestrin::returnActionFor(StatusCellKind::Update, nullptr), ReturnAction::Nothing);
    // Said last in the row's one line; nothing is added where Return does nothing.
    const QStringList headings{QStringLiteral("Name"), QStringLiteral("Installed version"),
                               QStringLiteral("Available version"), QStringLiteral("Status")};
    const QStringList cells{QStringLiteral("Lumora"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0"),
                            QStringLiteral("Up-to-date")};
    // Each cell between the first and the last is prefixed by its heading, and the parts are
    // joined with ", ". The Nothing action adds no words at the end.
    EXPECT_EQ(kestrin::rowReading(cells, headings, ReturnAction::Nothing),
              QStringLiteral("Lumora, Installed version 1.0.0, Available version 1.0.0, Up-to-date"));
}

TEST(StatusCell, IconsAndClickAreasSitAtTheDesignedOffsets)
{
    // C = 300, I = 16, D = 20.
    const kestrin::StatusCellGeometry geometry = kestrin::statusCellGeometry(300, 16, 20);
    EXPECT_EQ(geometry.statusIconX, 300 - 16 - 20 - 16);
    EXPECT_EQ(geometry.infoIconX, 300 - 16 - 8);

    // Both areas exclude their left edge: the status icon takes 249 to 275 and the release notes
    // take 277 onward, so x = 276 belongs to neither.
    const struct {
        int x;
        bool statusIcon;
        bool releaseNotes;
    } clicks[] = {
        {0, false, false},     {248, false, false}, // exactly C - I - D - 16: neither
        {249, true, false},    {260, true, false},   {275, true, false},
        {276, false, false},                         // exactly C - I - 8: neither
        {277, false, true},    {299, false, true},
    };
    for (const auto &c : clicks) {
        EXPECT_EQ(geometry.inStatusIconArea(c.x), c.statusIcon) << c.x;
        EXPECT_EQ(geometry.inReleaseNotesArea(c.x), c.releaseNotes) << c.x;
    }
}

// Each of the first three columns gets a rounded fifth, and the status column takes whatever is
// left, so the four always add up to the width. For example, 0.2 * 776 = 155.2 gives 155, and 776
// - 3 * 155 = 311.
TEST(StatusCell, ColumnsShareTheWidthTwentyTwentyTwentyForty)
{
    const struct {
        int width;
        QList<int> widths;
    } cases[] = {
        {776, {155, 155, 155, 311}},
        {660, {132, 132, 132, 264}},
        {101, {20, 20, 20, 41}},
        {0, {0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kestrin::columnWidthsFor(c.width), c.widths) << c.width;
}

// A width is the narrowest only if every column meets its need at that width and at least one
// column falls short at one point less. The test checks both sides.
TEST(StatusCell, TheNarrowestListGivesEachColumnWhatItNeeds)
{
    const struct {
        QList<int> needed;
        int width;
    } cases[] = {
        {{0, 0, 0, 0}, 0},
        {{100, 0, 0, 0}, 498},    // 0.2 * 498 rounds to 100; at 497 the first column has 99
        {{0, 0, 0, 262}, 652},    // the status column is what the three fifths leave: 652 - 3 * 130
        {{132, 140, 80, 300}, 747}, // the status column decides: 140 needs 698, 300 needs 747
    };
    for (const auto &c : cases) {
        const int width = kestrin::listWidthFor(c.needed);
        EXPECT_EQ(width, c.width);
        const QList<int> widths = kestrin::columnWidthsFor(width);
        const QList<int> narrower = kestrin::columnWidthsFor(width - 1);
        // A width of 0 has no narrower width to compare with, so it counts as narrowest from the
        // start.
        bool shortOfOne = width == 0;
        for (int column = 0; column < 4; ++column) {
            EXPECT_GE(widths.at(column), c.needed.at(column)) << width;
            shortOfOne = shortOfOne || narrower.at(column) < c.needed.at(column);
        }
        EXPECT_TRUE(shortOfOne) << width << " is not the narrowest";
    }
}

// Names outside the compiled set give an empty size and a null pixmap rather than failing.
TEST(Pictures, TheSevenPicturesAreCompiledInAtTheirDesignedSizes)
{
    kestrin::PictureStore pictures;
    for (const QString &logo : {kestrin::PictureName::logo, kestrin::PictureName::logoDark,
                                kestrin::PictureName::partnerLogo, kestrin::PictureName::partnerLogoDark})
        EXPECT_EQ(pictures.naturalSize(logo), QSize(59, 32)) << logo.toStdString();
    for (const QString &icon : {kestrin::PictureName::download, kestrin::PictureName::ok, kestrin::PictureName::info})
        EXPECT_EQ(pictures.naturalSize(icon), QSize(16, 16)) << icon.toStdString();
    EXPECT_TRUE(pictures.naturalSize(QStringLiteral("nothing")).isEmpty());
    EXPECT_TRUE(pictures.pixmap(QStringLiteral("nothing"), 1.0).isNull());
}

// At ratio 2.0 the pixmap has twice the pixels in each direction but the same device-independent
// size. The sampled point therefore doubles, from (3, 8) to (6, 16), for the same colour.
TEST(Pictures, RenderedForTheDevicePixelRatio)
{
    kestrin::PictureStore pictures;
    const QPixmap normal = pictures.pixmap(kestrin::PictureName::download, 1.0);
    const QPixmap sharp = pictures.pixmap(kestrin::PictureName::download, 2.0);
    EXPECT_EQ(normal.size(), QSize(16, 16));
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 16));
    // The disc's blue at its left, on both.
    EXPECT_EQ(QColor(normal.toImage().pixel(3, 8)), QColor(0x1f6fd6));
    EXPECT_EQ(QColor(sharp.toImage().pixel(6, 16)), QColor(0x1f6fd6));
    // Drawn at another size, a logo fills that size.
    EXPECT_EQ(pictures.pixmap(kestrin::PictureName::logo, 2.0, QSize(118, 64)).size(), QSize(236, 128));
}

TEST(Pictures, LoadedOnFirstUseKeptAndRetriedAfterAFailure)
{
    QStringList asked;
    bool available = false;
    kestrin::PictureStore pictures([&](const QString &name) {
        asked << name;
        return available ? kestrin::PictureStore::compiledPicture(QStringLiteral("ok")) : QByteArray();
    });
    EXPECT_TRUE(asked.isEmpty());

    EXPECT_TRUE(pictures.naturalSize(QStringLiteral("ok")).isEmpty());
    EXPECT_TRUE(pictures.pixmap(QStringLiteral("ok"), 1.0).isNull());
    EXPECT_EQ(asked.size(), 2); // a failure is not remembered

    available = true;
    EXPECT_EQ(pictures.naturalSize(QStringLiteral("ok")), QSize(16, 16));
    EXPECT_FALSE(pictures.pixmap(QStringLiteral("ok"), 1.0).isNull());
    EXPECT_FALSE(pictures.pixmap(QStringLiteral("ok"), 2.0).isNull());
    EXPECT_EQ(asked.size(), 3); // loaded once, then kept

    // A document that is not SVG counts as a failure too.
    kestrin::PictureStore broken([](const QString &) { return QByteArray("<not svg"); });
    // Bytes that are not SVG are not kept, so a later call with the same name asks the loader
    // again.
    EXPECT_TRUE(broken.naturalSize(QStringLiteral("ok")).isEmpty());
}
