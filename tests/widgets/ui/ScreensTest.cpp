// Pictures of the main window for a person to look at: at the design size and at the minimum size,
// in the light and the dark appearance. Runs only when KESTRIN_SCREENSHOT_DIR names a folder (for
// instance under Xvfb with QT_QPA_PLATFORM=xcb, where it takes the pictures from the screen).
#include "AppStartup.h"
#include "TestSupport.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::test::Entry;
using kestrin::test::WindowHarness;

namespace {

// Each color set without a group applies to all color groups. Only ButtonText and WindowText are
// then given a separate Disabled color, so disabled labels and buttons differ from enabled ones
// while every other role looks the same when disabled.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Highlight, QColor(0x2f, 0x65, 0xca));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return dark;
}

// QTest::qWait processes events while it waits, so the window has been laid out and painted before
// the grab. On xcb the picture is taken from the screen by window id; on any other platform the
// widget renders itself.
QPixmap picture(QWidget &window)
{
    QTest::qWait(300);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return window.screen()->grabWindow(window.winId());
    return window.grab();
}

void takePictures(const QString &folder, const QString &appearance, bool partner)
{
    WindowHarness harness;
    // Each entry's path comes from its name, and its installed version is registered with the
    // harness before the entry goes into the catalogue. This lets each row compare an installed
    // version with newVersion, equal for Lumora Scanning and lower for the others.
    const auto entry = [&](const QString &name, const QString &installed, Entry e) {
        e.name = name;
        e.path = QStringLiteral("/Applications/%1.app").arg(name);
        harness.install(e.path, installed);
        return e;
    };
    const QString notes = QStringLiteral("https://notes.example.test/");
    QList<Entry> entries{
        entry(partner ? QStringLiteral("Skarvo Draw") : QStringLiteral("Lumora Photo"), QStringLiteral("4.1.0"),
              {.newVersion = QStringLiteral("4.2.0"), .releaseNotesURL = notes}),
        entry(QStringLiteral("Lumora Scanning"), QStringLiteral("2.3.1"),
              {.newVersion = QStringLiteral("2.3.1"), .releaseNotesURL = notes}),
        entry(QStringLiteral("Merrow Notes"), QStringLiteral("1.8.0"),
              {.newVersion = QStringLiteral("2.0.0"), .isFree = false, .releaseNotesURL = notes}),
        entry(QStringLiteral("Text Tool"), QStringLiteral("3.0.0"),
              {.newVersion = QStringLiteral("3.1.0"), .osMin = QStringLiteral("99"), .releaseNotesURL = notes}),
    };
    harness.catalogue.obtain(kestrin::test::catalogueXml(entries));
    frmMain &window = harness.make();
    window.OSVersionNumber = 13;
    window.lblVersion->setText(QStringLiteral("12.0.0"));
    // The window's fields are set before LoadXMLData, so anything it reads from them sees these
    // values.
    window.LoadXMLData(0);
    const QString edition = partner ? QStringLiteral("partner-") : QString();
    picture(window).save(folder + QStringLiteral("/%1default-%2.png").arg(edition, appearance));
    window.resize(700, 273);
    picture(window).save(folder + QStringLiteral("/%1minimum-%2.png").arg(edition, appearance));
}

} // namespace

TEST(Screens, MainWindowAtDesignAndMinimumSizeInBothAppearances)
{
    const QString folder = qEnvironmentVariable("KESTRIN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KESTRIN_SCREENSHOT_DIR to take the pictures";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The style is set before the palette is saved, so light is the palette in effect under
    // Fusion, and it is restored at the end.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = QApplication::palette();

    // QueryRowColours is called after each palette change and before that appearance's pictures,
    // once for light and again for dark.
    GlobalMod::QueryRowColours();
    takePictures(folder, QStringLiteral("light"), false);
    takePictures(folder, QStringLiteral("light"), true);

    QApplication::setPalette(darkPalette());
    GlobalMod::QueryRowColours();
    takePictures(folder, QStringLiteral("dark"), false);
    takePictures(folder, QStringLiteral("dark"), true);
    // Puts the light palette back, so code that runs later in the same process does not inherit
    // the dark one.
    QApplication::setPalette(light);
}
