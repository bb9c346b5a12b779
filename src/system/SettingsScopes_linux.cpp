#include "SettingsScopes.h"

#include <QDir>

namespace kestrin {

QList<SettingsFile> settingsFiles(const QString &)
{
    return xdgSettingsFiles(
        qEnvironmentVariable("XDG_CONFIG_DIRS"), qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

} // namespace kestrin
