#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrin {

// A staged release as the catalogue describes it: the share of installations offered the update at
// the end of each day after it was published, in per cent, cumulative. Between two days' figures
// the share rises in a straight line, so no hour brings a step that every staged installation of
// one group would meet at once.
struct RolloutPlan {
    QList<double> dailyPercentages; // rising, the last 100; empty: not staged, offered at once
};

inline constexpr int kMaxRolloutDays = 30;

// What an entry says about when its release reaches installations. Every member is optional in
// the catalogue: an entry without any of them is offered at once, as before staging existed.
struct EntryStaging {
    std::optional<QDateTime> published;     // "published": when the release came out
    std::optional<RolloutPlan> rollout;     // "rollout": none when not staged (or not readable)
    std::optional<QDateTime> rolloutPaused; // "rolloutPaused": the ramp stands still from here
    bool critical = false;                  // "critical": quiet runs offer it at once
    QStringList problems; // values that were there but could not be used, for the log and the lint
};

// Reads "1,2,5,10,20,50,100": at most 30 numbers (decimals allowed) above 0, none below the one
// before, the last 100; blanks around the commas are layout. None, with `problem` saying why, for
// any other text.
std::optional<RolloutPlan> parseRollout(QStringView text, QString *problem = nullptr);

// The catalogue's times: ISO 8601 in UTC with seconds, "2026-12-10T09:00:00Z". Another offset is
// accepted and converted (an editor's habit should not cost a release its schedule). None otherwise.
std::optional<QDateTime> parseCatalogueTime(QStringView text);

// The share (0 to 100) of installations a staged release is offered to at `at`, when its ramp
// started at `start`: 0 before the start, 100 once the last day has passed.
double rolloutShare(const RolloutPlan &plan, const QDateTime &start, const QDateTime &at);

// When the share first exceeds `percent` (0 to 100, below 100): the moment from which an
// installation whose place is `percent` is offered the release. The start itself for a share the
// first instant exceeds.
QDateTime rolloutExceeds(const RolloutPlan &plan, const QDateTime &start, double percent);

// When the share reaches 100: the moment from which every installation is offered the release.
QDateTime rolloutCompletes(const RolloutPlan &plan, const QDateTime &start);

} // namespace kestrin
