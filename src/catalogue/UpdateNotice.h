#pragma once

#include "Evaluation.h"
#include "UserState.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace kestrin {

// When the schedule's run finds updates to offer, it tells of them with a notification instead of
// opening the window, once per set of updates: the same set is not told again within a day.
inline constexpr qint64 kNoticeRepeatsAfterSeconds = 24 * 60 * 60;

// The sets told of lately: each set's key and when it was told.
using ToldSets = QMap<QString, QDateTime>;

// A set's key: the rows' names and available versions, in an order of their own (a catalogue that
// lists the same updates in another order offers the same set).
QString updateSetKey(const QList<ProductRow> &offered);

enum class NoticeVerdict {
    Nothing, // nothing offered: nothing to tell
    Notify, // tell of the set (and record it as told)
    ToldLately, // the same set was told within the day: the run ends quietly
};

struct NoticeDecision {
    NoticeVerdict verdict = NoticeVerdict::Nothing;
    QString set; // the key of the offered set
};

// Whether the schedule's run, which would show the window for the rows `offered`, tells of them now.
NoticeDecision decideNotice(const QList<ProductRow> &offered, const ToldSets &told, const QDateTime &now);

// The words of the notification, "[APPS]" and "[COUNT]" standing for the names and a number.
struct NoticeWords {
    QString title; // App.strUpdatesReadyFor, "Updates are ready for [APPS]"
    QString andWord; // App.strAnd, "and"
    QString andMore; // App.strAndMore, "and [COUNT] more"
    QString show; // App.strShow, "Show"
};

// "Lumora", "Lumora and Corvid", "Lumora, Corvid and Bryn", "Lumora, Corvid, Bryn and 2 more".
QString namesText(const QStringList &names, const NoticeWords &words);

struct NoticeTexts {
    QString title; // "Updates are ready for Lumora and Corvid"
    QString body; // the same apps with their versions: "Lumora 12.1.0 and Corvid 3.2"
    QString action; // "Show"
};
NoticeTexts noticeTexts(const QList<ProductRow> &offered, const NoticeWords &words);

// The sets told of, in a file of the user's state folder:
//   notified-updates.json   {"told": [{"set": "...", "at": "2025-05-01T09:30:00Z"}, ...]}
// A file that cannot be read counts as none told (reported): at worst a set is told once more.
class ToldSetsFile {
public:
    static constexpr char fileName[] = "notified-updates.json";

    explicit ToldSetsFile(UserStateFolder folder = UserStateFolder());

    ToldSets read() const;
    // Adds `set` as told at `now`, and drops the sets told more than a day before `now`.
    void record(const QString &set, const QDateTime &now) const;

private:
    UserStateFolder m_folder;
};

} // namespace kestrin
