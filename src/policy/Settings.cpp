/*
 * Reads settings files, the most authoritative first, into a Policy, checking each value against
 * its row of one static table. readPolicy asks givenIn whether a file names each undecided setting
 * and parsed whether the value is valid. A bad value is reported and its default recorded, and a
 * decided setting is never reopened by a later file. Policy keeps one SettingValue per name,
 * seeded with defaults, and its accessors convert the QVariant. policyText and policyJson print
 * the same table, and versionAllowedByPrefix checks a version against an administrator's pin.
 */
#include "Settings.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>
#include <optional>

namespace kestrin {

namespace {

// These texts fill each row's governs field and say which runs the setting steers.
const QString kScheduled = QStringLiteral("scheduled runs");
const QString kQuiet = QStringLiteral("quiet runs (-silent, --scheduled, --download)");
const QString kEvery = QStringLiteral("every run");
const QString kDownloads = QStringLiteral("downloads");

// Shared by the table row and Policy::pinnedVersions, so both look up the same key.
const QString kPinnedVersions = QStringLiteral("PinnedVersions");

// number is an errno code such as EINVAL or EACCES; every report carries the App.CheckSettings
// source.
void report(int number, const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.CheckSettings"), number, message));
}

// A value as the report shows it: a list as the file wrote it, cut short, on one line.
QString shown(const QVariant &value)
{
    // A string list is joined with commas, cut to 80 characters plus "...", and control characters
    // become spaces, so one report stays on one line.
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
    // An integer counts only as 0 or 1; 2 is no truth value.
    if (isInteger(value)) {
        const qlonglong number = value.toLongLong();
        if (number == 0 || number == 1)
            return number == 1;
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Text is trimmed and lowercased first, so " Yes" reads as true.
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
        // A ULongLong above most is refused before it is read as a signed number.
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(most))
            return std::nullopt;
    } else if (value.typeId() == QMetaType::Double) {
        const double real = value.toDouble();
        // A double must lie in range and have no fraction: 3.0 gives 3, 3.5 is refused. NaN fails
        // the comparison and is refused too.
        if (!(real >= least && real <= most) || real != double(qlonglong(real)))
            return std::nullopt;
        number = qlonglong(real);
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // "24 " parses after trimming; "24h" does not.
        number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Every accepted form meets this range check. CheckIntervalHours "0" is refused because its
    // least is 1.
    if (number < least || number > most)
        return std::nullopt;
    return int(number);
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

std::optional<QString> channelName(const QVariant &value)
{
    if (!isText(value))
        return std::nullopt;
    const QString name = value.toString().trimmed();
    // An empty name or "release" in any letter case becomes the empty string, which channel()
    // reads as the release channel.
    if (name.isEmpty() || name.compare(QLatin1String("release"), Qt::CaseInsensitive) == 0)
        return QString();
    // "beta-2" passes; "beta_2" and names over 32 characters do not.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9-]{1,32}$"));
    if (!allowed.match(name).hasMatch())
        return std::nullopt;
    return name;
}

std::optional<QString> choice(const QVariant &value, const QStringList &choices)
{
    if (!isText(value))
        return std::nullopt;
    const QString text = value.toString().trimmed();
    for (const QString &known : choices)
        if (known.compare(text, Qt::CaseInsensitive) == 0)
            return known;
    return std::nullopt;
}

std::optional<QUrl> address(const QVariant &value, const QStringList &schemes)
{
    if (!isText(value))
        return std::nullopt;
    const QString text = value.toString().trimmed();
    // Empty text is a valid value meaning no address, unlike text that fails to parse.
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    // A host and a listed scheme (compared in lower case) are required. Any user info, query or
    // fragment is refused.
    if (!url.isValid() || url.host().isEmpty() || !schemes.contains(url.scheme().toLower())
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

bool isVersionPrefix(const QString &prefix)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,2}$"));
    return form.match(prefix).hasMatch();
}

// One file's reading of a setting, or none when the file does not name it.
struct Given {
    QVariant value;
    bool named = false;
};

Given givenIn(const QSettings &scope, const SettingRow &row)
{
    if (row.kind != SettingKind::VersionPrefixes)
        return { scope.value(row.name), scope.contains(row.name) };
    // A property list holds a dictionary under the name; an INI file a group of that name.
    if (scope.contains(row.name))
        return { scope.value(row.name), true };
    // beginGroup and endGroup change the object, hence the const_cast. The group is closed before
    // returning, so the caller's scope is left as found.
    QSettings &writable = const_cast<QSettings &>(scope);
    writable.beginGroup(row.name);
    const QStringList codes = writable.childKeys();
    QVariantMap map;
    for (const QString &code : codes)
        map.insert(code, writable.value(code));
    writable.endGroup();
    // A group with no keys counts as not named, so a later file may still decide the pins.
    return { map, !codes.isEmpty() };
}

// The setting's value from what a file gave, or none when it is no value of the setting.
std::optional<QVariant> parsed(const SettingRow &row, const QVariant &given, const QString &path)
{
    switch (row.kind) {
    case SettingKind::Truth:
        if (const auto value = truthValue(given))
            return QVariant(*value);
        return std::nullopt;
    case SettingKind::WholeNumber:
        if (const auto value = wholeNumber(given, row.least, row.most))
            return QVariant(*value);
        return std::nullopt;
    case SettingKind::ChannelName:
        if (const auto value = channelName(given))
            return QVariant(*value);
        return std::nullopt;
    case SettingKind::Choice:
        if (const auto value = choice(given, row.choices))
            return QVariant(*value);
        return std::nullopt;
    case SettingKind::Address:
        if (const auto value = address(given, row.schemes))
            return QVariant(*value);
        return std::nullopt;
    case SettingKind::VersionPrefixes: {
        // Anything but a dictionary makes the whole setting invalid, and readPolicy reports it.
        if (given.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        // One bad pin spoils only itself: the others are the administrator's word as written.
        QVariantMap pins;
        const QVariantMap map = given.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QString prefix = it.value().toString().trimmed();
            // The key must be non-empty and the value text in prefix form. Bad entries are
            // reported and dropped one by one, and the result may be empty yet still valid.
            if (isText(it.value()) && isVersionPrefix(prefix) && !it.key().isEmpty()) {
                pins.insert(it.key(), prefix);
                continue;
            }
            report(EINVAL,
                QStringLiteral("%1 %2 = \"%3\" in %4 is no version prefix such as 12 or 12.1; that pin is "
                               "not used")
                    .arg(row.name, it.key(), shown(it.value()), path));
        }
        return QVariant(pins);
    }
    }
    // Reached only for a kind outside the enum.
    return std::nullopt;
}

QString invalidText(const SettingRow &row)
{
    switch (row.kind) {
    case SettingKind::Truth:
        return QStringLiteral("is neither true nor false");
    case SettingKind::WholeNumber:
        // For CheckIntervalHours this reads "is no whole number from 1 to 720".
        return QStringLiteral("is no whole number from %1 to %2").arg(row.least).arg(row.most);
    case SettingKind::ChannelName:
        return QStringLiteral("is no channel name (letters, digits and \"-\", at most 32)");
    case SettingKind::Choice:
        return QStringLiteral("is none of %1").arg(row.choices.join(QStringLiteral(", ")));
    case SettingKind::Address:
        return QStringLiteral("is no %1 address").arg(row.schemes.join(QStringLiteral(" or ")));
    case SettingKind::VersionPrefixes:
        return QStringLiteral("is no dictionary of product codes and version prefixes");
    }
    return {};
}

QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QVariantMap: {
        QStringList pins;
        const QVariantMap map = value.toMap();
        // Pins print as "code=prefix" pairs joined by ", ".
        for (auto it = map.begin(); it != map.end(); ++it)
            pins << it.key() + QLatin1Char('=') + it.value().toString();
        return pins.join(QStringLiteral(", "));
    }
    default:
        return value.toString();
    }
}

// Truth values, integers and pin maps keep their JSON types; addresses and texts go out as
// strings.
QJsonValue jsonValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::QVariantMap:
        return QJsonObject::fromVariantMap(value.toMap());
    default:
        return valueText(value);
    }
}

} // namespace

