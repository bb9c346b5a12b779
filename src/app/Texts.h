#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Every user-visible text that can be translated, as key + English default. The key is the owner's
// name, a dot and the accessor's name ("App.strNoInternet"); translations live in the Qt Linguist
// files under resources/i18n, compiled into the program, in the context "Texts" with the key as the
// source text.
#define KESTRIN_APP_TEXTS(X)                                                                              \
    X(strAvailableOrvalaUpdates, "Available app updates:")                                               \
    X(strName, "Name")                                                                                    \
    X(strInstalledVersion, "Installed version")                                                          \
    X(strAvailableVersion, "Available version")                                                          \
    X(strStatus, "Status")                                                                                \
    X(strUpdate, "Update")                                                                                \
    X(strUpToDate, "Up-to-date")                                                                          \
    X(strUpdateAvailable, "Update available")                                                            \
    X(strUpdateAvailableToPurchase, "Update available to buy")                                           \
    X(strMinReq, "Update requires macOS [VERSION] or later")                                             \
    X(strHeldByAdministrator, "Held by your administrator")                                              \
    X(strImportantUpdate, "important update")                                                             \
    X(strFeldrisTitle, "App Updater")                                                                     \
    X(strWarning, "Warning")                                                                              \
    X(strSysAdmin, "You will need to be able to enter the details of an Admin account on this computer "  \
                   "to be able to install any updates.")                                                  \
    X(strUnderstand, "I understand")                                                                      \
    X(strNoUpdates, "You have no apps installed that can be updated.")                                   \
    X(strNoInternet, "Failed to get update information. Check you are online and your firewall is not "   \
                     "blocking this app.")                                                                \
    X(strInstallerNotSigned, "The installer is not correctly signed")                                    \
    X(strDownloading, "Downloading")                                                                      \
    X(strDownloadComplete, "Download complete")                                                          \
    X(strInstalling, "Installing")                                                                        \
    X(strFailedStatus, "the server answered [STATUS]")                                                    \
    X(strFailedEmpty, "the server sent an empty file")                                                    \
    X(strFailedEncoded, "the server sent the package compressed")                                         \
    X(strFailedInterrupted, "the connection was interrupted")                                             \
    X(strFailedUnreachable, "the server could not be reached")                                            \
    X(strFailedUnverified, "the server's identity could not be verified")                                 \
    X(strFailedUnencrypted, "the address leads to an unencrypted page")                                   \
    X(strFailedRedirects, "the address leads through too many redirects")                                 \
    X(strFailedStalled, "the server stopped sending")                                                     \
    X(strFailedProxyUnusable, "the proxy of the network settings cannot be used")                         \
    X(strFailedProxy, "the proxy could not be reached")                                                   \
    X(strFailedProxyCredentials, "the proxy refused the name and password")                               \
    X(strFailedNoSpace, "not enough free space: needs [NEEDED], [FREE] free")                             \
    X(strFailedNoSpaceLeft, "not enough free space")                                                      \
    X(strFailedDiffers, "the package differs from the one the catalogue describes")                       \
    X(strFailedTooLarge, "the package is larger than [SIZE]")                                             \
    X(strFailedAddress, "the package's address cannot be used")                                           \
    X(strFailedCatalogueDigest, "the catalogue's checksum for this package cannot be used")               \
    X(strFailedSave, "the package could not be saved")                                                    \
    X(strFailedTooLong, "the download took too long")                                                     \
    X(strRetryingLost, "Connection lost, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])")      \
    X(strRetryingBusy, "Server busy, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])")          \
    X(strResuming, "Resuming at [SIZE]")                                                                  \
    X(strCheckingKept, "checking the part already downloaded")                                            \
    X(strReleaseNotes, "Release Notes")                                                                   \
    X(strIconUpdate, "update available")                                                                  \
    X(strIconUpToDate, "up to date")                                                                      \
    X(strIconReleaseNotes, "release notes available")                                                     \
    X(strOrvalaLogo, "Orvala logo")                                                                       \
    X(strFeldrisLogo, "Feldris logo")                                                                     \
    X(strReturnStartsUpdate, "Return starts the update")                                                 \
    X(strReturnOpensShop, "Return opens the shop page")                                                   \
    X(strReturnOpensDownloadPage, "Return opens the download page")                                       \
    X(strReturnOpensReleaseNotes, "Return opens the release notes")                                       \
    X(strSkipThisVersion, "Skip This Version")                                                            \
    X(strOfferThisVersionAgain, "Offer This Version Again")                                               \
    X(strRemindMeTomorrow, "Remind Me Tomorrow")                                                          \
    X(strSkippedMark, "skipped")                                                                          \
    X(strSettingsMenu, "Settings…")                                                                       \
    X(strQuit, "Quit")                                                                                    \
    X(strSettingsTitle, "Settings")                                                                       \
    X(strCheckAutomatically, "Check for updates automatically")                                           \
    X(strHowOften, "How often:")                                                                          \
    X(strDaily, "Daily")                                                                                  \
    X(strWeekly, "Weekly")                                                                                \
    X(strEveryHours, "Every [HOURS] hours")                                                               \
    X(strChannel, "Channel:")                                                                             \
    X(strRelease, "Release")                                                                              \
    X(strBeta, "Beta")                                                                                    \
    X(strSetByAdministrator, "Set by your administrator")                                                 \
    X(strUpdatingTitle, "Updating [NAME]")                                                                \
    X(strDownloadCancelled, "Download cancelled")                                                         \
    X(strDownloaded, "Downloaded")                                                                        \
    X(strMegabytesOf, "[RECEIVED] of [TOTAL] MB")                                                       \
    X(strTimeLeftSeconds, "about [SECONDS] s left")                                                      \
    X(strTimeLeftUnderMinute, "less than a minute left")                                                 \
    X(strTimeLeftMinutes, "about [MINUTES] min left")                                                    \
    X(strTimeLeftHours, "about [HOURS] h [MINUTES] min left")                                            \
    X(strUpdatesReadyFor, "Updates are ready for [APPS]")                                                \
    X(strAnd, "and")                                                                                      \
    X(strAndMore, "and [COUNT] more")                                                                     \
    X(strShow, "Show")                                                                                    \
    X(strIncompleteUpdate, "The update of [NAME] to [VERSION] started on [DATE] did not complete.")       \
    X(strTryAgain, "Try Again")                                                                           \
    X(strNotNow, "Not Now")                                                                            \
    X(strSizeMegabytes, "[NUMBER] MB")                                                                    \
    X(strSizeGigabytes, "[NUMBER] GB")

