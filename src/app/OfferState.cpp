/*
 * Keeps the per-user state the offer decision needs in three files of the state folder, and reads
 * and writes the user's settings file. applyPolicy is the entry point: it logs staging problems,
 * then factsFor gives each row a rollout place (from the secret, made only when some row is
 * staged) and a first-seen time, and choices supplies skipped versions and reminders to
 * decideOffers. Read failures are reported and count as empty. setReadOnly stops secret and
 * factsFor from writing. The settings functions locate files by the build's bundle identifier.
 */
#include "OfferState.h"

#include "BuildSettings.h"
#include "DebugPrint.h"
#include "ErrorReport.h"
#include "Place.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

namespace kestrin {

namespace {

// The size limit handed to readObject for first-seen.json and choices.json.
constexpr qint64 kMaxStateFile = 256 * 1024;
// first-seen.json grows by one entry per release met; the oldest go first beyond this.
constexpr qsizetype kMaxFirstSeen = 512;

void report(int number, const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.OfferState"), number, message));
}

// A missing file is not reported; the other two failures are logged, and in every case the caller
// gets read.object as the folder returned it.
QJsonObject readObject(const UserStateFolder &folder, const QString &name)
{
    const UserStateFolder::Object read = folder.readObject(name, kMaxStateFile);
    switch (read.status) {
    case UserStateFolder::Object::Status::Read:
    case UserStateFolder::Object::Status::Missing:
        break;
    case UserStateFolder::Object::Status::Unreadable:
        report(read.errorNumber, QStringLiteral("%1 cannot be read: %2").arg(name, read.error));
        break;
    case UserStateFolder::Object::Status::NotAnObject:
        report(EINVAL, QStringLiteral("%1 is no JSON object; it counts as empty").arg(name));
        break;
    }
    return read.object;
}

void writeObject(const UserStateFolder &folder, const QString &name, const QJsonObject &object)
{
    if (const QString error = folder.write(name, QJsonDocument(object).toJson(QJsonDocument::Compact)); !error.isEmpty())
        report(EIO, QStringLiteral("%1 cannot be written: %2").arg(name, error));
}

// The key of a release in first-seen.json: product code, blank, version, as in "KX 3.2.0".
QString releaseKey(const updateProduct &product)
{
    return product.productID + QLatin1Char(' ') + product.latestVersion;
}

QString isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace

OfferStateFiles::OfferStateFiles(UserStateFolder folder)
    : m_folder(std::move(folder))
{
}

QByteArray OfferStateFiles::secret()
{
    const QString name = QLatin1String(secretFileName);
    // A valid file holds 32 hex digits, usually with a newline that trimmed removes; fromHex must
    // give exactly 16 bytes.
    const UserStateFolder::Contents contents = m_folder.read(name, 1024);
    if (contents.status == UserStateFolder::Contents::Status::Read) {
        const QByteArray secret = QByteArray::fromHex(contents.bytes.trimmed());
        if (secret.size() == 16)
            return secret;
        report(EINVAL, QStringLiteral("%1 holds no 128-bit value; a new one is made").arg(name));
    } else if (contents.status == UserStateFolder::Contents::Status::Unreadable) {
        report(contents.errorNumber, QStringLiteral("%1 cannot be read: %2").arg(name, contents.error));
    }
    // In read-only mode the secret is empty, so places are computed from an empty key.
    if (m_readOnly)
        return {};
    QByteArray secret(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()), 4);
    // A failed write is reported but the new value is still returned, so this run uses it and the
    // next run makes another.
    if (const QString error = m_folder.write(name, secret.toHex() + '\n'); !error.isEmpty())
        report(EIO, QStringLiteral("%1 cannot be written: %2").arg(name, error));
    return secret;
}

QList<OfferFacts> OfferStateFiles::factsFor(const QList<ProductRow> &rows, const QDateTime &now)
{
    QList<OfferFacts> facts;
    facts.reserve(rows.size());
    // With no product among the rows, each row gets default facts and no file is read or written.
    if (std::none_of(rows.begin(), rows.end(), [](const ProductRow &row) { return row.product != nullptr; }))
        return QList<OfferFacts>(rows.size());

    // Made on first need: only a staged release asks where this installation stands.
    const bool staged = std::any_of(rows.begin(), rows.end(),
        [](const ProductRow &row) { return row.product && row.product->staging.rollout; });
    // Unstaged runs never read or create the secret file.
    const QByteArray key = staged ? secret() : QByteArray();
    const QString firstSeenName = QLatin1String(firstSeenFileName);
    QJsonObject root = readObject(m_folder, firstSeenName);
    QJsonObject seen = root.value(QStringLiteral("firstSeen")).toObject();
    bool changed = false;
    for (const ProductRow &row : rows) {
        OfferFacts fact;
        if (row.product) {
            const updateProduct &product = *row.product;
            if (staged)
                fact.place = installationPlace(key, product.productID, product.latestVersion);
            // Only an entry without "published" needs to know when this user met it.
            if (product.staging.published) {
                facts.append(fact);
                continue;
            }
            const QString release = releaseKey(product);
            // A missing or unparseable entry gives an invalid time, and `now` is recorded in its
            // place.
            QDateTime first = QDateTime::fromString(seen.value(release).toString(), Qt::ISODate);
            if (!first.isValid()) {
                first = now.toUTC();
                seen.insert(release, isoTime(first));
                changed = true;
            }
            fact.firstSeen = first;
        }
        facts.append(fact);
    }
    // A read-only run still returns first-seen times equal to `now`, but they are not kept.
    if (changed && !m_readOnly) {
        // isoTime writes UTC with "Z", so comparing the strings compares the times; with 513
        // entries the earliest one is removed, and a tie keeps the first found.
        while (seen.size() > kMaxFirstSeen) {
            auto oldest = seen.begin();
            for (auto it = seen.begin(); it != seen.end(); ++it)
                if (it.value().toString() < oldest.value().toString())
                    oldest = it;
            seen.erase(oldest);
        }
        root.insert(QStringLiteral("firstSeen"), seen);
        writeObject(m_folder, firstSeenName, root);
    }
    return facts;
}

UserChoices OfferStateFiles::choices() const
{
    UserChoices choices;
    const QJsonObject root = readObject(m_folder, QLatin1String(choicesFileName));
    const QJsonObject skipped = root.value(QStringLiteral("skipped")).toObject();
    // A value that is not a string becomes an empty version.
    for (auto it = skipped.begin(); it != skipped.end(); ++it)
        choices.skippedVersions.insert(it.key(), it.value().toString());
    const QJsonObject remind = root.value(QStringLiteral("remindAfter")).toObject();
    for (auto it = remind.begin(); it != remind.end(); ++it) {
        const QDateTime until = QDateTime::fromString(it.value().toString(), Qt::ISODate);
        // Reminders whose time cannot be parsed are dropped rather than kept as invalid.
        if (until.isValid())
            choices.remindAfter.insert(it.key(), until);
    }
    return choices;
}

QString OfferStateFiles::keepChoices(const UserChoices &choices) const
{
    QJsonObject skipped;
    for (auto it = choices.skippedVersions.begin(); it != choices.skippedVersions.end(); ++it)
        skipped.insert(it.key(), it.value());
    QJsonObject remind;
    for (auto it = choices.remindAfter.begin(); it != choices.remindAfter.end(); ++it)
        remind.insert(it.key(), isoTime(it.value()));
    const QJsonObject root { { QStringLiteral("skipped"), skipped }, { QStringLiteral("remindAfter"), remind } };
    // The whole file is replaced: choices absent from `choices` are gone afterwards. The result is
    // the write's error text.
    return m_folder.write(QLatin1String(choicesFileName), QJsonDocument(root).toJson(QJsonDocument::Compact));
}

OfferedRows applyPolicy(QList<ProductRow> &rows, const Policy &policy, OfferStateFiles &state,
    const QString &heldText, const QDateTime &now)
{
    for (const ProductRow &row : std::as_const(rows)) {
        if (!row.product)
            continue;
        for (const QString &problem : row.product->staging.problems)
            GlobalMod::DebugPrint(errorReport(
                QStringLiteral("frmMain.LoadXMLData"), EINVAL, QStringLiteral("%1: %2").arg(row.name, problem)));
    }
    // factsFor runs first and may write first-seen.json before choices.json is read.
    const QList<OfferFacts> facts = state.factsFor(rows, now);
    return decideOffers(rows, policy, state.choices(), facts, heldText, now);
}

Policy readRunPolicy()
{
    // The build's identifier names the preferences: the bundle's Info.plist names the same one,
    // and it is what an administrator's configuration profile is written for.
    return readPolicy(settingsFiles(QString::fromLatin1(BuildSettings::fallbackBundleId)));
}

SettingsFile userSettingsFile()
{
    const QList<SettingsFile> files = settingsFiles(QString::fromLatin1(BuildSettings::fallbackBundleId));
    // Searched from the last file back; the first one outside the system scope is returned.
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        if (!file->systemScope)
            return *file;
    }
    // An empty SettingsFile, which keepUserSettings refuses because its path is empty.
    return {};
}

QString keepUserSettings(const SettingsFile &file, const QVariantMap &values)
{
    if (file.path.isEmpty())
        return QStringLiteral("there is no settings file for this user");
    // QSettings writes the whole file anew through a temporary file beside it, under a lock.
    QSettings settings(file.path, file.format);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        settings.setValue(value.key(), value.value());
    // sync forces the write now, so status reports this write's outcome.
    settings.sync();
    switch (settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("%1 cannot be written").arg(file.path);
    case QSettings::FormatError:
        return QStringLiteral("%1 is not a settings file").arg(file.path);
    }
    // Reached only for a status the switch does not name.
    return QStringLiteral("%1 cannot be written").arg(file.path);
}

} // namespace kestrin