const QList<SettingRow> &settingsTable()
{
    // Each row lists, in SettingRow's field order, the name, kind, default, least, most, choices,
    // schemes, governs and meaning. RolloutRing's default "normal" is among its choices.
    static const QList<SettingRow> table {
        { QStringLiteral("AutomaticChecks"), SettingKind::Truth, true, 0, 0, {}, {}, kScheduled,
            QStringLiteral("whether the schedule's runs check at all; a person can always check") },
        { QStringLiteral("CheckIntervalHours"), SettingKind::WholeNumber, 24, 1, 720, {}, {}, kScheduled,
            QStringLiteral("hours after the last completed check before a scheduled run checks again") },
        { QStringLiteral("Channel"), SettingKind::ChannelName, QString(), 0, 0, {}, {}, kEvery,
            QStringLiteral("the catalogue followed: empty or \"release\", else Kestrin-<name>.xml beside it") },
        { QStringLiteral("DeferDays"), SettingKind::WholeNumber, 0, 0, 90, {}, {}, kQuiet,
            QStringLiteral("days after a release is published before quiet runs offer it") },
        { QStringLiteral("DeferCritical"), SettingKind::Truth, false, 0, 0, {}, {}, kQuiet,
            QStringLiteral("whether DeferDays holds back critical releases too") },
        { QStringLiteral("RolloutRing"), SettingKind::Choice, QStringLiteral("normal"), 0, 0,
            { QStringLiteral("early"), QStringLiteral("normal"), QStringLiteral("late") }, {}, kQuiet,
            QStringLiteral("early: first of every staged rollout; late: only once it reaches everybody") },
        { kPinnedVersions, SettingKind::VersionPrefixes, QVariantMap(), 0, 0, {}, {}, kEvery,
            QStringLiteral("product code -> version prefix (\"12\", \"12.1\"): releases outside it are held") },
        { QStringLiteral("CatalogueMirror"), SettingKind::Address, QUrl(), 0, 0, {}, { QStringLiteral("https") },
            kEvery, QStringLiteral("an https address serving a copy of the maker's catalogue folder") },
        { QStringLiteral("PackageCache"), SettingKind::Address, QUrl(), 0, 0, {},
            { QStringLiteral("http"), QStringLiteral("https") }, kDownloads,
            QStringLiteral("a caching proxy of the maker's download host, for packages with a sha256") },
        { QStringLiteral("PackageCacheOnly"), SettingKind::Truth, false, 0, 0, {}, {}, kDownloads,
            QStringLiteral("whether a package may only come from PackageCache, never from the maker") },
    };
    return table;
}

