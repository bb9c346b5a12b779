/*
 * Decides whether a scheduled run's offered updates are told in a notification, builds the
 * notification's texts and keeps the record of sets already told. A set's key is its sorted
 * name-and-version lines. decideNotice looks that key up in the ToldSets that ToldSetsFile::read
 * returns. After a notification, record rewrites the file with the set at now, plus only those
 * other sets still within the repeat window.
 */
#include "UpdateNotice.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>

namespace kestrin {

namespace {

// At most a few sets a day; a file much larger is not ours.
constexpr qint64 kMaxSize = 64 * 1024;
// The apps a notification names before "and N more".
constexpr int kNamed = 3;

void report(int number, const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.Notification"), number, message));
}

QString joined(const QStringList &items, const NoticeWords &words, qsizetype more)
{
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The last item gets the "and" word only when nothing is left over. With a remainder every
        // gap is a comma and the andMore text closes the list, as in "A, B, C and 2 more".
        if (i > 0)
            text += i == items.size() - 1 && more == 0 ? QLatin1Char(' ') + words.andWord + QLatin1Char(' ')
                                                       : QStringLiteral(", ");
        text += items[i];
    }
    if (more > 0)
        text += QLatin1Char(' ') + QString(words.andMore).replace(QLatin1String("[COUNT]"), QString::number(more));
    return text;
}

} // namespace

QString updateSetKey(const QList<ProductRow> &offered)
{
    QStringList items;
    for (const ProductRow &row : offered)
        items << row.name + QLatin1Char('\t') + row.availableVersion;
    // Sorting before removing duplicates makes the key independent of row order and of a row
    // listed twice.
    items.sort();
    items.removeDuplicates();
    return items.join(QLatin1Char('\n'));
}

NoticeDecision decideNotice(const QList<ProductRow> &offered, const ToldSets &told, const QDateTime &now)
{
    if (offered.isEmpty())
        return {};
    NoticeDecision decision { NoticeVerdict::Notify, updateSetKey(offered) };
    // A set missing from told, or told 24 hours or more ago, is notified again. Told at 09:00
    // yesterday with now at 09:00 gives 86400 seconds, which is not below the limit.
    const auto at = told.constFind(decision.set);
    // A time ahead of now (a clock set back) says nothing about the last day.
    if (at != told.constEnd() && at->isValid() && *at <= now
        && at->secsTo(now) < kNoticeRepeatsAfterSeconds)
        decision.verdict = NoticeVerdict::ToldLately;
    return decision;
}

QString namesText(const QStringList &names, const NoticeWords &words)
{
    const qsizetype more = names.size() > kNamed ? names.size() - kNamed : 0;
    return joined(names.mid(0, kNamed), words, more);
}

NoticeTexts noticeTexts(const QList<ProductRow> &offered, const NoticeWords &words)
{
    QStringList names;
    QStringList versions;
    for (const ProductRow &row : offered) {
        names << row.name;
        versions << row.name + QLatin1Char(' ') + row.availableVersion;
    }
    // more counts every name past the first three, using the same formula as namesText, so the
    // title and the body name the same apps.
    const qsizetype more = names.size() > kNamed ? names.size() - kNamed : 0;
    return { QString(words.title).replace(QLatin1String("[APPS]"), namesText(names, words)),
        joined(versions.mid(0, kNamed), words, more), words.show };
}

ToldSetsFile::ToldSetsFile(UserStateFolder folder)
    : m_folder(std::move(folder))
{
}

ToldSets ToldSetsFile::read() const
{
    const UserStateFolder::Object read = m_folder.readObject(QLatin1String(fileName), kMaxSize);
    // A missing file is no error: no set has been told yet.
    if (read.status == UserStateFolder::Object::Status::Missing)
        return {};
    if (read.status == UserStateFolder::Object::Status::Unreadable) {
        report(read.errorNumber, read.error);
        return {};
    }
    const QJsonValue entries = read.object.value(QLatin1String("told"));
    if (!entries.isArray()) {
        report(EINVAL, m_folder.path() + QLatin1Char('/') + QLatin1String(fileName) + QStringLiteral(" holds no record of notifications"));
        return {};
    }
    ToldSets told;
    for (const QJsonValue &entry : entries.toArray()) {
        const QString set = entry.toObject().value(QLatin1String("set")).toString();
        const QDateTime at
            = QDateTime::fromString(entry.toObject().value(QLatin1String("at")).toString(), Qt::ISODate);
        // With its offset only, so that no time zone has to be guessed.
        if (!set.isEmpty() && at.isValid() && at.timeSpec() != Qt::LocalTime)
            told.insert(set, at.toUTC());
    }
    return told;
}

void ToldSetsFile::record(const QString &set, const QDateTime &now) const
{
    // The file is read again before writing so its other sets are kept; inserting `set` replaces
    // any earlier time for it.
    ToldSets told = read();
    told.insert(set, now.toUTC());
    QJsonArray entries;
    for (auto it = told.constBegin(); it != told.constEnd(); ++it) {
        // Other sets dated after now, or told 24 hours or more before it, are dropped; the set
        // just recorded is always kept.
        if (it.key() != set && (*it > now || it->secsTo(now) >= kNoticeRepeatsAfterSeconds))
            continue;
        entries.append(QJsonObject { { QStringLiteral("set"), it.key() },
            { QStringLiteral("at"), it->toUTC().toString(Qt::ISODate) } });
    }
    const QString failure = m_folder.write(QLatin1String(fileName),
        QJsonDocument(QJsonObject { { QStringLiteral("told"), entries } }).toJson(QJsonDocument::Compact) + '\n');
    if (!failure.isEmpty())
        report(0, failure);
}

} // namespace kestrin
