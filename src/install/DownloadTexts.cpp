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

// The language's digits and decimal sign, without a thousands separator: "1229 MB" as before.
QLocale countingLocale(const QString &language)
{
    QLocale locale = spokenLocale(language);
    // Group separators are left out so that 1229 reads as one number. The language's digits and
    // decimal sign stay.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

constexpr double MiB = 1048576.0;
constexpr double GiB = 1024.0 * MiB;

// Sizes from just under a gigabyte on are told in gigabytes with one decimal.
bool inGigabytes(qint64 bytes)
{
    // The threshold is 0.95 GiB, about 1020054733 bytes. 1000 MiB already counts as gigabytes and
    // is written 1.0.
    return double(bytes) >= GiB - 0.05 * GiB;
}

// `bytes` in the unit `gigabytes` names, in the language's notation ("1,5 Go" in French).
QString sizeIn(qint64 bytes, bool gigabytes, const QString &language)
{
    const QLocale locale = countingLocale(language);
    if (!gigabytes)
        return AppTexts::strSizeMegabytes(language).replace(QLatin1String("[NUMBER]"),
            locale.toString(std::max<qint64>(0, qint64(std::llround(double(bytes) / MiB)))));
    return AppTexts::strSizeGigabytes(language).replace(QLatin1String("[NUMBER]"),
        locale.toString(double(bytes) / GiB, 'f', 1));
}

} // namespace

QString sizeText(qint64 bytes, const QString &language)
{
    return sizeIn(bytes, inGigabytes(bytes), language);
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
        // If either figure is unknown (-1), the sentence without sizes is used.
        if (failure.needed < 0 || failure.available < 0)
            return AppTexts::strFailedNoSpaceLeft(language);
        {
            // Both figures in one unit, the one the larger needs.
            const bool gigabytes = inGigabytes(std::max(failure.needed, failure.available));
            return AppTexts::strFailedNoSpace(language)
                .replace(QLatin1String("[NEEDED]"), sizeIn(failure.needed, gigabytes, language))
                .replace(QLatin1String("[FREE]"), sizeIn(failure.available, gigabytes, language));
        }
    case DownloadProblem::Differs:
        return AppTexts::strFailedDiffers(language);
    case DownloadProblem::TooLarge:
        // The size shown is failure.needed, in the unit sizeText picks for it alone.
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
    // Reached only when problem holds a value that no case names. Such a failure is told as
    // interrupted.
    return AppTexts::strFailedInterrupted(language);
}

ProgressWords progressWords(const QString &language)
{
    ProgressWords words;
    words.downloading = AppTexts::strDownloading(language);
    words.installing = AppTexts::strInstalling(language);
    words.downloadComplete = AppTexts::strDownloadComplete(language);
    // Error and Cancel come from the shared GlobalMod texts; every other word comes from AppTexts.
    words.error = GlobalMod::strError(language);
    words.cancel = GlobalMod::strCancel(language);
    words.updating = AppTexts::strUpdatingTitle(language);
    words.cancelled = AppTexts::strDownloadCancelled(language);
    words.downloaded = AppTexts::strDownloaded(language);
    words.megabytesOf = AppTexts::strMegabytesOf(language);
    words.retryingLost = AppTexts::strRetryingLost(language);
    words.retryingBusy = AppTexts::strRetryingBusy(language);
    words.resuming = AppTexts::strResuming(language);
    words.checkingKept = AppTexts::strCheckingKept(language);
    // The language is captured by value, so the formatter still works after this function returns.
    words.size = [language](qint64 bytes) { return sizeText(bytes, language); };
    words.timeLeft.seconds = AppTexts::strTimeLeftSeconds(language);
    words.timeLeft.underMinute = AppTexts::strTimeLeftUnderMinute(language);
    words.timeLeft.minutes = AppTexts::strTimeLeftMinutes(language);
    words.timeLeft.hours = AppTexts::strTimeLeftHours(language);
    words.timeLeft.locale = spokenLocale(language);
    // The counting locale is built once and copied into the lambda rather than rebuilt for each
    // number. Unlike timeLeft.locale, it writes no group separators.
    words.number = [locale = countingLocale(language)](qint64 count) { return locale.toString(count); };
    // When this is non-empty, texts() writes each side of the progress text with it instead of the
    // fixed MB form.
    words.megabytes = AppTexts::strSizeMegabytes(language);
    return words;
}

} // namespace kestrin
