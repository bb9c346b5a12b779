/*
 * Tests the program's texts and its choice of language. kTexts lists each accessor with its key,
 * its English default and its German text, and the first test calls each accessor with an explicit
 * language code while no translator is installed. spokenLanguage walks the system's preferred list
 * in order and picks the first language the program has a translation for, with English as the
 * fallback. installTranslations installs the chosen translator, if any, so that accessors called
 * without a language, and GlobalMod::strLanguage, follow it. removeTranslations undoes this
 * between rows.
 */
#include "TestSupport.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// Every text the program shows, by key, with its English default and its German text.
struct TextRow {
    // The key of the text, a prefix and the text's name joined by a dot; here it appears only in
    // failure messages.
    const char *key;
    // Takes a language code such as de-DE and returns the text in that language.
    QString (*accessor)(const QString &);
    // Expected for an empty code, for a language without a translation, and for any English
    // region.
    const char *english;
    // Expected for any German region code.
    const char *german;
};

// Placeholders in square brackets, such as [NAME] or [SECONDS], appear unchanged in both languages
// but sit wherever each sentence needs them; strLanguage gives the full code of the language in
// use, en-GB or de-DE.
const TextRow kTexts[] = {
    {"App.strAvailableOrvalaUpdates", AppTexts::strAvailableOrvalaUpdates, "Available app updates:",
     "Verfügbare App-Updates:"},
    {"App.strName", AppTexts::strName, "Name", "Name"},
    {"App.strInstalledVersion", AppTexts::strInstalledVersion, "Installed version", "Installierte Version"},
    {"App.strAvailableVersion", AppTexts::strAvailableVersion, "Available version", "Verfügbare Version"},
    {"App.strStatus", AppTexts::strStatus, "Status", "Status"},
    {"App.strUpdate", AppTexts::strUpdate, "Update", "Aktualisieren"},
    {"App.strUpToDate", AppTexts::strUpToDate, "Up-to-date", "Aktuell"},
    {"App.strUpdateAvailable", AppTexts::strUpdateAvailable, "Update available", "Update verfügbar"},
    {"App.strUpdateAvailableToPurchase", AppTexts::strUpdateAvailableToPurchase, "Update available to buy",
     "Update zum Kauf verfügbar"},
    {"App.strMinReq", AppTexts::strMinReq, "Update requires macOS [VERSION] or later",
     "Update erfordert macOS [VERSION] oder neuer"},
    {"App.strFeldrisTitle", AppTexts::strFeldrisTitle, "App Updater", "App-Updater"},
    {"App.strWarning", AppTexts::strWarning, "Warning", "Warnung"},
    {"App.strSysAdmin", AppTexts::strSysAdmin,
     "You will need to be able to enter the details of an Admin account on this computer to be able to "
     "install any updates.",
     "Um Updates installieren zu können, müssen Sie die Zugangsdaten eines Administratorkontos dieses "
     "Computers eingeben können."},
    {"App.strUnderstand", AppTexts::strUnderstand, "I understand", "Verstanden"},
    {"App.strNoUpdates", AppTexts::strNoUpdates, "You have no apps installed that can be updated.",
     "Es sind keine Apps installiert, die aktualisiert werden können."},
    {"App.strNoInternet", AppTexts::strNoInternet,
     "Failed to get update information. Check you are online and your firewall is not blocking this app.",
     "Die Update-Informationen konnten nicht abgerufen werden. Prüfen Sie, ob Sie online sind und ob Ihre "
     "Firewall diese App nicht blockiert."},
    {"App.strInstallerNotSigned", AppTexts::strInstallerNotSigned, "The installer is not correctly signed",
     "Das Installationsprogramm ist nicht korrekt signiert"},
    {"App.strDownloading", AppTexts::strDownloading, "Downloading", "Wird geladen:"},
    {"App.strDownloadComplete", AppTexts::strDownloadComplete, "Download complete", "Download abgeschlossen"},
    {"App.strInstalling", AppTexts::strInstalling, "Installing", "Wird installiert"},
    // What a screen reader says besides the visible texts.
    {"App.strReturnStartsUpdate", AppTexts::strReturnStartsUpdate, "Return starts the update",
     "Eingabetaste startet das Update"},
    {"App.strReturnOpensShop", AppTexts::strReturnOpensShop, "Return opens the shop page",
     "Eingabetaste öffnet die Shop-Seite"},
    {"App.strReturnOpensDownloadPage", AppTexts::strReturnOpensDownloadPage, "Return opens the download page",
     "Eingabetaste öffnet die Download-Seite"},
    {"App.strReturnOpensReleaseNotes", AppTexts::strReturnOpensReleaseNotes, "Return opens the release notes",
     "Eingabetaste öffnet die Versionshinweise"},
    {"App.strUpdatingTitle", AppTexts::strUpdatingTitle, "Updating [NAME]", "[NAME] wird aktualisiert"},
    {"App.strDownloadCancelled", AppTexts::strDownloadCancelled, "Download cancelled", "Download abgebrochen"},
    {"App.strDownloaded", AppTexts::strDownloaded, "Downloaded", "Geladen"},
    {"App.strMegabytesOf", AppTexts::strMegabytesOf, "[RECEIVED] of [TOTAL] MB", "[RECEIVED] von [TOTAL] MB"},
    {"App.strTimeLeftSeconds", AppTexts::strTimeLeftSeconds, "about [SECONDS] s left", "noch etwa [SECONDS] s"},
    {"App.strTimeLeftUnderMinute", AppTexts::strTimeLeftUnderMinute, "less than a minute left",
     "noch weniger als eine Minute"},
    {"App.strTimeLeftMinutes", AppTexts::strTimeLeftMinutes, "about [MINUTES] min left", "noch etwa [MINUTES] min"},
    {"App.strTimeLeftHours", AppTexts::strTimeLeftHours, "about [HOURS] h [MINUTES] min left",
     "noch etwa [HOURS] h [MINUTES] min"},
    {"App.strUpdatesReadyFor", AppTexts::strUpdatesReadyFor, "Updates are ready for [APPS]",
     "Updates für [APPS] sind bereit"},
    {"App.strAnd", AppTexts::strAnd, "and", "und"},
    {"App.strAndMore", AppTexts::strAndMore, "and [COUNT] more", "und [COUNT] weitere"},
    {"App.strShow", AppTexts::strShow, "Show", "Anzeigen"},
    {"App.strIncompleteUpdate", AppTexts::strIncompleteUpdate,
     "The update of [NAME] to [VERSION] started on [DATE] did not complete.",
     "Die am [DATE] begonnene Aktualisierung von [NAME] auf [VERSION] wurde nicht abgeschlossen."},
    {"App.strTryAgain", AppTexts::strTryAgain, "Try Again", "Erneut versuchen"},
    {"App.strNotNow", AppTexts::strNotNow, "Not Now", "Nicht jetzt"},
    {"App.strSizeMegabytes", AppTexts::strSizeMegabytes, "[NUMBER] MB", "[NUMBER] MB"},
    {"App.strSizeGigabytes", AppTexts::strSizeGigabytes, "[NUMBER] GB", "[NUMBER] GB"},
    {"App.strFailedStatus", AppTexts::strFailedStatus, "the server answered [STATUS]",
     "der Server antwortete mit [STATUS]"},
    {"App.strFailedEmpty", AppTexts::strFailedEmpty, "the server sent an empty file",
     "der Server hat eine leere Datei gesendet"},
    {"App.strFailedEncoded", AppTexts::strFailedEncoded, "the server sent the package compressed",
     "der Server hat das Paket komprimiert gesendet"},
    {"App.strFailedInterrupted", AppTexts::strFailedInterrupted, "the connection was interrupted",
     "die Verbindung wurde unterbrochen"},
    {"App.strFailedUnreachable", AppTexts::strFailedUnreachable, "the server could not be reached",
     "der Server ist nicht erreichbar"},
    {"App.strFailedUnverified", AppTexts::strFailedUnverified, "the server's identity could not be verified",
     "die Identität des Servers konnte nicht überprüft werden"},
    {"App.strFailedUnencrypted", AppTexts::strFailedUnencrypted, "the address leads to an unencrypted page",
     "die Adresse führt zu einer unverschlüsselten Seite"},
    {"App.strFailedRedirects", AppTexts::strFailedRedirects, "the address leads through too many redirects",
     "die Adresse führt über zu viele Weiterleitungen"},
    {"App.strFailedStalled", AppTexts::strFailedStalled, "the server stopped sending",
     "der Server sendet nicht mehr"},
    {"App.strFailedProxyUnusable", AppTexts::strFailedProxyUnusable, "the proxy of the network settings cannot be used",
     "der Proxy der Netzwerkeinstellungen kann nicht verwendet werden"},
    {"App.strFailedProxy", AppTexts::strFailedProxy, "the proxy could not be reached",
     "der Proxy ist nicht erreichbar"},
    {"App.strFailedProxyCredentials", AppTexts::strFailedProxyCredentials, "the proxy refused the name and password",
     "der Proxy hat Name und Passwort abgelehnt"},
    {"App.strFailedNoSpace", AppTexts::strFailedNoSpace, "not enough free space: needs [NEEDED], [FREE] free",
     "nicht genug freier Speicher: benötigt [NEEDED], [FREE] frei"},
    {"App.strFailedNoSpaceLeft", AppTexts::strFailedNoSpaceLeft, "not enough free space",
     "nicht genug freier Speicher"},
    {"App.strFailedDiffers", AppTexts::strFailedDiffers, "the package differs from the one the catalogue describes",
     "das Paket weicht von dem im Katalog beschriebenen ab"},
    {"App.strFailedTooLarge", AppTexts::strFailedTooLarge, "the package is larger than [SIZE]",
     "das Paket ist größer als [SIZE]"},
    {"App.strFailedAddress", AppTexts::strFailedAddress, "the package's address cannot be used",
     "die Adresse des Pakets kann nicht verwendet werden"},
    {"App.strFailedCatalogueDigest", AppTexts::strFailedCatalogueDigest, "the catalogue's checksum for this package cannot be used",
     "die Prüfsumme des Katalogs für dieses Paket ist unbrauchbar"},
    {"App.strFailedSave", AppTexts::strFailedSave, "the package could not be saved",
     "das Paket konnte nicht gespeichert werden"},
    {"App.strFailedTooLong", AppTexts::strFailedTooLong, "the download took too long",
     "der Download hat zu lange gedauert"},
    {"App.strRetryingLost", AppTexts::strRetryingLost, "Connection lost, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])",
     "Verbindung unterbrochen, neuer Versuch in [SECONDS] s (Versuch [ATTEMPT] von [ATTEMPTS])"},
    {"App.strRetryingBusy", AppTexts::strRetryingBusy, "Server busy, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])",
     "Server ausgelastet, neuer Versuch in [SECONDS] s (Versuch [ATTEMPT] von [ATTEMPTS])"},
    {"App.strResuming", AppTexts::strResuming, "Resuming at [SIZE]",
     "Fortsetzen bei [SIZE]"},
    {"GlobalMod.strError", GlobalMod::strError, "Error", "Fehler"},
    {"GlobalMod.strCancel", GlobalMod::strCancel, "Cancel", "Abbrechen"},
    {"GlobalMod.strLanguage", GlobalMod::strLanguage, "en-GB", "de-DE"},
};

