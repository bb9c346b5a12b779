#pragma once

#include "CommandLine.h"
#include "Evaluation.h"
#include "Offer.h"
#include "UserState.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// What the last completed evaluation found, for an inventory agent that may not make a request.
struct RecordedRow {
    QString name;
    QString productCode;
    QString installedVersion;
    QString availableVersion;
    QString status;     // statusName(): up-to-date, update-available, ...
    QStringList heldBy; // holdName() of every reason a quiet run does not offer it now
};

struct EvaluationRecord {
    QDateTime evaluated;                     // when the evaluation ended (UTC)
    std::optional<qint64> catalogueSigned;   // the catalogue's signed timestamp (Unix seconds), when known
    QString channel;                         // empty: the release channel
    QList<RecordedRow> rows;
};

// The record of an evaluation's rows with what the offer decision said of each (`offers` in the
// rows' order).
EvaluationRecord recordOf(const QList<ProductRow> &rows, const QList<Offer> &offers, const QDateTime &evaluated,
    std::optional<qint64> catalogueSigned, const QString &channel);

// The record's document:
//   {"evaluated": "2026-12-13T09:30:00Z", "catalogueTimestamp": 1797140377 | null,
//    "channel": "release", "rows": [{"name", "productCode", "installedVersion",
//    "availableVersion", "status", "heldBy": [...]}]}
QByteArray recordJson(const EvaluationRecord &record);
// None when `json` is no such document (any field missing or of another type).
std::optional<EvaluationRecord> recordFromJson(const QByteArray &json);

// The record in the user's state folder, beside last-check.json, replaced in one step.
class EvaluationRecordFile {
public:
    static constexpr char fileName[] = "last-evaluation.json";

    explicit EvaluationRecordFile(UserStateFolder folder = UserStateFolder());

    // Logged ("App.LastEvaluation Error ...") when it cannot be written: the run goes on.
    void keep(const EvaluationRecord &record) const;

    struct Read {
        std::optional<EvaluationRecord> record;
        QString problem; // without a record: why ("no evaluation has been recorded", "... is damaged")
    };
    Read read() const;

    QString path() const;

private:
    UserStateFolder m_folder;
};

// kestrin --status [--json]: the record and the time of the last completed check, read from
// `folder`; 0, or 3 when there is no usable record (said on standard error). No request, no display.
int runStatus(const CommandLine &commandLine, const UserStateFolder &folder = UserStateFolder());

// The printouts of --status: the text (a header of two lines, then one line per row: product code,
// installed and available versions, status, holds separated by commas; tab-separated) and JSON
// (the record with "lastCompletedCheck" beside it, null when none is kept).
QString statusText(const EvaluationRecord &record, const std::optional<QDateTime> &lastCheck);
QByteArray statusJson(const EvaluationRecord &record, const std::optional<QDateTime> &lastCheck);

} // namespace kestrin
