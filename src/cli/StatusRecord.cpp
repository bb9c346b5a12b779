/*
 * Turns the rows of a finished evaluation and their offer decisions into an EvaluationRecord,
 * stores it as one line of compact JSON in the user's state folder, and reads it back for the
 * status command. recordObject builds the document's shape in one place, used both for the stored
 * line and for the --json printout. recordFromJson is its strict inverse: any field of the wrong
 * type rejects the whole document. runStatus reads the record through EvaluationRecordFile, adds
 * the last completed check from LastCheckFile, and prints either text or indented JSON.
 */
#include "StatusRecord.h"

#include "DebugPrint.h"
#include "ErrorReport.h"
#include "LastCheckFile.h"
#include "ListOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>

namespace kestrin {

namespace {

// A record of a few hundred rows stays far below this; anything larger is not ours.
constexpr qint64 kMaxRecordSize = 4 * 1024 * 1024;
// Exit status of runStatus when the record is missing, unreadable or damaged; 0 means the status
// was printed.
constexpr int kNoRecord = 3;

QString isoTime(const QDateTime &when)
{
    // Converting to UTC first makes the text end in Z. recordFromJson then reads it back as UTC
    // instead of as local time, which it refuses.
    return when.toUTC().toString(Qt::ISODate);
}

QString channelName(const QString &channel)
{
    // The release channel is kept as an empty string in memory but written out by name.
    // recordFromJson maps "release" back to empty, so the value round-trips.
    return channel.isEmpty() ? QStringLiteral("release") : channel;
}

QString oneField(QString value)
{
    // Tabs and line breaks separate columns and lines in statusText, so each one inside a value
    // becomes a space. For example, "1.2\t3" prints as "1.2 3" and stays in one column.
    for (QChar &c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return value;
}

QJsonObject recordObject(const EvaluationRecord &record)
{
    QJsonArray rows;
    for (const RecordedRow &row : record.rows) {
        rows.append(QJsonObject {
            { QStringLiteral("name"), row.name },
            { QStringLiteral("productCode"), row.productCode },
            { QStringLiteral("installedVersion"), row.installedVersion },
            { QStringLiteral("availableVersion"), row.availableVersion },
            { QStringLiteral("status"), row.status },
            { QStringLiteral("heldBy"), QJsonArray::fromStringList(row.heldBy) },
        });
    }
    return QJsonObject {
        { QStringLiteral("evaluated"), isoTime(record.evaluated) },
        { QStringLiteral("catalogueTimestamp"),
            record.catalogueSigned ? QJsonValue(double(*record.catalogueSigned)) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("channel"), channelName(record.channel) },
        { QStringLiteral("rows"), rows },
    };
}

void print(FILE *stream, const QByteArray &bytes)
{
    // Flushed at once, so each printout has reached its stream before runStatus returns its exit
    // status.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

EvaluationRecord recordOf(const QList<ProductRow> &rows, const QList<Offer> &offers, const QDateTime &evaluated,
    std::optional<qint64> catalogueSigned, const QString &channel)
{
    EvaluationRecord record;
    record.evaluated = evaluated.toUTC();
    record.catalogueSigned = catalogueSigned;
    record.channel = channel;
    // Row i is paired with offers[i]. When offers is shorter, QList::value yields a
    // default-constructed Offer instead of reading out of range.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ProductRow &row = rows[i];
        RecordedRow recorded;
        recorded.name = row.name;
        // A row without a product records an empty product code.
        recorded.productCode = row.product ? row.product->productID : QString();
        recorded.installedVersion = row.installedVersion;
        recorded.availableVersion = row.availableVersion;
        recorded.status = statusName(row.status);
        for (const Hold hold : offers.value(i).heldBy)
            recorded.heldBy << holdName(hold);
        record.rows << recorded;
    }
    return record;
}

QByteArray recordJson(const EvaluationRecord &record)
{
    // Compact output plus the newline keeps the whole record on a single line.
    return QJsonDocument(recordObject(record)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<EvaluationRecord> recordFromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    EvaluationRecord record;
    record.evaluated = QDateTime::fromString(object.value(QStringLiteral("evaluated")).toString(), Qt::ISODate);
    // A missing or malformed time parses as invalid. Text with neither Z nor an offset parses as
    // local time, which names no fixed instant, so it is refused as well.
    if (!record.evaluated.isValid() || record.evaluated.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    record.evaluated = record.evaluated.toUTC();
    const QJsonValue signedAt = object.value(QStringLiteral("catalogueTimestamp"));
    // The number is truncated toward zero into whole seconds. Any other type than number or null
    // rejects the document, and so does an absent key.
    if (signedAt.isDouble())
        record.catalogueSigned = qint64(signedAt.toDouble());
    else if (!signedAt.isNull())
        return std::nullopt;
    const QJsonValue channel = object.value(QStringLiteral("channel"));
    const QJsonValue rows = object.value(QStringLiteral("rows"));
    if (!channel.isString() || !rows.isArray())
        return std::nullopt;
    // The inverse of channelName.
    record.channel = channel.toString() == QLatin1String("release") ? QString() : channel.toString();
    for (const QJsonValue &value : rows.toArray()) {
        // An element that is not an object becomes an empty object. Its missing fields then fail
        // the string check below, so the document is rejected.
        const QJsonObject row = value.toObject();
        RecordedRow recorded;
        // fields and keys are parallel arrays: keys[k] fills fields[k], and all five must be
        // strings.
        QString *const fields[] = { &recorded.name, &recorded.productCode, &recorded.installedVersion,
            &recorded.availableVersion, &recorded.status };
        const char *const keys[] = { "name", "productCode", "installedVersion", "availableVersion", "status" };
        for (size_t k = 0; k < std::size(keys); ++k) {
            const QJsonValue field = row.value(QLatin1String(keys[k]));
            if (!field.isString())
                return std::nullopt;
            *fields[k] = field.toString();
        }
        const QJsonValue heldBy = row.value(QStringLiteral("heldBy"));
        if (!heldBy.isArray())
            return std::nullopt;
        for (const QJsonValue &hold : heldBy.toArray()) {
            if (!hold.isString())
                return std::nullopt;
            recorded.heldBy << hold.toString();
        }
        record.rows << recorded;
    }
    return record;
}

EvaluationRecordFile::EvaluationRecordFile(UserStateFolder folder)
    : m_folder(std::move(folder))
{
}

QString EvaluationRecordFile::path() const
{
    // Used only in messages; reading and writing go through m_folder with the bare file name.
    return m_folder.path() + QLatin1Char('/') + QLatin1String(fileName);
}

void EvaluationRecordFile::keep(const EvaluationRecord &record) const
{
    // A failed write is only logged, so a full or read-only state folder never stops the run.
    if (const QString failure = m_folder.write(QLatin1String(fileName), recordJson(record)); !failure.isEmpty())
        GlobalMod::DebugPrint(errorReport(QStringLiteral("App.LastEvaluation"), EIO, failure));
}

EvaluationRecordFile::Read EvaluationRecordFile::read() const
{
    Read result;
    const UserStateFolder::Contents contents = m_folder.read(QLatin1String(fileName), kMaxRecordSize);
    switch (contents.status) {
    case UserStateFolder::Contents::Status::Missing:
        result.problem = QStringLiteral("no evaluation has been recorded (%1 is missing)").arg(path());
        return result;
    case UserStateFolder::Contents::Status::Unreadable:
        result.problem = QStringLiteral("%1 cannot be read: %2").arg(path(), contents.error);
        return result;
    case UserStateFolder::Contents::Status::Read:
        break;
    }
    // Bytes that are not JSON and JSON that fails any check both end in the same "damaged"
    // message.
    result.record = recordFromJson(contents.bytes);
    if (!result.record)
        result.problem = QStringLiteral("%1 is damaged: it holds no record of an evaluation").arg(path());
    return result;
}

QString statusText(const EvaluationRecord &record, const std::optional<QDateTime> &lastCheck)
{
    QString text = QStringLiteral("Last completed check: %1\n").arg(lastCheck ? isoTime(*lastCheck) : QStringLiteral("none"));
    text += QStringLiteral("Evaluated: %1, channel %2, catalogue signed %3\n")
                .arg(isoTime(record.evaluated), channelName(record.channel),
                    record.catalogueSigned ? isoTime(QDateTime::fromSecsSinceEpoch(*record.catalogueSigned, Qt::UTC))
                                           : QStringLiteral("unknown"));
    for (const RecordedRow &row : record.rows) {
        // Columns are product code, installed version, available version, status and holds. The
        // row's name is not printed.
        text += oneField(row.productCode) + QLatin1Char('\t') + oneField(row.installedVersion) + QLatin1Char('\t')
            + oneField(row.availableVersion) + QLatin1Char('\t') + row.status + QLatin1Char('\t')
            + row.heldBy.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

QByteArray statusJson(const EvaluationRecord &record, const std::optional<QDateTime> &lastCheck)
{
    QJsonObject object = recordObject(record);
    // lastCompletedCheck is added beside the record's own keys. Unlike the stored compact line,
    // this output is indented for reading.
    object.insert(QStringLiteral("lastCompletedCheck"),
        lastCheck ? QJsonValue(isoTime(*lastCheck)) : QJsonValue(QJsonValue::Null));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

int runStatus(const CommandLine &commandLine, const UserStateFolder &folder)
{
    // The record is read first. Without one, the command fails before last-check.json is
    // consulted.
    const EvaluationRecordFile::Read read = EvaluationRecordFile(folder).read();
    if (!read.record) {
        print(stderr, QStringLiteral("kestrin: %1\n").arg(read.problem).toUtf8());
        return kNoRecord;
    }
    const std::optional<QDateTime> lastCheck = LastCheckFile(folder).lastCompletedCheck();
    print(stdout, commandLine.json ? statusJson(*read.record, lastCheck) : statusText(*read.record, lastCheck).toUtf8());
    return 0;
}

} // namespace kestrin
