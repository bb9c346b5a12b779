#pragma once

#include <QString>

#include <chrono>

namespace kestrin {

class ProcessRunner;

// How long opening a file or an application may take before it counts as failed. The system's
// opener returns as soon as the document has been handed over (open(1) once Launch Services has
// accepted it, which takes seconds at most even when the installer must start first), so the
// bound only guards against an opener that hangs.
inline constexpr std::chrono::seconds kOpenerBound{30};

// Hands files, addresses and applications to the system: the web browser, the application the
// system associates with a file (for an installer package, the system installer), and the start of
// another application. None of it waits for what it starts; opening a file or an application waits
// (at most `openerBound`) for the opener's own verdict, so a package the installer never got is
// not reported as opened. A test derives from it to record instead of start.
class Launcher {
public:
    explicit Launcher(const ProcessRunner &runner, std::chrono::milliseconds openerBound = kOpenerBound);
    virtual ~Launcher();
    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    // Opens `url` with the user's default handler (on Linux through xdg-open found on PATH; on
    // macOS through /usr/bin/open). No check of the scheme: callers that pass outside input use
    // GotoURL. Returns whether the handler was started.
    virtual bool openURL(const QString &url) const;

    // Opens the file with the application the system associates with its type, bringing it to the
    // front. Returns whether the opener exited with status 0 within the bound (on Linux xdg-open
    // found on PATH, on macOS /usr/bin/open).
    virtual bool openFile(const QString &path) const;

    // Starts the application bundle as a process of its own, with no arguments: on Linux the
    // executable <bundle>/Contents/MacOS/<bundle name without .app>; on macOS the bundle is opened
    // as an application, and True only when open(1) exits with status 0 within the bound. Returns
    // whether it was started.
    virtual bool startApplication(const QString &bundlePath) const;

    // The web browser for release notes and for updates handed to it: http and https addresses
    // only (scheme in any letter case). Any other address, a bare path or an option-like text is
    // refused with a "System.GotoURL Error (" report and False.
    bool GotoURL(const QString &url) const;

protected:
    const ProcessRunner &runner() const { return m_runner; }
    // Runs `opener` with the one argument `target` and waits for it, at most the bound: True when
    // it exited with status 0. A target the opener would read as an option is refused.
    bool handOver(const QString &opener, const QString &target) const;

private:
    const ProcessRunner &m_runner;
    std::chrono::milliseconds m_openerBound;
};

// The address GotoURL would hand to the browser, fully encoded; empty when it refuses the text.
QString browserAddress(const QString &url);

} // namespace kestrin
