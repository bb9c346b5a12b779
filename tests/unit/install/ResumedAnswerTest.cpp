// The rules for an answer to a resumed request, as one table: append, start over or fail.
#include "ResumedAnswer.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace kestrin;
using Action = ResumedAnswerVerdict::Action;

// Each row lists its facts in this order: the status code, the parsed Content-Range, the answer's
// ETag, the answer's Last-Modified, the bytes already kept, the kept copy's ETag, the kept copy's
// Last-Modified, the expected total (-1 when not known) and a last count. The "a 200 to a resumed
// request" row and the "a misfit after a start-over" row both have a count of 1, yet one starts
// over and the other fails, so the count alone does not decide.
TEST(ResumedAnswer, AppendStartOverOrFail)
{
    // A resumed request asks for the rest of a 4000-byte package from byte 1000, so the answer
    // that fits is bytes 1000-3999 of 4000.
    constexpr qint64 kept = 1000;
    constexpr qint64 total = 4000;
    // The range always runs to the last byte, whole - 1. So range(kept, total) is 1000-3999/4000,
    // and range(kept, total + 1) is 1000-4000/4001, which the "another total" row must reject.
    const auto range = [](qint64 first, qint64 whole) {
        return std::optional<ContentRange>(ContentRange { first, whole - 1, whole });
    };
    // The field what only labels failure messages. bodyIsWhole is expected true only in the row
    // where a 200 answers a resumed request.
    const struct {
        const char *what;
        ResumedAnswerFacts facts;
        Action action;
        bool bodyIsWhole;
    } table[] = {
        { "continues where the file ends", { 206, range(kept, total), "\"v1\"", "Tue, 01 Dec 2026 10:00:00 GMT", kept, "\"v1\"",
              "Tue, 01 Dec 2026 10:00:00 GMT", total, 0 }, Action::Append, false },
        { "no validators in the answer", { 206, range(kept, total), "", "", kept, "\"v1\"", "", total, 0 }, Action::Append, false },
        { "a weak ETag in the answer does not count", { 206, range(kept, total), "W/\"v2\"", "", kept, "\"v1\"", "", total, 0 },
            Action::Append, false },
        { "the total not known before", { 206, range(kept, total), "\"v1\"", "", kept, "\"v1\"", "", -1, 0 }, Action::Append, false },
        { "a 200 to a first request", { 200, {}, "\"v1\"", "", 0, "", "", -1, 0 }, Action::Append, false },
        { "a 200 to a resumed request: the whole package", { 200, {}, "\"v1\"", "", kept, "\"v1\"", "", total, 1 },
            Action::StartOver, true },
        { "from another byte", { 206, range(0, total), "\"v1\"", "", kept, "\"v1\"", "", total, 0 }, Action::StartOver, false },
        { "no Content-Range that reads", { 206, {}, "\"v1\"", "", kept, "\"v1\"", "", total, 0 }, Action::StartOver, false },
        { "another strong ETag", { 206, range(kept, total), "\"v2\"", "", kept, "\"v1\"", "", total, 0 }, Action::StartOver, false },
        { "another Last-Modified", { 206, range(kept, total), "", "Wed, 02 Dec 2026 10:00:00 GMT", kept, "",
              "Tue, 01 Dec 2026 10:00:00 GMT", total, 0 }, Action::StartOver, false },
        { "another total", { 206, range(kept, total + 1), "\"v1\"", "", kept, "\"v1\"", "", total, 0 }, Action::StartOver,
            false },
        // A cache replaying one stored 206 to every request: once at once, then through the delay.
        { "a misfit after a start-over", { 206, range(kept, total), "\"v2\"", "", kept, "\"v1\"", "", total, 1 }, Action::Fail,
            false },
        { "from another byte after a start-over", { 206, range(2000, total), "", "", 0, "", "", total, 3 }, Action::Fail, false },
    };
    // Each row checks three things: the action, the whole-body flag, and a reason that is present
    // exactly when the verdict is not Append.
    for (const auto &row : table) {
        const ResumedAnswerVerdict verdict = judgeResumedAnswer(row.facts);
        // The verdict's own reason is printed so that a wrong action explains itself.
        EXPECT_EQ(verdict.action, row.action) << row.what << ": " << verdict.reason.toStdString();
        EXPECT_EQ(verdict.bodyIsWhole, row.bodyIsWhole) << row.what;
        EXPECT_EQ(verdict.reason.isEmpty(), row.action == Action::Append) << row.what;
    }
}

// The If-Range value is a strong ETag when the answer has one, even when the Date falls in the
// same second as the modification. Otherwise it is the Last-Modified, but only when the Date is at
// least a second later. A weak ETag, a Date that is too early or missing, or a Date that does not
// read all give an empty value.
TEST(ResumedAnswer, IfRangeNamesAStrongValidatorOrNothing)
{
    const QByteArray modified = "Tue, 01 Dec 2026 10:00:00 GMT";
    const struct {
        const char *what;
        QByteArray etag;
        QByteArray date;
        QByteArray ifRange;
    } table[] = {
        { "a strong ETag", "\"v1\"", modified, "\"v1\"" },
        { "a weak ETag, a date sent a second later", "W/\"v1\"", "Tue, 01 Dec 2026 10:00:01 GMT", modified },
        { "no ETag, a date sent a day later", "", "Wed, 02 Dec 2026 10:00:00 GMT", modified },
        { "a date sent within its second", "", modified, "" },
        { "a date sent before it (a server's clock)", "", "Tue, 01 Dec 2026 09:00:00 GMT", "" },
        { "no Date", "", "", "" },
        { "a Date that does not read", "", "soon", "" },
    };
    // Whether the date is strong is judged by isStrongLastModified and then passed in, so each row
    // drives both functions together.
    for (const auto &row : table)
        EXPECT_EQ(ifRangeValidator(row.etag, modified, isStrongLastModified(modified, row.date)), row.ifRange) << row.what;
}

// Retry-After given as an HTTP date turns into seconds from now. The +0100 offset makes 11:00:30
// the same instant as 10:00:30 GMT, so both give 30. A past date gives 0 and text that does not
// read gives nullopt.
TEST(HttpDate, RetryAfterAsTheDateServersSend)
{
    // A fixed UTC now keeps every expected count exact.
    const QDateTime now(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(parseRetryAfter("Tue, 01 Dec 2026 10:00:30 GMT", now), 30);
    EXPECT_EQ(parseRetryAfter("Tue, 01 Dec 2026 11:00:30 +0100", now), 30);
    EXPECT_EQ(parseRetryAfter("Tue, 01 Dec 2026 09:00:00 GMT", now), 0); // past: at once
    EXPECT_EQ(parseRetryAfter("Tuesday soon GMT", now), std::nullopt);
}
