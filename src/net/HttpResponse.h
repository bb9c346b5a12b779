#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrin {

// The head of one HTTP answer: status line and header fields, as the server sent them.
struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // names as sent, values trimmed
    QUrl url; // the address that gave this answer

    // The value of the last field of that name (letter case ignored); null when there is none.
    QByteArray header(const QByteArray &name) const;
    // Content-Length, or -1 when it is missing or not a number.
    qint64 contentLength() const;
};

// "404 Not Found": the status with its standard reason phrase (RFC 9110), or the number alone for a
// status without one. The server's own reason phrase is never shown: it is text from outside.
QString statusText(int status);

// A byte range of a 206 answer: "bytes FIRST-LAST/TOTAL" (TOTAL may be "*", then -1).
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
    qint64 total = -1;
};
std::optional<ContentRange> parseContentRange(const QByteArray &value);

// An HTTP date ("Tue, 01 Dec 2026 10:00:00 GMT", the form servers send, or RFC 2822's with a
// numeric zone); an invalid date when the text is neither.
QDateTime parseHttpDate(const QByteArray &value);

// Retry-After: a number of seconds, or an HTTP date counted from `now`; nothing when it is neither
// (or lies in the past, which means at once: 0).
std::optional<qint64> parseRetryAfter(const QByteArray &value, const QDateTime &now);

} // namespace kestrin
