#pragma once

#include "HttpResponse.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrin {

// What the download knows when the head of an answer arrives, and what the answer says.
struct ResumedAnswerFacts {
    int status = 200; // a 2xx: the rules for anything else lie elsewhere
    std::optional<ContentRange> range; // the answer's Content-Range, read (a 206 without one: none)
    QByteArray etag; // the answer's ETag and Last-Modified, empty when not given
    QByteArray lastModified;
    qint64 kept = 0; // where the file kept so far ends: the byte the answer must continue at
    QByteArray keptEtag; // the validators kept with it, empty when none
    QByteArray keptLastModified;
    qint64 knownTotal = -1; // the package's length as known before (-1: not known)
    int startOvers = 0; // how many times this download has started over at once already
};

struct ResumedAnswerVerdict {
    enum class Action {
        Append, // the answer continues the file: its bytes go after the kept ones
        StartOver, // drop what is kept; `bodyIsWhole`: this answer's body is the whole package,
                   // else the whole package is asked for again at once
        Fail, // a failure of the attempt, tried again after the retry delay and counted
    };
    Action action = Action::Append;
    bool bodyIsWhole = false;
    QString reason; // why not Append, for the log
};

// Whether a 2xx answer continues the file kept so far. A 206 is taken only when its first byte is
// where the file ends, its strong ETag (when both have one) is the one kept, its Last-Modified
// (when both have one) is the one kept, and its total (when both know one) is the total known; any
// other 2xx is the whole package. A 206 that does not fit starts the download over at once the
// first time only: a cache that replays one stored 206 to every request would otherwise have the
// download ask again back to back without end; the second is a failure like a broken connection.
ResumedAnswerVerdict judgeResumedAnswer(const ResumedAnswerFacts &facts);

// A strong ETag names exact bytes; a weak one ("W/...") or none does not.
bool isStrongEtag(const QByteArray &etag);

// Whether a Last-Modified date names exact bytes: only when the answer's Date is at least a second
// after it. A file changed twice within the second it was served in keeps its date, so a date that
// close is no proof that the bytes are the same.
bool isStrongLastModified(const QByteArray &lastModified, const QByteArray &date);

// What a resumed request names in If-Range: the strong ETag, else the Last-Modified date when it is
// strong, else nothing, and the download cannot resume (it starts over instead).
QByteArray ifRangeValidator(const QByteArray &etag, const QByteArray &lastModified, bool lastModifiedIsStrong);

} // namespace kestrin
