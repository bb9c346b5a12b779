#include "Launcher.h"

#include "ErrorReport.h"
#include "ProcessRunner.h"

#include <QUrl>

namespace kestrin {

Launcher::Launcher(const ProcessRunner &runner, std::chrono::milliseconds openerBound)
    : m_runner(runner), m_openerBound(openerBound)
{
}

Launcher::~Launcher() = default;

QString browserAddress(const QString &url)
{
    // The catalogue supplies these addresses: anything but a web address (file:, javascript:, a
    // path, a text the opener would read as an option) must not reach the system's opener.
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return {};
    const QString scheme = parsed.scheme();
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        && scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return {};
    return QString::fromLatin1(parsed.toEncoded(QUrl::FullyEncoded));
}

bool Launcher::handOver(const QString &opener, const QString &target) const
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('-')))
        return false; // the opener would read that as an option
    // Started detached, an opener "succeeds" even when it then fails to hand the document over
    // (no such file, no application for it): its exit status is the only verdict there is.
    return m_runner.run(opener, {target}, m_openerBound).exitedWith(0);
}

bool Launcher::GotoURL(const QString &url) const
{
    return guarded("System.GotoURL", false, [&] {
        const QString address = browserAddress(url);
        if (address.isEmpty())
            throw Error(0, QStringLiteral("not a web address: ") + url);
        if (!openURL(address))
            throw Error(0, QStringLiteral("the browser could not be started for ") + address);
        return true;
    });
}

} // namespace kestrin
