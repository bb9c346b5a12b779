#include "UserAgent.h"

#include "BuildSettings.h"

#include <QString>
#include <QSysInfo>

namespace kestrin {

QByteArray userAgent()
{
    // A product token and a comment, as RFC 9110 puts them; nothing in the comment may close it
    // early or start a new header line.
    QByteArray platform = (QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion()
                           + QStringLiteral("; ") + QSysInfo::currentCpuArchitecture())
                              .toLatin1();
    for (char &c : platform) {
        if (c == '(' || c == ')' || c == '\\' || c < 0x20 || c > 0x7e)
            c = '_';
    }
    return QByteArray("Kestrin/") + BuildSettings::shortVersion + " (" + platform + ')';
}

} // namespace kestrin
