/*
 * AmIOnline asks a reachability probe about a host, by default reachabilityFlags and the build's
 * probe host. It turns the bits into Flags text and looks for "Reachable" in it. guarded supplies
 * false, or an empty string for Flags, in place of any failure.
 */
#include "Reachability.h"

#include "BuildSettings.h"
#include "ErrorReport.h"

namespace GlobalMod {

bool AmIOnline() noexcept
{
    return AmIOnline(&kestrin::reachabilityFlags);
}

bool AmIOnline(const kestrin::ReachabilityProbe &probe) noexcept
{
    return AmIOnline(probe, QString::fromLatin1(BuildSettings::probeHost));
}

bool AmIOnline(const kestrin::ReachabilityProbe &probe, const QString &host) noexcept
{
    return kestrin::guarded("GlobalMod.AmIOnline", false, [&] {
        QString text;
        // With no answer the text stays empty, so the result is false.
        if (const std::optional<quint64> flags = probe(host))
            text = Flags(*flags);
        return text.contains(QLatin1String("Reachable"), Qt::CaseInsensitive);
    });
}

QString Flags(quint64 value) noexcept
{
    return kestrin::guarded("GlobalMod.Flags", QString(), [&] {
        namespace F = kestrin::ReachabilityFlag;
        static const struct {
            quint64 bit;
            const char *name;
        } named[] = {
            { F::TransientConnection, "TransientConnection" },
            { F::Reachable, "Reachable" },
            { F::ConnectionRequired, "ConnectionRequired" },
            { F::ConnectionAutomatic, "ConnectionAutomatic" },
            { F::InterventionRequired, "InterventionRequired" },
            { F::IsLocalAddress, "IsLocalAddress" },
            { F::IsDirect, "IsDirect" },
        };
        const QString separator = QStringLiteral(", \r");
        QString text;
        for (const auto &flag : named) {
            if ((value & flag.bit) == 0)
                continue;
            if (!text.isEmpty())
                text += separator;
            text += QLatin1String(flag.name);
        }
        // The decimal value always ends the text. For example, 0x20002 gives "Reachable,
        // \rIsDirect, \r131074". A value of 0 gives "0", and 0x40, which has no name, gives "64".
        if (!text.isEmpty())
            text += separator;
        text += QString::number(value);
        return text;
    });
}

} // namespace GlobalMod
