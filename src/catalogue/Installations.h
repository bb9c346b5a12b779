#pragma once

#include "Evaluation.h"

#include <QString>

namespace kestrin {

class ProcessRunner;

// The file system path that a catalogue's shell-form path names: every backslash escape is
// removed ("/Applications/Text\ Tool.app" names "/Applications/Text Tool.app", "\\" is one
// backslash; a lone backslash at the very end stays), and trailing slashes are dropped.
QString pathFromShellPath(const QString &shellPath);

// The installations on this computer: the file system, and the bundle's version through
// GlobalMod::GetAppVersion with the given runner (the preferences tool on macOS).
class FileInstallationLookup : public InstallationLookup {
public:
    // `runner` must outlive the lookup.
    explicit FileInstallationLookup(const ProcessRunner &runner);

    bool exists(const QString &path) const override;
    QString appVersion(const QString &bundlePath) const override;
    // Follows a symbolic link at `path` itself, link by link (at most 32), to the item it names.
    QString resolvedPath(const QString &path) const override;

private:
    const ProcessRunner &m_runner;
};

} // namespace kestrin
