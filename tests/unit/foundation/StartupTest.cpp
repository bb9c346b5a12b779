/*
 * Tests the startup pieces. applicationFolderFor and bundleFolderFor locate folders from the
 * executable's path, and titleWithoutDebug strips debug suffixes. usableBundleIdentifier falls
 * back to a built-in identifier, and rowColoursFrom picks the even and odd row colours. The last
 * test runs GlobalMod::AppStartup in the test program itself and compares each global with what Qt
 * reports.
 */
#include "TestSupport.h"
#include "AppIdentity.h"
#include "AppStartup.h"
#include "BuildSettings.h"
#include "Globals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace kestrin;

TEST(AppFolder, IsTheFolderThatHoldsTheBundle)
{
    const struct {
        const char *executable;
        const char *folder;
    } table[] = {
        {"/Some/Folder/Kestrin.app/Contents/MacOS/Kestrin", "/Some/Folder"},
        {"/Library/Application Support/Orvala Software/Kestrin.app/Contents/MacOS/Kestrin",
         "/Library/Application Support/Orvala Software"},
        {"/home/dev/kestrin/build/kestrin", "/home/dev/kestrin/build"}, // a build tree
        {"/x/Contents/MacOS/Kestrin", "/x/Contents/MacOS"},              // no .app around it
        {"/x/Kestrin.app/MacOS/Kestrin", "/x/Kestrin.app/MacOS"},
    };
    // The folder above Name.app/Contents/MacOS is used only when all three levels are present,
    // otherwise the executable's own folder is used, as the last two rows show.
    for (const auto &row : table)
        EXPECT_EQ(applicationFolderFor(QString::fromUtf8(row.executable)), QString::fromUtf8(row.folder)) << row.executable;
    EXPECT_EQ(bundleFolderFor(QStringLiteral("/Some/Folder/Kestrin.app/Contents/MacOS/Kestrin")),
              QStringLiteral("/Some/Folder/Kestrin.app"));
}

TEST(AppTitle, LosesEveryDebugSuffix)
{
    EXPECT_EQ(titleWithoutDebug(QStringLiteral("Kestrin.debug")), QStringLiteral("Kestrin"));
    EXPECT_EQ(titleWithoutDebug(QStringLiteral("Kestrin")), QStringLiteral("Kestrin"));
    // Suffixes are removed repeatedly and in any letter case, so .DEBUG.debug goes entirely.
    EXPECT_EQ(titleWithoutDebug(QStringLiteral("Kestrin.DEBUG.debug")), QStringLiteral("Kestrin"));
}

TEST(AppID, IsNeverEmptyAndAlwaysAPlainFolderName)
{
    const QString fallback = QString::fromLatin1(BuildSettings::fallbackBundleId);
    EXPECT_EQ(usableBundleIdentifier(QStringLiteral("com.orvala.kestrin.beta")), QStringLiteral("com.orvala.kestrin.beta"));
    // An empty value, a dot path, anything with a slash, or a value with blanks falls back.
    for (const QString &bad : {QString(), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("../../home"),
                               QStringLiteral("a/b"), QStringLiteral(" padded ")})
        EXPECT_EQ(usableBundleIdentifier(bad), fallback) << bad.toStdString();
}

TEST(RowColours, TakeTheSystemsPairOnlyWhenItGivesExactlyTwo)
{
    // With no system colours the defaults are white, 0xFFFFFF, and 0xF4F5F5.
    const RowColours defaults = rowColoursFrom({});
    EXPECT_EQ(defaults.even, 0xFFFFFFu);
    EXPECT_EQ(defaults.odd, 0xF4F5F5u);
    const RowColours pair = rowColoursFrom({QColor(0x10, 0x20, 0x30), QColor(0x40, 0x50, 0x60)});
    EXPECT_EQ(pair.even, 0x102030u);
    EXPECT_EQ(pair.odd, 0x405060u);
    // Three colours are not a pair, so the defaults stay.
    const RowColours three = rowColoursFrom({Qt::red, Qt::green, Qt::blue});
    EXPECT_EQ(three.even, 0xFFFFFFu);
}

TEST(AppStartup, FillsEveryGlobal)
{
    // The test program runs from the build tree, outside any bundle: its folder, no identifier of
    // its own (the fallback), its process name, and the platform palette's pair of row colours.
    GlobalMod::AppStartup();
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_EQ(GlobalMod::appFolder, QFileInfo(program).absolutePath());
    EXPECT_EQ(GlobalMod::appID, QString::fromLatin1(BuildSettings::fallbackBundleId));
    // The title is the process name, here that of the test binary.
    EXPECT_EQ(GlobalMod::appTitle, QStringLiteral("test_foundation"));
    const QPalette palette = QGuiApplication::palette();
    // rgb() puts alpha in its top byte, so the mask keeps only the 24-bit colour value the globals
    // hold.
    EXPECT_EQ(GlobalMod::rowColourEven, palette.color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFFu);
    EXPECT_EQ(GlobalMod::rowColourOdd, palette.color(QPalette::Active, QPalette::AlternateBase).rgb() & 0xFFFFFFu);
}
