// What the host tells a scheduled run: whether it has a graphical session, and where the settings
// of the system's scope and of the user's are.
#include "GraphicalSession.h"
#include "SettingsScopes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrin;

// Each case gives the Wayland display, the X display and a platform value. A session counts as
// graphical when either display is set, or when an entry of the semicolon-separated platform list
// needs no display (offscreen, minimal); options after a colon are ignored.
TEST(GraphicalSession, IsADisplayOrAQtPlatformThatNeedsNone)
{
    const struct {
        const char *wayland, *display, *platform;
        bool graphical;
    } cases[] = {
        { "", "", "", false },
        { "", ":0", "", true },
        { "wayland-0", "", "", true },
        { "", "", "offscreen", true },
        { "", "", "minimal:enable_fonts", true },
        { "", "", "xcb", false },
        { "", "", "wayland-egl", false },
        { "", "", "xcb;offscreen", true },
        { "", "", ";", false },
    };
    for (const auto &c : cases) {
        const QString missing = missingGraphicalSessionFrom(
            QLatin1String(c.wayland), QLatin1String(c.display), QLatin1String(c.platform));
        // An empty return means graphical; otherwise it is the reason text, which is checked in
        // full for the all-empty case below.
        EXPECT_EQ(missing.isEmpty(), c.graphical) << c.wayland << " | " << c.display << " | " << c.platform;
    }
    EXPECT_EQ(missingGraphicalSessionFrom({}, {}, {}),
        QStringLiteral("no graphical session: neither WAYLAND_DISPLAY nor DISPLAY is set"));
}

// xdgSettingsFiles takes the system folder list, the user's folder and the home folder. It returns
// /etc/xdg first and only once, then each absolute system folder without its trailing slash, then
// the user's folder, or home/.config when that is empty or relative.
TEST(SettingsScopes, TheAdministratorsFoldersComeFirstThenTheUsers)
{
    // Collects the paths and checks along the way that every entry uses the INI format.
    const auto paths = [](const QList<SettingsFile> &files) {
        QStringList list;
        for (const SettingsFile &file : files) {
            EXPECT_EQ(file.format, QSettings::IniFormat);
            list << file.path;
        }
        return list;
    };
    const QString name = QStringLiteral("/Orvala Software/Kestrin.conf");
    EXPECT_EQ(paths(xdgSettingsFiles({}, {}, QStringLiteral("/home/ann"))),
        (QStringList { QStringLiteral("/etc/xdg") + name, QStringLiteral("/home/ann/.config") + name }));
    EXPECT_EQ(paths(xdgSettingsFiles(QStringLiteral("/etc/xdg/xdg-site:relative::/etc/xdg/"),
                  QStringLiteral("/home/ann/cfg/"), QStringLiteral("/home/ann"))),
        (QStringList { QStringLiteral("/etc/xdg") + name, QStringLiteral("/etc/xdg/xdg-site") + name,
            QStringLiteral("/home/ann/cfg") + name }))
        << "relative folders are passed over; /etc/xdg once, and first";
    EXPECT_EQ(paths(xdgSettingsFiles(
                  QStringLiteral("/opt/site"), QStringLiteral("relative"), QStringLiteral("/home/ann"))),
        (QStringList { QStringLiteral("/etc/xdg") + name, QStringLiteral("/opt/site") + name,
            QStringLiteral("/home/ann/.config") + name }))
        << "the administrator's documented place always counts, before what the user's environment names";
}