Policy::Policy()
{
    // Each row starts at its default with an empty source and not forced, so every table name has
    // a value.
    for (const SettingRow &row : settingsTable())
        m_values.insert(row.name, { row.defaultValue, {}, false });
}

const SettingValue &Policy::setting(const QString &name) const
{
    // An unknown name gets a shared empty value whose invalid QVariant converts to false, 0 or
    // empty.
    static const SettingValue none;
    const auto it = m_values.constFind(name);
    return it == m_values.constEnd() ? none : *it;
}

void Policy::set(const QString &name, SettingValue value)
{
    // insert replaces any value already held under that name.
    m_values.insert(name, std::move(value));
}

bool Policy::automaticChecks() const
{
    return setting(QStringLiteral("AutomaticChecks")).value.toBool();
}

int Policy::checkIntervalHours() const
{
    return setting(QStringLiteral("CheckIntervalHours")).value.toInt();
}

QString Policy::channel() const
{
    return setting(QStringLiteral("Channel")).value.toString();
}

int Policy::deferDays() const
{
    return setting(QStringLiteral("DeferDays")).value.toInt();
}

bool Policy::deferCritical() const
{
    return setting(QStringLiteral("DeferCritical")).value.toBool();
}

RolloutRing Policy::rolloutRing() const
{
    // Only the exact lowercase texts match; anything else, an invalid value included, falls back
    // to Normal.
    const QString ring = setting(QStringLiteral("RolloutRing")).value.toString();
    if (ring == QLatin1String("early"))
        return RolloutRing::Early;
    if (ring == QLatin1String("late"))
        return RolloutRing::Late;
    return RolloutRing::Normal;
}

QMap<QString, QString> Policy::pinnedVersions() const
{
    QMap<QString, QString> pins;
    // A value that is not a map converts to an empty map, so no pins apply.
    const QVariantMap map = setting(kPinnedVersions).value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        pins.insert(it.key(), it.value().toString());
    return pins;
}

QUrl Policy::catalogueMirror() const
{
    return setting(QStringLiteral("CatalogueMirror")).value.toUrl();
}

QUrl Policy::packageCache() const
{
    return setting(QStringLiteral("PackageCache")).value.toUrl();
}

bool Policy::packageCacheOnly() const
{
    return setting(QStringLiteral("PackageCacheOnly")).value.toBool();
}

