#include "CheckSchedule.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QStringList>

#include <cerrno>
#include <functional>

namespace kestrin {

namespace {

const QString kAutomaticChecks = QStringLiteral("AutomaticChecks");
const QString kCheckIntervalHours = QStringLiteral("CheckIntervalHours");

void report(int number, const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.CheckSettings"), number, message));
}

// A value as the report shows it: a list as the file wrote it, cut short, on one line.
QString shown(const QVariant &value)
{
    QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                            : value.toString();
    if (text.size() > 80)
        text = text.left(80) + QStringLiteral("...");
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A property list gives a truth value, an INI file a text.
std::optional<bool> truthValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isInteger(value)) {
        const qlonglong number = value.toLongLong();
        if (number == 0 || number == 1)
            return number == 1;
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed().toLower();
    for (const char *yes : { "true", "yes", "on", "1" })
        if (text == QLatin1String(yes))
            return true;
    for (const char *no : { "false", "no", "off", "0" })
        if (text == QLatin1String(no))
            return false;
    return std::nullopt;
}

std::optional<int> wholeNumber(const QVariant &value, int least, int most)
{
    qlonglong number = 0;
    if (isInteger(value)) {
        number = value.toLongLong();
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(most))
            return std::nullopt;
    } else if (value.typeId() == QMetaType::Double) {
        const double real = value.toDouble();
        if (!(real >= least && real <= most) || real != double(qlonglong(real)))
            return std::nullopt;
        number = qlonglong(real);
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (number < least || number > most)
        return std::nullopt;
    return int(number);
}

// One setting: the first file that names it decides. A valid value is kept with the file it came
// from; an invalid one is reported and leaves the default.
template <typename T> struct Setting {
    const QString &key;
    std::function<std::optional<T>(const QVariant &)> parse;
    QString invalid; // what an invalid value is said to be
    QString defaultText;
    T &value;
    QString &source;
    bool decided = false;

    void readFrom(const QSettings &scope, const QString &path)
    {
        if (decided || !scope.contains(key))
            return;
        decided = true;
        const QVariant given = scope.value(key);
        if (const std::optional<T> parsed = parse(given)) {
            value = *parsed;
            source = path;
            return;
        }
        report(EINVAL,
            QStringLiteral("%1 = \"%2\" in %3 %4; the default %5 is used")
                .arg(key, shown(given), path, invalid, defaultText));
    }
};

QString age(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CheckSettings readCheckSettings(const QList<SettingsFile> &files)
{
    CheckSettings settings;
    Setting<bool> automatic { kAutomaticChecks, truthValue, QStringLiteral("is neither true nor false"),
        QStringLiteral("true"), settings.automaticChecks, settings.automaticChecksSource };
    Setting<int> interval { kCheckIntervalHours,
        [](const QVariant &value) {
            return wholeNumber(value, CheckSettings::minIntervalHours, CheckSettings::maxIntervalHours);
        },
        QStringLiteral("is no whole number of hours from %1 to %2")
            .arg(CheckSettings::minIntervalHours)
            .arg(CheckSettings::maxIntervalHours),
        QString::number(CheckSettings::defaultIntervalHours), settings.checkIntervalHours,
        settings.checkIntervalSource };
    for (const SettingsFile &file : files) {
        if (automatic.decided && interval.decided)
            break;
        const QSettings scope(file.path, file.format);
        if (scope.status() != QSettings::NoError) {
            const bool access = scope.status() == QSettings::AccessError;
            report(access ? EACCES : EINVAL,
                file.path
                    + (access ? QStringLiteral(" cannot be read") : QStringLiteral(" is no settings file"))
                    + QStringLiteral("; its settings are passed over"));
            continue;
        }
        automatic.readFrom(scope, file.path);
        interval.readFrom(scope, file.path);
    }
    return settings;
}

ScheduledDecision decideScheduledCheck(
    const CheckSettings &settings, const std::optional<QDateTime> &lastCompletedCheck, const QDateTime &now)
{
    if (!settings.automaticChecks)
        return { ScheduledVerdict::TurnedOff,
            QStringLiteral("Scheduled check skipped: automatic checks are turned off (AutomaticChecks in %1)")
                .arg(settings.automaticChecksSource) };
    if (lastCompletedCheck && *lastCompletedCheck <= now) {
        const qint64 since = lastCompletedCheck->secsTo(now);
        if (since < qint64(settings.checkIntervalHours) * 3600) {
            const QString source = settings.checkIntervalSource.isEmpty()
                ? QStringLiteral("the default")
                : QStringLiteral("CheckIntervalHours in ") + settings.checkIntervalSource;
            return { ScheduledVerdict::NotDue,
                QStringLiteral("Scheduled check skipped: the last check completed %1 ago (%2), within the "
                               "interval of %3 h (%4)")
                    .arg(age(since), lastCompletedCheck->toUTC().toString(Qt::ISODate))
                    .arg(settings.checkIntervalHours)
                    .arg(source) };
        }
    }
    return { ScheduledVerdict::Check, {} };
}

QDateTime systemClock()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace kestrin
