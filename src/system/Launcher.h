#pragma once

#include <QString>

namespace kestrin {

class ProcessRunner;

// Hands files, addresses and applications to the system: the web browser, the application the
// system associates with a file (for an installer package, the system installer), and the start of
// another application. None of it waits for what it starts. A test derives from it to record
// instead of start.
class Launcher {
public:
    explicit Launcher(const ProcessRunner &runner);
    virtual ~Launcher();
    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    // Opens `url` with the user's default handler (on Linux through xdg-open found on PATH; on
    // macOS through /usr/bin/open). No check of the scheme: callers that pass outside input use
    // GotoURL. Returns whether the handler was started.
    virtual bool openURL(const QString &url) const;

    // Opens the file with the application the system associates with its type, bringing it to the
    // front. Returns whether that was started.
    virtual bool openFile(const QString &path) const;

    // Starts the application bundle as a process of its own, with no arguments: on Linux the
    // executable <bundle>/Contents/MacOS/<bundle name without .app>; on macOS the bundle is opened
    // as an application. Returns whether it was started.
    virtual bool startApplication(const QString &bundlePath) const;

    // The web browser for release notes and for updates handed to it: http and https addresses
    // only (scheme in any letter case). Any other address, a bare path or an option-like text is
    // refused with a "System.GotoURL Error (" report and False.
    bool GotoURL(const QString &url) const;

protected:
    const ProcessRunner &runner() const { return m_runner; }

private:
    const ProcessRunner &m_runner;
};

// The address GotoURL would hand to the browser, fully encoded; empty when it refuses the text.
QString browserAddress(const QString &url);

} // namespace kestrin
