/*
 * Reads the parts of an HTTP answer's head that callers need: header values, Content-Length, a
 * byte range, a date and Retry-After. It also turns a status into text with its standard phrase.
 * Each function stands alone, except that parseRetryAfter builds on parseHttpDate.
 */
#include "HttpResponse.h"

#include <QLocale>
#include <QRegularExpression>

namespace kestrin {

// The loop runs to the end, so the last field of the name wins. A found field with a null value
// becomes an empty non-null array, so only an absent field returns null.
QByteArray HttpResponse::header(const QByteArray &name) const
{
    QByteArray value;
    for (const auto &[field, content] : headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            value = content.isNull() ? QByteArray("") : content;
    }
    return value;
}

qint64 HttpResponse::contentLength() const
{
    // A missing header is null and fails the number check, as does "12a"; "-1" parses but is
    // refused by the sign check. Each of these gives -1.
    const QByteArray value = header("Content-Length");
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

QString statusText(int status)
{
    struct Phrase {
        int status;
        const char *text;
    };
    static const Phrase phrases[] = {
        { 200, "OK" }, { 201, "Created" }, { 202, "Accepted" }, { 203, "Non-Authoritative Information" },
        { 204, "No Content" }, { 205, "Reset Content" }, { 206, "Partial Content" },
        { 300, "Multiple Choices" }, { 301, "Moved Permanently" }, { 302, "Found" }, { 303, "See Other" },
        { 304, "Not Modified" }, { 305, "Use Proxy" }, { 307, "Temporary Redirect" }, { 308, "Permanent Redirect" },
        { 400, "Bad Request" }, { 401, "Unauthorized" }, { 402, "Payment Required" }, { 403, "Forbidden" },
        { 404, "Not Found" }, { 405, "Method Not Allowed" }, { 406, "Not Acceptable" },
        { 407, "Proxy Authentication Required" }, { 408, "Request Timeout" }, { 409, "Conflict" }, { 410, "Gone" },
        { 411, "Length Required" }, { 412, "Precondition Failed" }, { 413, "Content Too Large" },
        { 414, "URI Too Long" }, { 415, "Unsupported Media Type" }, { 416, "Range Not Satisfiable" },
        { 417, "Expectation Failed" }, { 421, "Misdirected Request" }, { 422, "Unprocessable Content" },
        { 425, "Too Early" }, { 426, "Upgrade Required" }, { 428, "Precondition Required" },
        { 429, "Too Many Requests" }, { 431, "Request Header Fields Too Large" },
        { 451, "Unavailable For Legal Reasons" }, { 500, "Internal Server Error" }, { 501, "Not Implemented" },
        { 502, "Bad Gateway" }, { 503, "Service Unavailable" }, { 504, "Gateway Timeout" },
        { 505, "HTTP Version Not Supported" }, { 507, "Insufficient Storage" }, { 511, "Network Authentication Required" },
    };
    // Linear search through the table: 404 gives "404 Not Found", and 299 gives "299".
    for (const Phrase &phrase : phrases) {
        if (phrase.status == status)
            return QString::number(status) + QLatin1Char(' ') + QLatin1String(phrase.text);
    }
    return QString::number(status);
}

std::optional<ContentRange> parseContentRange(const QByteArray &value)
{
    // Allowing at most 18 digits keeps each number within qint64, so toLongLong cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d{1,18})-(\\d{1,18})/(\\d{1,18}|\\*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    range.first = match.captured(1).toLongLong();
    range.last = match.captured(2).toLongLong();
    range.total = match.captured(3) == QLatin1String("*") ? -1 : match.captured(3).toLongLong();
    // "bytes 0-499/1000" gives 0, 499, 1000. "bytes 500-499/1000" and "bytes 0-1000/1000" are
    // refused, because the last byte must lie below the total.
    if (range.last < range.first || (range.total >= 0 && range.last >= range.total))
        return std::nullopt;
    return range;
}

QDateTime parseHttpDate(const QByteArray &value)
{
    // Qt's RFC 2822 reading takes no "GMT" for the zone, which is what servers send; the format is
    // fixed, and English. A date with a numeric zone is RFC 2822's.
    const QString text = QString::fromLatin1(value.trimmed());
    if (!text.endsWith(QLatin1String(" GMT")))
        return QDateTime::fromString(text, Qt::RFC2822Date);
    // chopped(4) drops " GMT". The time, read without a zone, is then stamped UTC as it stands
    // rather than converted from local time.
    const QDateTime local = QLocale::c().toDateTime(text.chopped(4), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    return local.isValid() ? QDateTime(local.date(), local.time(), Qt::UTC) : QDateTime();
}

std::optional<qint64> parseRetryAfter(const QByteArray &value, const QDateTime &now)
{
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = trimmed.toLongLong(&ok);
    // "120" gives 120 and "-5" gives nothing. Text that is not a whole number, such as "1.5", is
    // tried as a date.
    if (ok)
        return seconds >= 0 ? std::optional(seconds) : std::nullopt;
    const QDateTime at = parseHttpDate(trimmed);
    if (!at.isValid())
        return std::nullopt;
    // A date already past gives 0, not a negative wait.
    return std::max<qint64>(0, now.secsTo(at));
}

} // namespace kestrin
