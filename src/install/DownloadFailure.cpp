/*
 * Classifies download failures and times retries. failureOf turns a failed HTTP exchange into a
 * DownloadFailure and passes curl's code and detail through for the log. isTransient decides from
 * the problem, and for Status from the HTTP code, whether another attempt may help. retryDelay
 * uses it to stop, or else returns a jittered exponential wait that a bounded Retry-After can
 * lengthen.
 */
#include "DownloadFailure.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

bool isTransient(const DownloadFailure &failure)
{
    switch (failure.problem) {
    case DownloadProblem::Interrupted:
    case DownloadProblem::Unreachable:
    case DownloadProblem::Stalled:
    case DownloadProblem::ProxyFailed:
        return true;
    // Only these answers count as temporary: request time-out, too many requests, and the
    // server-side 500, 502, 503 and 504. Any other code, 404 included, ends the download.
    case DownloadProblem::Status:
        switch (failure.status) {
        case 408:
        case 429:
        case 500:
        case 502:
        case 503:
        case 504:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

DownloadFailure failureOf(const HttpGet::Result &result)
{
    DownloadFailure failure;
    failure.number = result.curlCode;
    failure.detail = result.detail;
    switch (result.failure) {
    // None and the catch-all outcomes fall to Interrupted, which isTransient treats as worth
    // another attempt.
    case HttpFailure::None:
    case HttpFailure::Interrupted:
    case HttpFailure::Stopped:
    case HttpFailure::Other:
        failure.problem = DownloadProblem::Interrupted;
        break;
    case HttpFailure::Unsupported:
        failure.problem = DownloadProblem::BadAddress;
        break;
    case HttpFailure::HostNotFound:
    case HttpFailure::Refused:
        failure.problem = DownloadProblem::Unreachable;
        break;
    case HttpFailure::TimedOut:
        failure.problem = DownloadProblem::Stalled;
        break;
    case HttpFailure::Tls:
        failure.problem = DownloadProblem::Unverified;
        break;
    case HttpFailure::Proxy:
        failure.problem = DownloadProblem::ProxyFailed;
        break;
    case HttpFailure::ProxyUnusable:
        failure.problem = DownloadProblem::ProxyUnusable;
        break;
    case HttpFailure::ProxyAuthentication:
        failure.problem = DownloadProblem::ProxyCredentials;
        break;
    case HttpFailure::InsecureRedirect:
        failure.problem = DownloadProblem::Unencrypted;
        break;
    case HttpFailure::TooManyRedirects:
        failure.problem = DownloadProblem::TooManyRedirects;
        break;
    }
    return failure;
}

std::optional<std::chrono::milliseconds> retryDelay(
    const RetryPolicy &policy, const DownloadFailure &failure, int failedAttempts, double random)
{
    using std::chrono::milliseconds;
    if (!isTransient(failure) || failedAttempts >= policy.attempts)
        return std::nullopt;
    // 1, 2, 4, 8 ... times the first delay, capped; the jitter takes the upper half of the step.
    const int doublings = std::clamp(failedAttempts - 1, 0, 30);
    const double step = std::min(double(policy.firstDelay.count()) * std::ldexp(1.0, doublings),
        double(policy.longestDelay.count()));
    const double jitter = std::clamp(random, 0.0, 1.0);
    milliseconds delay(qint64(step / 2 + step / 2 * jitter));
    if (failure.retryAfterSeconds) {
        // Compared in seconds before converting: a server's huge number times 1000 would overflow.
        const qint64 longest = std::chrono::ceil<std::chrono::seconds>(policy.longestRetryAfter).count();
        // With longestRetryAfter 60000 ms the bound is 60 s. A Retry-After of 90 ends the
        // download; one of 45 becomes 45000 ms and replaces a shorter computed delay.
        if (*failure.retryAfterSeconds > longest)
            return std::nullopt;
        const milliseconds asked(*failure.retryAfterSeconds * 1000);
        // Catches bounds that are not whole seconds. With 60500 ms the seconds bound rounds up to
        // 61, so a Retry-After of 61 passes above, but 61000 ms exceeds the bound here.
        if (asked > policy.longestRetryAfter)
            return std::nullopt;
        delay = std::max(delay, asked);
    }
    return delay;
}

} // namespace kestrin
