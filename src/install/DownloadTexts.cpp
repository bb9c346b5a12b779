// The words of a download: the sentences a failure is told in and the progress window's texts,
// from the program's translated texts.
#include "DownloadFailure.h"
#include "DownloadProgress.h"

#include "Texts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

QLocale localeOf(const QString &language)
{
    // The numbers are written as the texts around them are: the spoken language's notation.
    const QString spoken = spokenLanguage({ language.isEmpty() ? GlobalMod::strLanguage() : language });
    return QLocale(spoken);
}

} // namespace

QString sizeText(qint64 bytes, const QString &language)
{
    constexpr double MiB = 1048576.0;
    constexpr double GiB = 1024.0 * MiB;
    if (double(bytes) < GiB - 0.05 * GiB)
        return QString::number(std::max<qint64>(0, qint64(std::llround(double(bytes) / MiB)))) + QStringLiteral(" MB");
    return localeOf(language).toString(double(bytes) / GiB, 'f', 1) + QStringLiteral(" GB");
}

QString userSentence(const DownloadFailure &failure, const QString &language)
{
    switch (failure.problem) {
    case DownloadProblem::Status:
        return AppTexts::strFailedStatus(language).replace(QLatin1String("[STATUS]"), statusText(failure.status));
    case DownloadProblem::Empty:
        return AppTexts::strFailedEmpty(language);
    case DownloadProblem::Encoded:
        return AppTexts::strFailedEncoded(language);
    case DownloadProblem::Interrupted:
        return AppTexts::strFailedInterrupted(language);
    case DownloadProblem::Unreachable:
        return AppTexts::strFailedUnreachable(language);
    case DownloadProblem::Unverified:
        return AppTexts::strFailedUnverified(language);
    case DownloadProblem::Unencrypted:
        return AppTexts::strFailedUnencrypted(language);
    case DownloadProblem::TooManyRedirects:
        return AppTexts::strFailedRedirects(language);
    case DownloadProblem::Stalled:
        return AppTexts::strFailedStalled(language);
    case DownloadProblem::ProxyUnusable:
        return AppTexts::strFailedProxyUnusable(language);
    case DownloadProblem::ProxyFailed:
        return AppTexts::strFailedProxy(language);
    case DownloadProblem::ProxyCredentials:
        return AppTexts::strFailedProxyCredentials(language);
    case DownloadProblem::NoSpace:
        if (failure.needed < 0 || failure.available < 0)
            return AppTexts::strFailedNoSpaceLeft(language);
        {
            // Both figures in one unit, the one the larger needs.
            const qint64 larger = std::max(failure.needed, failure.available);
            const bool inGigabytes = sizeText(larger, language).endsWith(QLatin1String(" GB"));
            const auto figure = [&](qint64 bytes) {
                if (!inGigabytes)
                    return sizeText(bytes, language);
                return localeOf(language).toString(double(bytes) / (1024.0 * 1048576.0), 'f', 1)
                    + QStringLiteral(" GB");
            };
            return AppTexts::strFailedNoSpace(language)
                .replace(QLatin1String("[NEEDED]"), figure(failure.needed))
                .replace(QLatin1String("[FREE]"), figure(failure.available));
        }
    case DownloadProblem::Differs:
        return AppTexts::strFailedDiffers(language);
    case DownloadProblem::TooLarge:
        return AppTexts::strFailedTooLarge(language).replace(QLatin1String("[SIZE]"), sizeText(failure.needed, language));
    case DownloadProblem::BadAddress:
        return AppTexts::strFailedAddress(language);
    case DownloadProblem::BadCatalogueDigest:
        return AppTexts::strFailedCatalogueDigest(language);
    case DownloadProblem::CannotSave:
        return AppTexts::strFailedSave(language);
    case DownloadProblem::TookTooLong:
        return AppTexts::strFailedTooLong(language);
    }
    return AppTexts::strFailedInterrupted(language);
}

ProgressWords progressWords(const QString &language)
{
    ProgressWords words;
    words.downloading = AppTexts::strDownloading(language);
    words.installing = AppTexts::strInstalling(language);
    words.downloadComplete = AppTexts::strDownloadComplete(language);
    words.error = GlobalMod::strError(language);
    words.cancel = GlobalMod::strCancel(language);
    words.updating = AppTexts::strUpdatingTitle(language);
    words.cancelled = AppTexts::strDownloadCancelled(language);
    words.downloaded = AppTexts::strDownloaded(language);
    words.megabytesOf = AppTexts::strMegabytesOf(language);
    words.retryingLost = AppTexts::strRetryingLost(language);
    words.retryingBusy = AppTexts::strRetryingBusy(language);
    words.resuming = AppTexts::strResuming(language);
    words.size = [language](qint64 bytes) { return sizeText(bytes, language); };
    words.timeLeft.seconds = AppTexts::strTimeLeftSeconds(language);
    words.timeLeft.underMinute = AppTexts::strTimeLeftUnderMinute(language);
    words.timeLeft.minutes = AppTexts::strTimeLeftMinutes(language);
    words.timeLeft.hours = AppTexts::strTimeLeftHours(language);
    words.timeLeft.locale = localeOf(language);
    return words;
}

} // namespace kestrin
