#include "GraphicalSession.h"

#include <QStringList>

namespace kestrin {

QString missingGraphicalSessionFrom(
    const QString &waylandDisplay, const QString &display, const QString &qpaPlatform)
{
    if (!waylandDisplay.isEmpty() || !display.isEmpty())
        return {};
    // QT_QPA_PLATFORM is a list of platforms to try ("xcb;offscreen"), each with options after ':'.
    for (const QString &choice : qpaPlatform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString platform = choice.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!platform.isEmpty() && platform != QLatin1String("xcb")
            && !platform.startsWith(QLatin1String("wayland")))
            return {};
    }
    return QStringLiteral("no graphical session: neither WAYLAND_DISPLAY nor DISPLAY is set");
}

} // namespace kestrin