#define KESTRIN_GLOBALMOD_TEXTS(X)                                                                        \
    X(strError, "Error")                                                                                  \
    X(strCancel, "Cancel")                                                                                \
    X(strLanguage, "en-GB")

namespace kestrin {

// The translation of `key` for `language` (empty: the user's language, through the translators
// installed on the application), or `defaultText` when there is none.
QString localizedString(const char *key, const char *defaultText, const QString &language);

// The language the program speaks to a user who prefers `preferredLanguages` (most preferred
// first, as QLocale::uiLanguages lists them): the first of them that the program speaks decides,
// as macOS picks among a bundle's localizations. The name of its translation: "en" (built in),
// "de", "fr", "es", "it", "nl", "pt_BR", "sv", "ja", "zh_CN", "ko" or "ar"; "en" when none fits.
// Portuguese of any country is spoken in Brazil's; Chinese only in simplified characters, so a
// reader of traditional ones goes on to the next language on the list.
QString spokenLanguage(const QStringList &preferredLanguages);

// The English text of `key` ("App.strName"); empty for a key the program does not have.
QString englishText(const char *key);

// The languages the program speaks, as spokenLanguage() names them, English first.
QStringList spokenLanguages();

// The locale numbers and sizes are written in for `language` (empty: the user's language, as
// strLanguage names it), so that they read as the texts around them do.
QLocale spokenLocale(const QString &language = {});

// Installs on the running application the translation for spokenLanguage(preferredLanguages).
// Returns whether one was installed; for English none is needed, every text is its default.
bool installTranslations(const QStringList &preferredLanguages);

// The status texts of the rows, in the user's language, for the catalogue's evaluation.
struct StatusTexts;
StatusTexts statusTexts();

} // namespace kestrin

// The application object's texts. App inherits them, so callers write App::strNoInternet(); code
// that must not depend on the windowed application object uses AppTexts directly.
class AppTexts {
public:
#define KESTRIN_DECLARE_TEXT(name, text) static QString name(const QString &language = {});
    KESTRIN_APP_TEXTS(KESTRIN_DECLARE_TEXT)
#undef KESTRIN_DECLARE_TEXT
};

namespace GlobalMod {
#define KESTRIN_DECLARE_FREE_TEXT(name, text) QString name(const QString &language = {});
KESTRIN_GLOBALMOD_TEXTS(KESTRIN_DECLARE_FREE_TEXT)
#undef KESTRIN_DECLARE_FREE_TEXT
} // namespace GlobalMod
