#pragma once

#include "HttpGet.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

namespace kestrin {

// What went wrong with a package download, as the user is told it (one short sentence each,
// translated) and as the retry decides on it. The technical detail goes to the log whole.
enum class DownloadProblem {
    Status, // the server answered outside 2xx
    Empty, // the answer had no body
    Encoded, // the server sent the package with a content encoding (compressed)
    Interrupted, // the connection broke or ended early
    Unreachable, // no connection could be made: refused, no route, the name unknown
    Unverified, // the server's (or the https proxy's) identity could not be verified
    Unencrypted, // a redirect to an address that is not https
    TooManyRedirects,
    Stalled, // the server stopped sending (the low-speed limit, or no connection in time)
    ProxyUnusable, // the settings name a proxy we cannot speak to
    ProxyFailed, // the proxy could not be reached or would not connect
    ProxyCredentials, // the proxy wants credentials the settings do not hold
    NoSpace, // not enough free space at the destination
    Differs, // size or digest differ from what the catalogue describes
    TooLarge, // larger than the bound for packages of unknown size
    BadAddress, // the package's address cannot be fetched
    BadCatalogueDigest, // the catalogue's sha256 for it is malformed
    CannotSave, // the file could not be written or moved into place
    TookTooLong, // the whole download passed its overall bound
};

struct DownloadFailure {
    DownloadProblem problem = DownloadProblem::Interrupted;
    // For Status: the answer's status; for a retry: the server's Retry-After in seconds, when given.
    int status = 0;
    std::optional<qint64> retryAfterSeconds;
    // For NoSpace: what the package needs and what the folder has (-1: not known).
    qint64 needed = -1;
    qint64 available = -1;
    // The technical detail for the log: curl's code and words, the address, the proxy.
    int number = 0;
    QString detail;
};

// Whether trying again may help: a connection refused, reset or cut short, a time-out, a stalled
// server, and the answers 408, 429, 500, 502, 503 and 504. Anything else (another 4xx, TLS, a
// refused redirect, a proxy that cannot be used, a mismatch, the disk) ends the download at once.
bool isTransient(const DownloadFailure &failure);

// The failure of an HTTP exchange that brought no answer (HttpFailure::None is not one).
DownloadFailure failureOf(const HttpGet::Result &result);

// The sentence the user reads, in `language` (empty: the user's): "the server answered 404 Not
// Found", "not enough free space: needs 2.1 GB, 0.4 GB free", ...
QString userSentence(const DownloadFailure &failure, const QString &language = {});

// A size for people, as the progress window counts (1 MB is 1,048,576 bytes): whole megabytes
// below a gigabyte, else gigabytes with one decimal in the language's notation ("1.2 GB",
// "1,2 GB").
QString sizeText(qint64 bytes, const QString &language = {});

// When to try again.
struct RetryPolicy {
    int attempts = 5; // in a row without progress (an attempt that adds to the file starts a new count)
    std::chrono::milliseconds firstDelay { 1000 }; // doubled for each failed attempt
    std::chrono::milliseconds longestDelay { 30'000 };
    std::chrono::milliseconds longestRetryAfter { 60'000 }; // a server asking for more is not waited for
    std::chrono::milliseconds overall { std::chrono::hours(12) }; // the whole download, waits included
};

// The wait before the next attempt after `failedAttempts` failures in a row (1 after the first),
// or nothing when the download ends: a permanent failure, the attempts used up, or a Retry-After
// beyond the policy's. Exponential from the first delay, capped, with jitter: `random` (in [0, 1))
// picks a point in the upper half of the step, so clients that failed together do not come back
// together. A Retry-After within bounds is honoured (never less than it).
std::optional<std::chrono::milliseconds> retryDelay(
    const RetryPolicy &policy, const DownloadFailure &failure, int failedAttempts, double random);

} // namespace kestrin