// The translators that installTranslations creates are found as children of the application
// object; removing and deleting them all leaves only the built-in English.
void removeTranslations()
{
    // findChildren returns its list by value, so deleting translators inside the loop does not
    // disturb the iteration.
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

TEST(Texts, EveryKeyHasItsEnglishDefaultAndItsGermanText)
{
    // Clears any translator first, so the defaults checked are the built-in ones.
    removeTranslations();
    // A new text needs a row here too, and this count must rise with it.
    ASSERT_EQ(std::size(kTexts), 67u);
    for (const TextRow &row : kTexts) {
        EXPECT_EQ(row.accessor({}), QString::fromUtf8(row.english)) << row.key << " without a translation";
        EXPECT_EQ(row.accessor(QStringLiteral("fi-FI")), QString::fromUtf8(row.english)) << row.key << ": no Finnish";
        EXPECT_EQ(row.accessor(QStringLiteral("en-US")), QString::fromUtf8(row.english)) << row.key;
        // Only the language part decides: de-DE and de-AT give the same German, and en-US gives
        // the English default.
        EXPECT_EQ(row.accessor(QStringLiteral("de-DE")), QString::fromUtf8(row.german)) << row.key;
        EXPECT_EQ(row.accessor(QStringLiteral("de-AT")), QString::fromUtf8(row.german)) << row.key;
    }
}

TEST(Texts, TheFirstPreferredLanguageWeSpeakDecides)
{
    // The first entry with a translation wins however far down it stands, so fi, pl, de-CH, en
    // gives de; when nothing matches, including C or an empty list, the answer is en.
    const struct {
        QStringList preferred; // as the system lists them, most preferred first
        const char *spoken;
    } table[] = {
        {{"en-GB", "de"}, "en"},    {{"en-US", "de-DE"}, "en"}, {{"de", "en"}, "de"},
        {{"fi", "de"}, "de"},       {{"fi"}, "en"},             {{"fi-FI", "pl", "de-CH", "en"}, "de"},
        {{"de-AT"}, "de"},          {{"C"}, "en"},              {{}, "en"},
        {{"en-Latn-GB", "en", "de-Latn-DE", "de"}, "en"},
        {{"fr", "de"}, "fr"},       {{"fr-CA"}, "fr"},          {{"es-MX", "en"}, "es"},
        {{"it-CH"}, "it"},          {{"nl-BE"}, "nl"},          {{"pt-BR"}, "pt_BR"},
        {{"pt-PT", "en"}, "pt_BR"}, {{"sv-FI"}, "sv"},          {{"ja-JP"}, "ja"},
        {{"ko-KR"}, "ko"},          {{"ar-EG"}, "ar"},          {{"ar", "en"}, "ar"},
        {{"zh-Hans-CN"}, "zh_CN"},  {{"zh-CN"}, "zh_CN"},       {{"zh"}, "zh_CN"},
        // Traditional characters are not ours: the next language on the list decides.
        {{"zh-Hant-TW", "ja"}, "ja"}, {{"zh-TW", "en"}, "en"}, {{"zh-HK"}, "en"},
        {{"pl", "ko", "fr"}, "ko"},
    };
    // Portuguese of any region gives pt_BR, Simplified Chinese in any spelling gives zh_CN, and
    // every other answer is a bare language code.
    for (const auto &row : table)
        EXPECT_EQ(spokenLanguage(row.preferred), QLatin1String(row.spoken)) << row.preferred.join(u':').toStdString();
}

TEST(Texts, AnInstalledTranslationServesCallersThatPassNoLanguage)
{
    // installTranslations reports whether a translator was installed: false when the choice is
    // English, whose texts are built in.
    const struct {
        QStringList preferred;
        bool installed;
        const char *upToDate;
        const char *language;
    } table[] = {
        {{"en-GB", "de"}, false, "Up-to-date", "en-GB"},
        {{"en-US", "de-DE"}, false, "Up-to-date", "en-GB"},
        {{"de", "en"}, true, "Aktuell", "de-DE"},
        {{"fi", "de"}, true, "Aktuell", "de-DE"},
        {{"fi"}, false, "Up-to-date", "en-GB"},
        {{"fr-FR", "de"}, true, "À jour", "fr-FR"},
        {{"es"}, true, "Actualizado", "es-ES"},
        {{"it"}, true, "Aggiornato", "it-IT"},
        {{"nl"}, true, "Bijgewerkt", "nl-NL"},
        {{"pt-PT"}, true, "Atualizado", "pt-BR"},
        {{"sv"}, true, "Uppdaterad", "sv-SE"},
        {{"ja"}, true, "最新の状態", "ja-JP"},
        {{"zh-Hans"}, true, "已是最新", "zh-CN"},
        {{"ko"}, true, "최신 상태", "ko-KR"},
        {{"ar"}, true, "محدّث", "ar-SA"},
    };
    for (const auto &row : table) {
        // Each row starts clean, so a translator left from the previous row cannot answer for this
        // one.
        removeTranslations();
        const std::string list = row.preferred.join(u':').toStdString();
        EXPECT_EQ(installTranslations(row.preferred), row.installed) << list;
        EXPECT_EQ(AppTexts::strUpToDate(), QString::fromUtf8(row.upToDate)) << list;
        // strLanguage then reports the full code of the installed translation, for example pt-BR
        // for a pt-PT preference, or en-GB when none is installed.
        EXPECT_EQ(GlobalMod::strLanguage(), QLatin1String(row.language)) << list;
    }
    removeTranslations();
    // Once the translators are removed, the accessor gives its English default again.
    EXPECT_EQ(AppTexts::strUpToDate(), QStringLiteral("Up-to-date"));
}
