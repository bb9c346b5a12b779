<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Texts</name>
    <message>
        <source>App.strAvailableOrvalaUpdates</source>
        <extracomment>English: Available app updates:</extracomment>
        <translation>Verfügbare App-Updates:</translation>
    </message>
    <message>
        <source>App.strName</source>
        <extracomment>English: Name</extracomment>
        <translation>Name</translation>
    </message>
    <message>
        <source>App.strInstalledVersion</source>
        <extracomment>English: Installed version</extracomment>
        <translation>Installierte Version</translation>
    </message>
    <message>
        <source>App.strAvailableVersion</source>
        <extracomment>English: Available version</extracomment>
        <translation>Verfügbare Version</translation>
    </message>
    <message>
        <source>App.strStatus</source>
        <extracomment>English: Status</extracomment>
        <translation>Status</translation>
    </message>
    <message>
        <source>App.strUpdate</source>
        <extracomment>English: Update</extracomment>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>App.strUpToDate</source>
        <extracomment>English: Up-to-date</extracomment>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>App.strUpdateAvailable</source>
        <extracomment>English: Update available</extracomment>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>App.strUpdateAvailableToPurchase</source>
        <extracomment>English: Update available to buy</extracomment>
        <translation>Update zum Kauf verfügbar</translation>
    </message>
    <message>
        <source>App.strMinReq</source>
        <extracomment>English: Update requires macOS [VERSION] or later</extracomment>
        <translation>Update erfordert macOS [VERSION] oder neuer</translation>
    </message>
    <message>
        <source>App.strHeldByAdministrator</source>
        <extracomment>English: Held by your administrator</extracomment>
        <translation>Von Ihrem Administrator zurückgehalten</translation>
    </message>
    <message>
        <source>App.strImportantUpdate</source>
        <extracomment>English: important update</extracomment>
        <translation>wichtiges Update</translation>
    </message>
    <message>
        <source>App.strFeldrisTitle</source>
        <extracomment>English: App Updater</extracomment>
        <translation>App-Updater</translation>
    </message>
    <message>
        <source>App.strWarning</source>
        <extracomment>English: Warning</extracomment>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>App.strSysAdmin</source>
        <extracomment>English: You will need to be able to enter the details of an Admin account on this computer to be able to install any updates.</extracomment>
        <translation>Um Updates installieren zu können, müssen Sie die Zugangsdaten eines Administratorkontos dieses Computers eingeben können.</translation>
    </message>
    <message>
        <source>App.strUnderstand</source>
        <extracomment>English: I understand</extracomment>
        <translation>Verstanden</translation>
    </message>
    <message>
        <source>App.strNoUpdates</source>
        <extracomment>English: You have no apps installed that can be updated.</extracomment>
        <translation>Es sind keine Apps installiert, die aktualisiert werden können.</translation>
    </message>
    <message>
        <source>App.strNoInternet</source>
        <extracomment>English: Failed to get update information. Check you are online and your firewall is not blocking this app.</extracomment>
        <translation>Die Update-Informationen konnten nicht abgerufen werden. Prüfen Sie, ob Sie online sind und ob Ihre Firewall diese App nicht blockiert.</translation>
    </message>
    <message>
        <source>App.strInstallerNotSigned</source>
        <extracomment>English: The installer is not correctly signed</extracomment>
        <translation>Das Installationsprogramm ist nicht korrekt signiert</translation>
    </message>
    <message>
        <source>App.strDownloading</source>
        <extracomment>English: Downloading</extracomment>
        <translation>Wird geladen:</translation>
    </message>
    <message>
        <source>App.strDownloadComplete</source>
        <extracomment>English: Download complete</extracomment>
        <translation>Download abgeschlossen</translation>
    </message>
    <message>
        <source>App.strInstalling</source>
        <extracomment>English: Installing</extracomment>
        <translation>Wird installiert</translation>
    </message>
    <message>
        <source>App.strFailedStatus</source>
        <extracomment>English: the server answered [STATUS]</extracomment>
        <translation>der Server antwortete mit [STATUS]</translation>
    </message>
    <message>
        <source>App.strFailedEmpty</source>
        <extracomment>English: the server sent an empty file</extracomment>
        <translation>der Server hat eine leere Datei gesendet</translation>
    </message>
    <message>
        <source>App.strFailedEncoded</source>
        <extracomment>English: the server sent the package compressed</extracomment>
        <translation>der Server hat das Paket komprimiert gesendet</translation>
    </message>
    <message>
        <source>App.strFailedInterrupted</source>
        <extracomment>English: the connection was interrupted</extracomment>
        <translation>die Verbindung wurde unterbrochen</translation>
    </message>
    <message>
        <source>App.strFailedUnreachable</source>
        <extracomment>English: the server could not be reached</extracomment>
        <translation>der Server ist nicht erreichbar</translation>
    </message>
    <message>
        <source>App.strFailedUnverified</source>
        <extracomment>English: the server&apos;s identity could not be verified</extracomment>
        <translation>die Identität des Servers konnte nicht überprüft werden</translation>
    </message>
    <message>
        <source>App.strFailedUnencrypted</source>
        <extracomment>English: the address leads to an unencrypted page</extracomment>
        <translation>die Adresse führt zu einer unverschlüsselten Seite</translation>
    </message>
    <message>
        <source>App.strFailedRedirects</source>
        <extracomment>English: the address leads through too many redirects</extracomment>
        <translation>die Adresse führt über zu viele Weiterleitungen</translation>
    </message>
    <message>
        <source>App.strFailedStalled</source>
        <extracomment>English: the server stopped sending</extracomment>
        <translation>der Server sendet nicht mehr</translation>
    </message>
    <message>
        <source>App.strFailedProxyUnusable</source>
        <extracomment>English: the proxy of the network settings cannot be used</extracomment>
        <translation>der Proxy der Netzwerkeinstellungen kann nicht verwendet werden</translation>
    </message>
    <message>
        <source>App.strFailedProxy</source>
        <extracomment>English: the proxy could not be reached</extracomment>
        <translation>der Proxy ist nicht erreichbar</translation>
    </message>
    <message>
        <source>App.strFailedProxyCredentials</source>
        <extracomment>English: the proxy refused the name and password</extracomment>
        <translation>der Proxy hat Name und Passwort abgelehnt</translation>
    </message>
    <message>
        <source>App.strFailedNoSpace</source>
        <extracomment>English: not enough free space: needs [NEEDED], [FREE] free</extracomment>
        <translation>nicht genug freier Speicher: benötigt [NEEDED], [FREE] frei</translation>
    </message>
    <message>
        <source>App.strFailedNoSpaceLeft</source>
        <extracomment>English: not enough free space</extracomment>
        <translation>nicht genug freier Speicher</translation>
    </message>
    <message>
        <source>App.strFailedDiffers</source>
        <extracomment>English: the package differs from the one the catalogue describes</extracomment>
        <translation>das Paket weicht von dem im Katalog beschriebenen ab</translation>
    </message>
    <message>
        <source>App.strFailedTooLarge</source>
        <extracomment>English: the package is larger than [SIZE]</extracomment>
        <translation>das Paket ist größer als [SIZE]</translation>
    </message>
    <message>
        <source>App.strFailedAddress</source>
        <extracomment>English: the package&apos;s address cannot be used</extracomment>
        <translation>die Adresse des Pakets kann nicht verwendet werden</translation>
    </message>
    <message>
        <source>App.strFailedCatalogueDigest</source>
        <extracomment>English: the catalogue&apos;s checksum for this package cannot be used</extracomment>
        <translation>die Prüfsumme des Katalogs für dieses Paket ist unbrauchbar</translation>
    </message>
    <message>
        <source>App.strFailedSave</source>
        <extracomment>English: the package could not be saved</extracomment>
        <translation>das Paket konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>App.strFailedTooLong</source>
        <extracomment>English: the download took too long</extracomment>
        <translation>der Download hat zu lange gedauert</translation>
    </message>
    <message>
        <source>App.strRetryingLost</source>
        <extracomment>English: Connection lost, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>Verbindung unterbrochen, neuer Versuch in [SECONDS] s (Versuch [ATTEMPT] von [ATTEMPTS])</translation>
    </message>
    <message>
        <source>App.strRetryingBusy</source>
        <extracomment>English: Server busy, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>Server ausgelastet, neuer Versuch in [SECONDS] s (Versuch [ATTEMPT] von [ATTEMPTS])</translation>
    </message>
    <message>
        <source>App.strResuming</source>
        <extracomment>English: Resuming at [SIZE]</extracomment>
        <translation>Fortsetzen bei [SIZE]</translation>
    </message>
    <message>
        <source>App.strCheckingKept</source>
        <extracomment>English: checking the part already downloaded</extracomment>
        <translation>der bereits geladene Teil wird geprüft</translation>
    </message>
    <message>
        <source>App.strReleaseNotes</source>
        <extracomment>English: Release Notes</extracomment>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>App.strIconUpdate</source>
        <extracomment>English: update available</extracomment>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>App.strIconUpToDate</source>
        <extracomment>English: up to date</extracomment>
        <translation>aktuell</translation>
    </message>
    <message>
        <source>App.strIconReleaseNotes</source>
        <extracomment>English: release notes available</extracomment>
        <translation>Versionshinweise verfügbar</translation>
    </message>
    <message>
        <source>App.strOrvalaLogo</source>
        <extracomment>English: Orvala logo</extracomment>
        <translation>Orvala-Logo</translation>
    </message>
    <message>
        <source>App.strFeldrisLogo</source>
        <extracomment>English: Feldris logo</extracomment>
        <translation>Feldris-Logo</translation>
    </message>
    <message>
        <source>App.strReturnStartsUpdate</source>
        <extracomment>English: Return starts the update</extracomment>
        <translation>Eingabetaste startet das Update</translation>
    </message>
    <message>
        <source>App.strReturnOpensShop</source>
        <extracomment>English: Return opens the shop page</extracomment>
        <translation>Eingabetaste öffnet die Shop-Seite</translation>
    </message>
    <message>
        <source>App.strReturnOpensDownloadPage</source>
        <extracomment>English: Return opens the download page</extracomment>
        <translation>Eingabetaste öffnet die Download-Seite</translation>
    </message>
    <message>
        <source>App.strReturnOpensReleaseNotes</source>
        <extracomment>English: Return opens the release notes</extracomment>
        <translation>Eingabetaste öffnet die Versionshinweise</translation>
    </message>
    <message>
        <source>App.strSkipThisVersion</source>
        <extracomment>English: Skip This Version</extracomment>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>App.strOfferThisVersionAgain</source>
        <extracomment>English: Offer This Version Again</extracomment>
        <translation>Diese Version wieder anbieten</translation>
    </message>
    <message>
        <source>App.strRemindMeTomorrow</source>
        <extracomment>English: Remind Me Tomorrow</extracomment>
        <translation>Morgen erinnern</translation>
    </message>
    <message>
        <source>App.strSkippedMark</source>
        <extracomment>English: skipped</extracomment>
        <translation>übersprungen</translation>
    </message>
    <message>
        <source>App.strSettingsMenu</source>
        <extracomment>English: Settings…</extracomment>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>App.strQuit</source>
        <extracomment>English: Quit</extracomment>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>App.strSettingsTitle</source>
        <extracomment>English: Settings</extracomment>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>App.strCheckAutomatically</source>
        <extracomment>English: Check for updates automatically</extracomment>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>App.strHowOften</source>
        <extracomment>English: How often:</extracomment>
        <translation>Wie oft:</translation>
    </message>
    <message>
        <source>App.strDaily</source>
        <extracomment>English: Daily</extracomment>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>App.strWeekly</source>
        <extracomment>English: Weekly</extracomment>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>App.strEveryHours</source>
        <extracomment>English: Every [HOURS] hours</extracomment>
        <translation>Alle [HOURS] Stunden</translation>
    </message>
    <message>
        <source>App.strChannel</source>
        <extracomment>English: Channel:</extracomment>
        <translation>Kanal:</translation>
    </message>
    <message>
        <source>App.strRelease</source>
        <extracomment>English: Release</extracomment>
        <translation>Release</translation>
    </message>
    <message>
        <source>App.strBeta</source>
        <extracomment>English: Beta</extracomment>
        <translation>Beta</translation>
    </message>
    <message>
        <source>App.strSetByAdministrator</source>
        <extracomment>English: Set by your administrator</extracomment>
        <translation>Von Ihrem Administrator festgelegt</translation>
    </message>
    <message>
        <source>App.strUpdatingTitle</source>
        <extracomment>English: Updating [NAME]</extracomment>
        <translation>[NAME] wird aktualisiert</translation>
    </message>
    <message>
        <source>App.strDownloadCancelled</source>
        <extracomment>English: Download cancelled</extracomment>
        <translation>Download abgebrochen</translation>
    </message>
    <message>
        <source>App.strDownloaded</source>
        <extracomment>English: Downloaded</extracomment>
        <translation>Geladen</translation>
    </message>
    <message>
        <source>App.strMegabytesOf</source>
        <extracomment>English: [RECEIVED] of [TOTAL] MB</extracomment>
        <translation>[RECEIVED] von [TOTAL] MB</translation>
    </message>
    <message>
        <source>App.strTimeLeftSeconds</source>
        <extracomment>English: about [SECONDS] s left</extracomment>
        <translation>noch etwa [SECONDS] s</translation>
    </message>
    <message>
        <source>App.strTimeLeftUnderMinute</source>
        <extracomment>English: less than a minute left</extracomment>
        <translation>noch weniger als eine Minute</translation>
    </message>
    <message>
        <source>App.strTimeLeftMinutes</source>
        <extracomment>English: about [MINUTES] min left</extracomment>
        <translation>noch etwa [MINUTES] min</translation>
    </message>
    <message>
        <source>App.strTimeLeftHours</source>
        <extracomment>English: about [HOURS] h [MINUTES] min left</extracomment>
        <translation>noch etwa [HOURS] h [MINUTES] min</translation>
    </message>
    <message>
        <source>App.strUpdatesReadyFor</source>
        <extracomment>English: Updates are ready for [APPS]</extracomment>
        <translation>Updates für [APPS] sind bereit</translation>
    </message>
    <message>
        <source>App.strAnd</source>
        <extracomment>English: and</extracomment>
        <translation>und</translation>
    </message>
    <message>
        <source>App.strAndMore</source>
        <extracomment>English: and [COUNT] more</extracomment>
        <translation>und [COUNT] weitere</translation>
    </message>
    <message>
        <source>App.strShow</source>
        <extracomment>English: Show</extracomment>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>App.strIncompleteUpdate</source>
        <extracomment>English: The update of [NAME] to [VERSION] started on [DATE] did not complete.</extracomment>
        <translation>Die am [DATE] begonnene Aktualisierung von [NAME] auf [VERSION] wurde nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>App.strTryAgain</source>
        <extracomment>English: Try Again</extracomment>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>App.strNotNow</source>
        <extracomment>English: Not Now</extracomment>
        <translation>Nicht jetzt</translation>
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
        <translation>Fehler</translation>
    </message>
    <message>
        <source>GlobalMod.strCancel</source>
        <extracomment>English: Cancel</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>GlobalMod.strLanguage</source>
        <extracomment>English: en-GB</extracomment>
        <translation>de-DE</translation>
    </message>
</context>
</TS>