Policy readPolicy(const QList<SettingsFile> &files)
{
    Policy policy;
    QStringList decided;
    // Recording the name is what stops later files from deciding the setting again.
    const auto decide = [&](const SettingRow &row, SettingValue value) {
        policy.set(row.name, std::move(value));
        decided << row.name;
    };
    for (const SettingsFile &file : files) {
        // Once every row is decided, the remaining files are not opened.
        if (decided.size() == settingsTable().size())
            break;
        const QSettings scope(file.path, file.format);
        if (scope.status() != QSettings::NoError) {
            const bool access = scope.status() == QSettings::AccessError;
            const QString what = access ? QStringLiteral(" cannot be read") : QStringLiteral(" is no settings file");
            // An unreadable system file decides every undecided setting as forced, sourced to that
            // path. The loop then ends, so no user file is ever read.
            if (file.systemScope) {
                // What the administrator wrote is unknown: the defaults, not the user, decide.
                report(access ? EACCES : EINVAL,
                    file.path + what + QStringLiteral("; every setting it does not let be read takes its default"));
                for (const SettingRow &row : settingsTable())
                    if (!decided.contains(row.name))
                        decide(row, { row.defaultValue, file.path, true });
                break;
            }
            // An unreadable user file is only reported; the next file may still decide.
            report(access ? EACCES : EINVAL, file.path + what + QStringLiteral("; its settings are passed over"));
            continue;
        }
        for (const SettingRow &row : settingsTable()) {
            if (decided.contains(row.name))
                continue;
            const Given given = givenIn(scope, row);
            // An unnamed setting stays open for the files after this one.
            if (!given.named)
                continue;
            // forced follows the file's scope, so only a system file's value locks the setting.
            if (const std::optional<QVariant> value = parsed(row, given.value, file.path)) {
                decide(row, { *value, file.path, file.systemScope });
                continue;
            }
            // An empty default such as Channel's is shown as "(none)".
            report(EINVAL,
                QStringLiteral("%1 = \"%2\" in %3 %4; the default %5 is used")
                    .arg(row.name, shown(given.value), file.path, invalidText(row),
                        valueText(row.defaultValue).isEmpty() ? QStringLiteral("(none)")
                                                              : valueText(row.defaultValue)));
            // Decided all the same: an administrator's slip must not hand the setting to the user.
            decide(row, { row.defaultValue, file.path, file.systemScope });
        }
    }
    return policy;
}

// One tab-separated line per row: name, value, source ("default" when empty) and " (forced)" when
// locked.
QString policyText(const Policy &policy)
{
    QString text;
    for (const SettingRow &row : settingsTable()) {
        const SettingValue &value = policy.setting(row.name);
        QString shownValue = valueText(value.value);
        if (shownValue.isEmpty())
            shownValue = QStringLiteral("(none)");
        text += QStringLiteral("%1\t%2\t%3%4\n")
                    .arg(row.name, shownValue, value.source.isEmpty() ? QStringLiteral("default") : value.source,
                        value.forced ? QStringLiteral(" (forced)") : QString());
    }
    return text;
}

QByteArray policyJson(const Policy &policy)
{
    QJsonObject object;
    for (const SettingRow &row : settingsTable()) {
        const SettingValue &value = policy.setting(row.name);
        // A default's source is JSON null rather than an empty string.
        object.insert(row.name,
            QJsonObject { { QStringLiteral("value"), jsonValue(value.value) },
                { QStringLiteral("source"), value.source.isEmpty() ? QJsonValue(QJsonValue::Null) : value.source },
                { QStringLiteral("forced"), value.forced }, { QStringLiteral("governs"), row.governs } });
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Parts are compared as numbers, so "12.01.5" fits "12.1". A version with fewer parts than the
// prefix is refused, as is a non-numeric part such as "1-beta" within the compared range. An empty
// prefix splits into one empty part that fails to parse, so it allows nothing.
bool versionAllowedByPrefix(const QString &version, const QString &prefix)
{
    const QStringList wanted = prefix.split(QLatin1Char('.'));
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    if (parts.size() < wanted.size())
        return false;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        bool wantedOk = false;
        bool partOk = false;
        const qlonglong expected = wanted[i].toLongLong(&wantedOk);
        const qlonglong actual = parts[i].toLongLong(&partOk);
        if (!wantedOk || !partOk || expected != actual)
            return false;
    }
    return true;
}

} // namespace kestrin
