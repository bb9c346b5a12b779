<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>Texts</name>
    <message>
        <source>App.strAvailableOrvalaUpdates</source>
        <extracomment>English: Available app updates:</extracomment>
        <translation>Beschikbare app-updates:</translation>
    </message>
    <message>
        <source>App.strName</source>
        <extracomment>English: Name</extracomment>
        <translation>Naam</translation>
    </message>
    <message>
        <source>App.strInstalledVersion</source>
        <extracomment>English: Installed version</extracomment>
        <translation>Geïnstalleerde versie</translation>
    </message>
    <message>
        <source>App.strAvailableVersion</source>
        <extracomment>English: Available version</extracomment>
        <translation>Beschikbare versie</translation>
    </message>
    <message>
        <source>App.strStatus</source>
        <extracomment>English: Status</extracomment>
        <translation>Status</translation>
    </message>
    <message>
        <source>App.strUpdate</source>
        <extracomment>English: Update</extracomment>
        <translation>Werk bij</translation>
    </message>
    <message>
        <source>App.strUpToDate</source>
        <extracomment>English: Up-to-date</extracomment>
        <translation>Bijgewerkt</translation>
    </message>
    <message>
        <source>App.strUpdateAvailable</source>
        <extracomment>English: Update available</extracomment>
        <translation>Update beschikbaar</translation>
    </message>
    <message>
        <source>App.strUpdateAvailableToPurchase</source>
        <extracomment>English: Update available to buy</extracomment>
        <translation>Update beschikbaar om te kopen</translation>
    </message>
    <message>
        <source>App.strMinReq</source>
        <extracomment>English: Update requires macOS [VERSION] or later</extracomment>
        <translation>Update vereist macOS [VERSION] of nieuwer</translation>
    </message>
    <message>
        <source>App.strHeldByAdministrator</source>
        <extracomment>English: Held by your administrator</extracomment>
        <translation>Tegengehouden door je beheerder</translation>
    </message>
    <message>
        <source>App.strImportantUpdate</source>
        <extracomment>English: important update</extracomment>
        <translation>belangrijke update</translation>
    </message>
    <message>
        <source>App.strFeldrisTitle</source>
        <extracomment>English: App Updater</extracomment>
        <translation>App-updater</translation>
    </message>
    <message>
        <source>App.strWarning</source>
        <extracomment>English: Warning</extracomment>
        <translation>Waarschuwing</translation>
    </message>
    <message>
        <source>App.strSysAdmin</source>
        <extracomment>English: You will need to be able to enter the details of an Admin account on this computer to be able to install any updates.</extracomment>
        <translation>Om updates te kunnen installeren, moet je de gegevens van een beheerdersaccount op deze computer kunnen invoeren.</translation>
    </message>
    <message>
        <source>App.strUnderstand</source>
        <extracomment>English: I understand</extracomment>
        <translation>Begrepen</translation>
    </message>
    <message>
        <source>App.strNoUpdates</source>
        <extracomment>English: You have no apps installed that can be updated.</extracomment>
        <translation>Er zijn geen apps geïnstalleerd die kunnen worden bijgewerkt.</translation>
    </message>
    <message>
        <source>App.strNoInternet</source>
        <extracomment>English: Failed to get update information. Check you are online and your firewall is not blocking this app.</extracomment>
        <translation>Kan de update-informatie niet ophalen. Controleer of je online bent en of je firewall deze app niet blokkeert.</translation>
    </message>
    <message>
        <source>App.strInstallerNotSigned</source>
        <extracomment>English: The installer is not correctly signed</extracomment>
        <translation>Het installatieprogramma is niet correct ondertekend</translation>
    </message>
    <message>
        <source>App.strDownloading</source>
        <extracomment>English: Downloading</extracomment>
        <translation>Downloaden:</translation>
    </message>
    <message>
        <source>App.strDownloadComplete</source>
        <extracomment>English: Download complete</extracomment>
        <translation>Download voltooid</translation>
    </message>
    <message>
        <source>App.strInstalling</source>
        <extracomment>English: Installing</extracomment>
        <translation>Installeren</translation>
    </message>
    <message>
        <source>App.strFailedStatus</source>
        <extracomment>English: the server answered [STATUS]</extracomment>
        <translation>de server antwoordde [STATUS]</translation>
    </message>
    <message>
        <source>App.strFailedEmpty</source>
        <extracomment>English: the server sent an empty file</extracomment>
        <translation>de server stuurde een leeg bestand</translation>
    </message>
    <message>
        <source>App.strFailedEncoded</source>
        <extracomment>English: the server sent the package compressed</extracomment>
        <translation>de server stuurde het pakket gecomprimeerd</translation>
    </message>
    <message>
        <source>App.strFailedInterrupted</source>
        <extracomment>English: the connection was interrupted</extracomment>
        <translation>de verbinding werd onderbroken</translation>
    </message>
    <message>
        <source>App.strFailedUnreachable</source>
        <extracomment>English: the server could not be reached</extracomment>
        <translation>de server is niet bereikbaar</translation>
    </message>
    <message>
        <source>App.strFailedUnverified</source>
        <extracomment>English: the server&apos;s identity could not be verified</extracomment>
        <translation>de identiteit van de server kon niet worden geverifieerd</translation>
    </message>
    <message>
        <source>App.strFailedUnencrypted</source>
        <extracomment>English: the address leads to an unencrypted page</extracomment>
        <translation>het adres leidt naar een onversleutelde pagina</translation>
    </message>
    <message>
        <source>App.strFailedRedirects</source>
        <extracomment>English: the address leads through too many redirects</extracomment>
        <translation>het adres leidt via te veel omleidingen</translation>
    </message>
    <message>
        <source>App.strFailedStalled</source>
        <extracomment>English: the server stopped sending</extracomment>
        <translation>de server stopte met verzenden</translation>
    </message>
    <message>
        <source>App.strFailedProxyUnusable</source>
        <extracomment>English: the proxy of the network settings cannot be used</extracomment>
        <translation>de proxy uit de netwerkinstellingen kan niet worden gebruikt</translation>
    </message>
    <message>
        <source>App.strFailedProxy</source>
        <extracomment>English: the proxy could not be reached</extracomment>
        <translation>de proxy is niet bereikbaar</translation>
    </message>
    <message>
        <source>App.strFailedProxyCredentials</source>
        <extracomment>English: the proxy refused the name and password</extracomment>
        <translation>de proxy weigerde de naam en het wachtwoord</translation>
    </message>
    <message>
        <source>App.strFailedNoSpace</source>
        <extracomment>English: not enough free space: needs [NEEDED], [FREE] free</extracomment>
        <translation>onvoldoende vrije ruimte: [NEEDED] nodig, [FREE] vrij</translation>
    </message>
    <message>
        <source>App.strFailedNoSpaceLeft</source>
        <extracomment>English: not enough free space</extracomment>
        <translation>onvoldoende vrije ruimte</translation>
    </message>
    <message>
        <source>App.strFailedDiffers</source>
        <extracomment>English: the package differs from the one the catalogue describes</extracomment>
        <translation>het pakket wijkt af van het pakket dat de catalogus beschrijft</translation>
    </message>
    <message>
        <source>App.strFailedTooLarge</source>
        <extracomment>English: the package is larger than [SIZE]</extracomment>
        <translation>het pakket is groter dan [SIZE]</translation>
    </message>
    <message>
        <source>App.strFailedAddress</source>
        <extracomment>English: the package&apos;s address cannot be used</extracomment>
        <translation>het adres van het pakket is onbruikbaar</translation>
    </message>
    <message>
        <source>App.strFailedCatalogueDigest</source>
        <extracomment>English: the catalogue&apos;s checksum for this package cannot be used</extracomment>
        <translation>de controlesom van de catalogus voor dit pakket is onbruikbaar</translation>
    </message>
    <message>
        <source>App.strFailedSave</source>
        <extracomment>English: the package could not be saved</extracomment>
        <translation>het pakket kon niet worden bewaard</translation>
    </message>
    <message>
        <source>App.strFailedTooLong</source>
        <extracomment>English: the download took too long</extracomment>
        <translation>het downloaden duurde te lang</translation>
    </message>
    <message>
        <source>App.strRetryingLost</source>
        <extracomment>English: Connection lost, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>Verbinding verbroken, nieuwe poging over [SECONDS] s (poging [ATTEMPT] van [ATTEMPTS])</translation>
    </message>
    <message>
        <source>App.strRetryingBusy</source>
        <extracomment>English: Server busy, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>Server bezet, nieuwe poging over [SECONDS] s (poging [ATTEMPT] van [ATTEMPTS])</translation>
    </message>
    <message>
        <source>App.strResuming</source>
        <extracomment>English: Resuming at [SIZE]</extracomment>
        <translation>Hervatten bij [SIZE]</translation>
    </message>
    <message>
        <source>App.strCheckingKept</source>
        <extracomment>English: checking the part already downloaded</extracomment>
        <translation>het al gedownloade deel wordt gecontroleerd</translation>
    </message>
    <message>
        <source>App.strReleaseNotes</source>
        <extracomment>English: Release Notes</extracomment>
        <translation>Versienotities</translation>
    </message>
    <message>
        <source>App.strIconUpdate</source>
        <extracomment>English: update available</extracomment>
        <translation>update beschikbaar</translation>
    </message>
    <message>
        <source>App.strIconUpToDate</source>
        <extracomment>English: up to date</extracomment>
        <translation>bijgewerkt</translation>
    </message>
    <message>
        <source>App.strIconReleaseNotes</source>
        <extracomment>English: release notes available</extracomment>
        <translation>versienotities beschikbaar</translation>
    </message>
    <message>
        <source>App.strOrvalaLogo</source>
        <extracomment>English: Orvala logo</extracomment>
        <translation>Orvala-logo</translation>
    </message>
    <message>
        <source>App.strFeldrisLogo</source>
        <extracomment>English: Feldris logo</extracomment>
        <translation>Feldris-logo</translation>
    </message>
    <message>
        <source>App.strReturnStartsUpdate</source>
        <extracomment>English: Return starts the update</extracomment>
        <translation>Return start de update</translation>
    </message>
    <message>
        <source>App.strReturnOpensShop</source>
        <extracomment>English: Return opens the shop page</extracomment>
        <translation>Return opent de winkelpagina</translation>
    </message>
    <message>
        <source>App.strReturnOpensDownloadPage</source>
        <extracomment>English: Return opens the download page</extracomment>
        <translation>Return opent de downloadpagina</translation>
    </message>
    <message>
        <source>App.strReturnOpensReleaseNotes</source>
        <extracomment>English: Return opens the release notes</extracomment>
        <translation>Return opent de versienotities</translation>
    </message>
    <message>
        <source>App.strSkipThisVersion</source>
        <extracomment>English: Skip This Version</extracomment>
        <translation>Sla deze versie over</translation>
    </message>
    <message>
        <source>App.strOfferThisVersionAgain</source>
        <extracomment>English: Offer This Version Again</extracomment>
        <translation>Bied deze versie opnieuw aan</translation>
    </message>
    <message>
        <source>App.strRemindMeTomorrow</source>
        <extracomment>English: Remind Me Tomorrow</extracomment>
        <translation>Herinner me morgen</translation>
    </message>
    <message>
        <source>App.strSkippedMark</source>
        <extracomment>English: skipped</extracomment>
        <translation>overgeslagen</translation>
    </message>
    <message>
        <source>App.strSettingsMenu</source>
        <extracomment>English: Settings…</extracomment>
        <translation>Instellingen…</translation>
    </message>
    <message>
        <source>App.strQuit</source>
        <extracomment>English: Quit</extracomment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>App.strSettingsTitle</source>
        <extracomment>English: Settings</extracomment>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>App.strCheckAutomatically</source>
        <extracomment>English: Check for updates automatically</extracomment>
        <translation>Zoek automatisch naar updates</translation>
    </message>
    <message>
        <source>App.strHowOften</source>
        <extracomment>English: How often:</extracomment>
        <translation>Hoe vaak:</translation>
    </message>
    <message>
        <source>App.strDaily</source>
        <extracomment>English: Daily</extracomment>
        <translation>Dagelijks</translation>
    </message>
    <message>
        <source>App.strWeekly</source>
        <extracomment>English: Weekly</extracomment>
        <translation>Wekelijks</translation>
    </message>
    <message>
        <source>App.strEveryHours</source>
        <extracomment>English: Every [HOURS] hours</extracomment>
        <translation>Elke [HOURS] uur</translation>
    </message>
    <message>
        <source>App.strChannel</source>
        <extracomment>English: Channel:</extracomment>
        <translation>Kanaal:</translation>
    </message>
    <message>
        <source>App.strRelease</source>
        <extracomment>English: Release</extracomment>
        <translation>Release</translation>
    </message>
    <message>
        <source>App.strBeta</source>
        <extracomment>English: Beta</extracomment>
        <translation>Bèta</translation>
    </message>
    <message>
        <source>App.strSetByAdministrator</source>
        <extracomment>English: Set by your administrator</extracomment>
        <translation>Ingesteld door je beheerder</translation>
    </message>
    <message>
        <source>App.strUpdatingTitle</source>
        <extracomment>English: Updating [NAME]</extracomment>
        <translation>[NAME] bijwerken</translation>
    </message>
    <message>
        <source>App.strDownloadCancelled</source>
        <extracomment>English: Download cancelled</extracomment>
        <translation>Download geannuleerd</translation>
    </message>
    <message>
        <source>App.strDownloaded</source>
        <extracomment>English: Downloaded</extracomment>
        <translation>Gedownload</translation>
    </message>
    <message>
        <source>App.strMegabytesOf</source>
        <extracomment>English: [RECEIVED] of [TOTAL] MB</extracomment>
        <translation>[RECEIVED] van [TOTAL] MB</translation>
    </message>
    <message>
        <source>App.strTimeLeftSeconds</source>
        <extracomment>English: about [SECONDS] s left</extracomment>
        <translation>nog ongeveer [SECONDS] s</translation>
    </message>
    <message>
        <source>App.strTimeLeftUnderMinute</source>
        <extracomment>English: less than a minute left</extracomment>
        <translation>nog minder dan een minuut</translation>
    </message>
    <message>
        <source>App.strTimeLeftMinutes</source>
        <extracomment>English: about [MINUTES] min left</extracomment>
        <translation>nog ongeveer [MINUTES] min</translation>
    </message>
    <message>
        <source>App.strTimeLeftHours</source>
        <extracomment>English: about [HOURS] h [MINUTES] min left</extracomment>
        <translation>nog ongeveer [HOURS] u [MINUTES] min</translation>
    </message>
    <message>
        <source>App.strUpdatesReadyFor</source>
        <extracomment>English: Updates are ready for [APPS]</extracomment>
        <translation>Updates voor [APPS] staan klaar</translation>
    </message>
    <message>
        <source>App.strAnd</source>
        <extracomment>English: and</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <source>App.strAndMore</source>
        <extracomment>English: and [COUNT] more</extracomment>
        <translation>en nog [COUNT]</translation>
    </message>
    <message>
        <source>App.strShow</source>
        <extracomment>English: Show</extracomment>
        <translation>Toon</translation>
    </message>
    <message>
        <source>App.strIncompleteUpdate</source>
        <extracomment>English: The update of [NAME] to [VERSION] started on [DATE] did not complete.</extracomment>
        <translation>De update van [NAME] naar [VERSION], gestart op [DATE], is niet voltooid.</translation>
    </message>
    <message>
        <source>App.strTryAgain</source>
        <extracomment>English: Try Again</extracomment>
        <translation>Probeer opnieuw</translation>
    </message>
    <message>
        <source>App.strNotNow</source>
        <extracomment>English: Not Now</extracomment>
        <translation>Niet nu</translation>
    </message>
    <message>
        <source>App.strSizeMegabytes</source>
        <extracomment>English: [NUMBER] MB</extracomment>
        <translation>[NUMBER] MB</translation>
    </message>
    <message>
        <source>App.strSizeGigabytes</source>
        <extracomment>English: [NUMBER] GB</extracomment>
        <translation>[NUMBER] GB</translation>
    </message>
    <message>
        <source>GlobalMod.strError</source>
        <extracomment>English: Error</extracomment>
        <translation>Fout</translation>
    </message>
    <message>
        <source>GlobalMod.strCancel</source>
        <extracomment>English: Cancel</extracomment>
        <translation>Annuleer</translation>
    </message>
    <message>
        <source>GlobalMod.strLanguage</source>
        <extracomment>English: en-GB</extracomment>
        <translation>nl-NL</translation>
    </message>
</context>
</TS>
