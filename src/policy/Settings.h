#pragma once

#include "SettingsScopes.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace kestrin {

// Every setting an administrator (or, where the administrator leaves it open, the user) can give
// Kestrin: one row each. The reader, the report of a bad value, `kestrin --policy` and README's
// table all come from this one list, so a new setting is one new row.
enum class SettingKind {
    Truth,           // true/false, yes/no, on/off, 1/0 (a property list's boolean)
    WholeNumber,     // between `least` and `most`
    ChannelName,     // empty or "release", else letters, digits and "-", at most 32
    Choice,          // one of `choices`, letter case ignored
    Address,         // an absolute address with one of `schemes`, or empty for none
    VersionPrefixes, // a dictionary: product code -> a version prefix of whole parts ("12", "12.1")
};

struct SettingRow {
    QString name;
    SettingKind kind = SettingKind::Truth;
    QVariant defaultValue;
    int least = 0;
    int most = 0;
    QStringList choices; // Choice: the values, the default among them
    QStringList schemes; // Address: the schemes accepted
    QString governs;     // which runs it steers, for the printout
    QString meaning;
};

const QList<SettingRow> &settingsTable();

enum class RolloutRing { Early, Normal, Late };

// One setting's value and where it came from.
struct SettingValue {
    QVariant value;      // bool, int, QString, QUrl, or a QVariantMap of QStrings
    QString source;      // the file (or profile) that decided it; empty: the built-in default
    bool forced = false; // decided by the system's scope: a person's choice cannot change it
};

// The settings in force for a run: every row of the table with a value.
class Policy {
public:
    Policy(); // every setting at its default

    const SettingValue &setting(const QString &name) const;
    void set(const QString &name, SettingValue value);

    bool automaticChecks() const;
    int checkIntervalHours() const;
    QString channel() const; // empty for the release channel
    int deferDays() const;
    bool deferCritical() const;
    RolloutRing rolloutRing() const;
    QMap<QString, QString> pinnedVersions() const; // product code -> version prefix
    QUrl catalogueMirror() const;                  // empty: the maker's host
    QUrl packageCache() const;                     // empty: none
    bool packageCacheOnly() const;

private:
    QMap<QString, SettingValue> m_values;
};

// The policy from `files`, the most authoritative first: the first file that names a setting
// decides it. A value that is not one of its setting's values is reported once
// ("App.CheckSettings Error (22): ...", naming the file) and the default holds. A system-scope
// file that is there but cannot be read decides every setting it could have named on its default
// (reported): the user's file must not win because the administrator's was damaged. An unreadable
// user file is reported and passed over.
Policy readPolicy(const QList<SettingsFile> &files);

// `kestrin --policy`: each setting, its value and where it came from, one per line; and as JSON.
QString policyText(const Policy &policy);
QByteArray policyJson(const Policy &policy);

// Whether `version` ("12.1.3") is allowed by `prefix` ("12", "12.1", "12.1.3"), part by part.
bool versionAllowedByPrefix(const QString &version, const QString &prefix);

} // namespace kestrin
