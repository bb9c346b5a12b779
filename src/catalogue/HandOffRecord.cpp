/*
 * Keeps a small JSON file in the user's state folder that records when each product was handed off
 * for updating, and at which version. A later run can then tell the user about a hand-off that did
 * not complete. recordHandOff and markTold each read the whole file, change the list and write it
 * back through write, which also drops entries older than kHandOffsKeptForSeconds.
 * incompleteHandOff checks the list against the evaluated rows, and incompleteText fills the
 * message for the one it finds. Read failures are logged and count as an empty list.
 */
#include "HandOffRecord.h"

#include "DebugPrint.h"
#include "ErrorReport.h"
#include "Versions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>

namespace kestrin {

namespace {

// A few products, a few lines each; a file much larger is not ours.
constexpr qint64 kMaxSize = 64 * 1024;

void report(int number, const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.HandOffs"), number, message));
}

// secsTo is positive when the hand-off lies before now.
bool tooOld(const HandOff &handOff, const QDateTime &now)
{
    return handOff.at.secsTo(now) > kHandOffsKeptForSeconds;
}

} // namespace

std::optional<HandOff> incompleteHandOff(const QList<HandOff> &handOffs, const QList<ProductRow> &rows,
    const QDateTime &now)
{
    std::optional<HandOff> found;
    for (const HandOff &handOff : handOffs) {
        const qint64 since = handOff.at.secsTo(now);
        // Skips hand-offs already told, hand-offs too recent to have settled, and hand-offs past
        // the keeping time.
        if (handOff.told || since < kHandOffSettlesAfterSeconds || since > kHandOffsKeptForSeconds)
            continue;
        for (const ProductRow &row : rows) {
            // Incomplete means a row with exactly the same name whose installed version is still
            // below the handed-off version.
            if (row.name != handOff.name || GlobalMod::CompareVersionNumbers(row.installedVersion, handOff.version) >= 0)
                continue;
            // The newest qualifying hand-off wins. A second matching row for the same hand-off
            // just assigns it again.
            if (!found || handOff.at > found->at)
                found = handOff;
        }
    }
    return found;
}

QString incompleteText(const HandOff &handOff, const QString &text, const QLocale &locale)
{
    // Day and month as the language writes them ("12 December", "12. Dezember").
    const QString dayMonth
        = locale.language() == QLocale::German ? QStringLiteral("d. MMMM") : QStringLiteral("d MMMM");
    // The date is taken in local time, so it is the day the user saw.
    const QString date = locale.toString(handOff.at.toLocalTime().date(), dayMonth);
    // Replaces every occurrence, with case counting.
    return QString(text)
        .replace(QLatin1String("[NAME]"), handOff.name)
        .replace(QLatin1String("[VERSION]"), handOff.version)
        .replace(QLatin1String("[DATE]"), date);
}

HandOffsFile::HandOffsFile(UserStateFolder folder)
    : m_folder(std::move(folder))
{
}

QList<HandOff> HandOffsFile::read() const
{
    const UserStateFolder::Object read = m_folder.readObject(QLatin1String(fileName), kMaxSize);
    // A missing file is the normal state for a new user and is not logged; an unreadable one is
    // logged.
    if (read.status == UserStateFolder::Object::Status::Missing)
        return {};
    if (read.status == UserStateFolder::Object::Status::Unreadable) {
        report(read.errorNumber, read.error);
        return {};
    }
    const QJsonValue entries = read.object.value(QLatin1String("handOffs"));
    // A file that parses but has no "handOffs" array is logged with EINVAL and treated as empty.
    if (!entries.isArray()) {
        report(EINVAL, m_folder.path() + QLatin1Char('/') + QLatin1String(fileName) + QStringLiteral(" holds no hand-offs"));
        return {};
    }
    QList<HandOff> handOffs;
    for (const QJsonValue &value : entries.toArray()) {
        const QJsonObject entry = value.toObject();
        HandOff handOff { entry.value(QLatin1String("name")).toString(), entry.value(QLatin1String("version")).toString(),
            QDateTime::fromString(entry.value(QLatin1String("at")).toString(), Qt::ISODate),
            entry.value(QLatin1String("told")).toBool() };
        // With its offset only, so that no time zone has to be guessed.
        if (!handOff.name.isEmpty() && handOff.at.isValid() && handOff.at.timeSpec() != Qt::LocalTime) {
            // Normalised to UTC so that comparisons and later writes use one form.
            handOff.at = handOff.at.toUTC();
            handOffs << handOff;
        }
    }
    return handOffs;
}

void HandOffsFile::recordHandOff(const QString &name, const QString &version, const QDateTime &now) const
{
    QList<HandOff> handOffs = read();
    // One entry per product name: recording replaces any earlier entry for the name, including its
    // told flag.
    handOffs.removeIf([&](const HandOff &handOff) { return handOff.name == name; });
    handOffs << HandOff { name, version, now.toUTC(), false };
    write(handOffs, now);
}

void HandOffsFile::markTold(const HandOff &told, const QDateTime &now) const
{
    QList<HandOff> handOffs = read();
    // Every entry that matches both name and version is marked.
    for (HandOff &handOff : handOffs)
        if (handOff.name == told.name && handOff.version == told.version)
            handOff.told = true;
    write(handOffs, now);
}

void HandOffsFile::write(const QList<HandOff> &handOffs, const QDateTime &now) const
{
    QJsonArray entries;
    for (const HandOff &handOff : handOffs) {
        // Old entries are pruned only here, when the file is written.
        if (tooOld(handOff, now))
            continue;
        entries.append(QJsonObject { { QStringLiteral("name"), handOff.name },
            { QStringLiteral("version"), handOff.version },
            { QStringLiteral("at"), handOff.at.toUTC().toString(Qt::ISODate) }, { QStringLiteral("told"), handOff.told } });
    }
    // Compact JSON with a trailing newline. A failure is logged and not passed to the caller.
    const QString failure = m_folder.write(QLatin1String(fileName),
        QJsonDocument(QJsonObject { { QStringLiteral("handOffs"), entries } }).toJson(QJsonDocument::Compact) + '\n');
    if (!failure.isEmpty())
        report(0, failure);
}

} // namespace kestrin
