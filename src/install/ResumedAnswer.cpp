/*
 * Decides, from the head of an answer to a request that may resume a kept file, whether its bytes
 * continue that file, and chooses the If-Range validator for such a request. judgeResumedAnswer
 * handles every non-206 answer first. It then tests a 206 against one condition after another and
 * keeps only the first that fails as the reason. The count of earlier start-overs then chooses
 * between starting over and failing. The validator helpers hold no state.
 */
#include "ResumedAnswer.h"

#include <QDateTime>

namespace kestrin {

bool isStrongEtag(const QByteArray &etag)
{
    return !etag.isEmpty() && !etag.startsWith("W/");
}

bool isStrongLastModified(const QByteArray &lastModified, const QByteArray &date)
{
    const QDateTime modified = parseHttpDate(lastModified);
    const QDateTime served = parseHttpDate(date);
    // Seconds between the two dates: a Last-Modified of 10:00:00 with a Date of 10:00:01 gives 1
    // and counts as strong, while the same second gives 0; a date that does not parse makes it
    // false.
    return modified.isValid() && served.isValid() && modified.secsTo(served) >= 1;
}

QByteArray ifRangeValidator(const QByteArray &etag, const QByteArray &lastModified, bool lastModifiedIsStrong)
{
    if (isStrongEtag(etag))
        return etag;
    // An empty result means there is no validator; a weak ETag together with a strong date still
    // yields the date.
    return lastModifiedIsStrong ? lastModified : QByteArray();
}

ResumedAnswerVerdict judgeResumedAnswer(const ResumedAnswerFacts &facts)
{
    using Action = ResumedAnswerVerdict::Action;
    if (facts.status != 206) {
        // With nothing kept (kept 0), any answer is the plain first request; with kept 5000, a 200
        // means the server ignored the range, so its body replaces the file (bodyIsWhole true).
        if (facts.kept == 0)
            return { Action::Append, false, {} };
        return { Action::StartOver, true, QStringLiteral("HTTP %1 to a request for bytes from %2").arg(facts.status).arg(facts.kept) };
    }
    QString misfit;
    // Only the first misfit is reported. The missing-range case is taken here, so the later
    // branches may read range safely.
    if (!facts.range)
        misfit = QStringLiteral("a 206 without a Content-Range it can read");
    else if (facts.range->first != facts.kept)
        misfit = QStringLiteral("a 206 from byte %1, not from byte %2 where the file ends").arg(facts.range->first).arg(facts.kept);
    else if (isStrongEtag(facts.etag) && isStrongEtag(facts.keptEtag) && facts.etag != facts.keptEtag)
        misfit = QStringLiteral("a 206 of ETag %1, not %2").arg(QString::fromLatin1(facts.etag), QString::fromLatin1(facts.keptEtag));
    else if (!facts.lastModified.isEmpty() && !facts.keptLastModified.isEmpty() && facts.lastModified != facts.keptLastModified)
        misfit = QStringLiteral("a 206 last modified %1, not %2")
                     .arg(QString::fromLatin1(facts.lastModified), QString::fromLatin1(facts.keptLastModified));
    else if (facts.range->total >= 0 && facts.knownTotal >= 0 && facts.range->total != facts.knownTotal)
        misfit = QStringLiteral("a 206 of a %1-byte file, not of %2 bytes").arg(facts.range->total).arg(facts.knownTotal);
    if (misfit.isEmpty())
        return { Action::Append, false, {} };
    // A startOvers of 0 means no start-over has been made yet: a 206 from byte 0 against kept 4096
    // starts over, and the same misfit after one start-over becomes Fail.
    if (facts.startOvers == 0)
        return { Action::StartOver, false, misfit + QStringLiteral(": starting over") };
    return { Action::Fail, false, misfit + QStringLiteral(", again: the attempt failed") };
}

} // namespace kestrin
