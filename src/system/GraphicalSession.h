#pragma once

#include <QString>

namespace kestrin {

// Why this process has no graphical session to show a window in; empty when it has one.
//   macOS  the login session has no access to the window server (a login over ssh); when the
//          system cannot be asked, the session counts as graphical
//   Linux  neither a Wayland nor an X display is named (WAYLAND_DISPLAY, DISPLAY), and no Qt
//          platform that needs neither was chosen (QT_QPA_PLATFORM, for example offscreen)
QString missingGraphicalSession();

// The Linux rule, from the values of WAYLAND_DISPLAY, DISPLAY and QT_QPA_PLATFORM.
QString missingGraphicalSessionFrom(
    const QString &waylandDisplay, const QString &display, const QString &qpaPlatform);

} // namespace kestrin
