/*
 * Keeps the time of the last completed check as a one-line JSON document in the user's state
 * folder and reads it back as UTC. lastCheckJson and lastCheckFromJson encode and decode without
 * touching files; LastCheckFile joins them to UserStateFolder. A missing file silently means no
 * check; an unreadable or malformed file also means none, but is reported under "App.LastCheck".
 */
#include "LastCheckFile.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>

namespace kestrin {

namespace {

const QString kKey = QStringLiteral("lastCompletedCheck");
// The document is one short line; anything much longer is not ours.
constexpr qint64 kMaxSize = 4096;

void report(int number, const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.LastCheck"), number, message));
}

} // namespace

QByteArray lastCheckJson(const QDateTime &when)
{
    // ISODate drops milliseconds: 09:30:00.750 at +02:00 becomes "…T07:30:00Z".
    const QJsonObject document { { kKey, when.toUTC().toString(Qt::ISODate) } };
    return QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QDateTime> lastCheckFromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(kKey);
    if (!value.isString())
        return std::nullopt;
    // With its offset ("Z" or "+02:00"), so that no time zone has to be guessed.
    const QString text = value.toString();
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    // Text without an offset, such as "2025-05-01T09:30:00", parses as local time and is refused
    // rather than guessed.
    if (!when.isValid() || when.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return when.toUTC();
}

LastCheckFile::LastCheckFile(UserStateFolder folder)
    : m_folder(std::move(folder))
{
}

std::optional<QDateTime> LastCheckFile::lastCompletedCheck() const
{
    const UserStateFolder::Contents contents = m_folder.read(QLatin1String(fileName), kMaxSize);
    switch (contents.status) {
    case UserStateFolder::Contents::Status::Missing:
        return std::nullopt;
    case UserStateFolder::Contents::Status::Unreadable:
        report(contents.errorNumber, contents.error);
        return std::nullopt;
    case UserStateFolder::Contents::Status::Read:
        break;
    }
    const std::optional<QDateTime> when = lastCheckFromJson(contents.bytes);
    if (!when)
        report(EINVAL,
            m_folder.path() + QLatin1Char('/') + QLatin1String(fileName)
                + QStringLiteral(" holds no time of a completed check"));
    return when;
}

void LastCheckFile::recordCompletedCheck(const QDateTime &when)
{
    const QString failure = m_folder.write(QLatin1String(fileName), lastCheckJson(when));
    // The write reports only a message, so no error number is passed.
    if (!failure.isEmpty())
        report(0, failure);
}

} // namespace kestrin
