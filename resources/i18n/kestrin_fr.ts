<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Texts</name>
    <message>
        <source>App.strAvailableOrvalaUpdates</source>
        <extracomment>English: Available app updates:</extracomment>
        <translation>Mises à jour d’apps disponibles :</translation>
    </message>
    <message>
        <source>App.strName</source>
        <extracomment>English: Name</extracomment>
        <translation>Nom</translation>
    </message>
    <message>
        <source>App.strInstalledVersion</source>
        <extracomment>English: Installed version</extracomment>
        <translation>Version installée</translation>
    </message>
    <message>
        <source>App.strAvailableVersion</source>
        <extracomment>English: Available version</extracomment>
        <translation>Version disponible</translation>
    </message>
    <message>
        <source>App.strStatus</source>
        <extracomment>English: Status</extracomment>
        <translation>État</translation>
    </message>
    <message>
        <source>App.strUpdate</source>
        <extracomment>English: Update</extracomment>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>App.strUpToDate</source>
        <extracomment>English: Up-to-date</extracomment>
        <translation>À jour</translation>
    </message>
    <message>
        <source>App.strUpdateAvailable</source>
        <extracomment>English: Update available</extracomment>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>App.strUpdateAvailableToPurchase</source>
        <extracomment>English: Update available to buy</extracomment>
        <translation>Mise à jour disponible à l’achat</translation>
    </message>
    <message>
        <source>App.strMinReq</source>
        <extracomment>English: Update requires macOS [VERSION] or later</extracomment>
        <translation>La mise à jour nécessite macOS [VERSION] ou version ultérieure</translation>
    </message>
    <message>
        <source>App.strHeldByAdministrator</source>
        <extracomment>English: Held by your administrator</extracomment>
        <translation>Bloquée par votre administrateur</translation>
    </message>
    <message>
        <source>App.strImportantUpdate</source>
        <extracomment>English: important update</extracomment>
        <translation>mise à jour importante</translation>
    </message>
    <message>
        <source>App.strFeldrisTitle</source>
        <extracomment>English: App Updater</extracomment>
        <translation>Mise à jour des apps</translation>
    </message>
    <message>
        <source>App.strWarning</source>
        <extracomment>English: Warning</extracomment>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>App.strSysAdmin</source>
        <extracomment>English: You will need to be able to enter the details of an Admin account on this computer to be able to install any updates.</extracomment>
        <translation>Pour installer des mises à jour, vous devrez pouvoir saisir les informations d’un compte administrateur de cet ordinateur.</translation>
    </message>
    <message>
        <source>App.strUnderstand</source>
        <extracomment>English: I understand</extracomment>
        <translation>J’ai compris</translation>
    </message>
    <message>
        <source>App.strNoUpdates</source>
        <extracomment>English: You have no apps installed that can be updated.</extracomment>
        <translation>Aucune app installée ne peut être mise à jour.</translation>
    </message>
    <message>
        <source>App.strNoInternet</source>
        <extracomment>English: Failed to get update information. Check you are online and your firewall is not blocking this app.</extracomment>
        <translation>Impossible d’obtenir les informations de mise à jour. Vérifiez que vous êtes connecté à Internet et que votre pare-feu ne bloque pas cette app.</translation>
    </message>
    <message>
        <source>App.strInstallerNotSigned</source>
        <extracomment>English: The installer is not correctly signed</extracomment>
        <translation>Le programme d’installation n’est pas correctement signé</translation>
    </message>
    <message>
        <source>App.strDownloading</source>
        <extracomment>English: Downloading</extracomment>
        <translation>Téléchargement de</translation>
    </message>
    <message>
        <source>App.strDownloadComplete</source>
        <extracomment>English: Download complete</extracomment>
        <translation>Téléchargement terminé</translation>
    </message>
    <message>
        <source>App.strInstalling</source>
        <extracomment>English: Installing</extracomment>
        <translation>Installation</translation>
    </message>
    <message>
        <source>App.strFailedStatus</source>
        <extracomment>English: the server answered [STATUS]</extracomment>
        <translation>le serveur a répondu [STATUS]</translation>
    </message>
    <message>
        <source>App.strFailedEmpty</source>
        <extracomment>English: the server sent an empty file</extracomment>
        <translation>le serveur a envoyé un fichier vide</translation>
    </message>
    <message>
        <source>App.strFailedEncoded</source>
        <extracomment>English: the server sent the package compressed</extracomment>
        <translation>le serveur a envoyé le paquet compressé</translation>
    </message>
    <message>
        <source>App.strFailedInterrupted</source>
        <extracomment>English: the connection was interrupted</extracomment>
        <translation>la connexion a été interrompue</translation>
    </message>
    <message>
        <source>App.strFailedUnreachable</source>
        <extracomment>English: the server could not be reached</extracomment>
        <translation>le serveur est injoignable</translation>
    </message>
    <message>
        <source>App.strFailedUnverified</source>
        <extracomment>English: the server&apos;s identity could not be verified</extracomment>
        <translation>l’identité du serveur n’a pas pu être vérifiée</translation>
    </message>
    <message>
        <source>App.strFailedUnencrypted</source>
        <extracomment>English: the address leads to an unencrypted page</extracomment>
        <translation>l’adresse mène à une page non chiffrée</translation>
    </message>
    <message>
        <source>App.strFailedRedirects</source>
        <extracomment>English: the address leads through too many redirects</extracomment>
        <translation>l’adresse passe par trop de redirections</translation>
    </message>
    <message>
        <source>App.strFailedStalled</source>
        <extracomment>English: the server stopped sending</extracomment>
        <translation>le serveur a cessé d’envoyer des données</translation>
    </message>
    <message>
        <source>App.strFailedProxyUnusable</source>
        <extracomment>English: the proxy of the network settings cannot be used</extracomment>
        <translation>le proxy des réglages réseau ne peut pas être utilisé</translation>
    </message>
    <message>
        <source>App.strFailedProxy</source>
        <extracomment>English: the proxy could not be reached</extracomment>
        <translation>le proxy est injoignable</translation>
    </message>
    <message>
        <source>App.strFailedProxyCredentials</source>
        <extracomment>English: the proxy refused the name and password</extracomment>
        <translation>le proxy a refusé le nom et le mot de passe</translation>
    </message>
    <message>
        <source>App.strFailedNoSpace</source>
        <extracomment>English: not enough free space: needs [NEEDED], [FREE] free</extracomment>
        <translation>espace libre insuffisant : [NEEDED] nécessaires, [FREE] disponibles</translation>
    </message>
    <message>
        <source>App.strFailedNoSpaceLeft</source>
        <extracomment>English: not enough free space</extracomment>
        <translation>espace libre insuffisant</translation>
    </message>
    <message>
        <source>App.strFailedDiffers</source>
        <extracomment>English: the package differs from the one the catalogue describes</extracomment>
        <translation>le paquet diffère de celui que décrit le catalogue</translation>
    </message>
    <message>
        <source>App.strFailedTooLarge</source>
        <extracomment>English: the package is larger than [SIZE]</extracomment>
        <translation>le paquet dépasse [SIZE]</translation>
    </message>
    <message>
        <source>App.strFailedAddress</source>
        <extracomment>English: the package&apos;s address cannot be used</extracomment>
        <translation>l’adresse du paquet est inutilisable</translation>
    </message>
    <message>
        <source>App.strFailedCatalogueDigest</source>
        <extracomment>English: the catalogue&apos;s checksum for this package cannot be used</extracomment>
        <translation>la somme de contrôle du catalogue pour ce paquet est inutilisable</translation>
    </message>
    <message>
        <source>App.strFailedSave</source>
        <extracomment>English: the package could not be saved</extracomment>
        <translation>le paquet n’a pas pu être enregistré</translation>
    </message>
    <message>
        <source>App.strFailedTooLong</source>
        <extracomment>English: the download took too long</extracomment>
        <translation>le téléchargement a pris trop de temps</translation>
    </message>
    <message>
        <source>App.strRetryingLost</source>
        <extracomment>English: Connection lost, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>Connexion perdue, nouvelle tentative dans [SECONDS] s (tentative [ATTEMPT] sur [ATTEMPTS])</translation>
    </message>
    <message>
        <source>App.strRetryingBusy</source>
        <extracomment>English: Server busy, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>Serveur occupé, nouvelle tentative dans [SECONDS] s (tentative [ATTEMPT] sur [ATTEMPTS])</translation>
    </message>
    <message>
        <source>App.strResuming</source>
        <extracomment>English: Resuming at [SIZE]</extracomment>
        <translation>Reprise à [SIZE]</translation>
    </message>
    <message>
        <source>App.strCheckingKept</source>
        <extracomment>English: checking the part already downloaded</extracomment>
        <translation>vérification de la partie déjà téléchargée</translation>
    </message>
    <message>
        <source>App.strReleaseNotes</source>
        <extracomment>English: Release Notes</extracomment>
        <translation>Notes de version</translation>
    </message>
    <message>
        <source>App.strIconUpdate</source>
        <extracomment>English: update available</extracomment>
        <translation>mise à jour disponible</translation>
    </message>
    <message>
        <source>App.strIconUpToDate</source>
        <extracomment>English: up to date</extracomment>
        <translation>à jour</translation>
    </message>
    <message>
        <source>App.strIconReleaseNotes</source>
        <extracomment>English: release notes available</extracomment>
        <translation>notes de version disponibles</translation>
    </message>
    <message>
        <source>App.strOrvalaLogo</source>
        <extracomment>English: Orvala logo</extracomment>
        <translation>Logo d’Orvala</translation>
    </message>
    <message>
        <source>App.strFeldrisLogo</source>
        <extracomment>English: Feldris logo</extracomment>
        <translation>Logo de Feldris</translation>
    </message>
    <message>
        <source>App.strReturnStartsUpdate</source>
        <extracomment>English: Return starts the update</extracomment>
        <translation>Retour lance la mise à jour</translation>
    </message>
    <message>
        <source>App.strReturnOpensShop</source>
        <extracomment>English: Return opens the shop page</extracomment>
        <translation>Retour ouvre la page de la boutique</translation>
    </message>
    <message>
        <source>App.strReturnOpensDownloadPage</source>
        <extracomment>English: Return opens the download page</extracomment>
        <translation>Retour ouvre la page de téléchargement</translation>
    </message>
    <message>
        <source>App.strReturnOpensReleaseNotes</source>
        <extracomment>English: Return opens the release notes</extracomment>
        <translation>Retour ouvre les notes de version</translation>
    </message>
    <message>
        <source>App.strSkipThisVersion</source>
        <extracomment>English: Skip This Version</extracomment>
        <translation>Ignorer cette version</translation>
    </message>
    <message>
        <source>App.strOfferThisVersionAgain</source>
        <extracomment>English: Offer This Version Again</extracomment>
        <translation>Proposer à nouveau cette version</translation>
    </message>
    <message>
        <source>App.strRemindMeTomorrow</source>
        <extracomment>English: Remind Me Tomorrow</extracomment>
        <translation>Me le rappeler demain</translation>
    </message>
    <message>
        <source>App.strSkippedMark</source>
        <extracomment>English: skipped</extracomment>
        <translation>ignorée</translation>
    </message>
    <message>
        <source>App.strSettingsMenu</source>
        <extracomment>English: Settings…</extracomment>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>App.strQuit</source>
        <extracomment>English: Quit</extracomment>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>App.strSettingsTitle</source>
        <extracomment>English: Settings</extracomment>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>App.strCheckAutomatically</source>
        <extracomment>English: Check for updates automatically</extracomment>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>App.strHowOften</source>
        <extracomment>English: How often:</extracomment>
        <translation>Fréquence :</translation>
    </message>
    <message>
        <source>App.strDaily</source>
        <extracomment>English: Daily</extracomment>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>App.strWeekly</source>
        <extracomment>English: Weekly</extracomment>
        <translation>Toutes les semaines</translation>
    </message>
    <message>
        <source>App.strEveryHours</source>
        <extracomment>English: Every [HOURS] hours</extracomment>
        <translation>Toutes les [HOURS] heures</translation>
    </message>
    <message>
        <source>App.strChannel</source>
        <extracomment>English: Channel:</extracomment>
        <translation>Canal :</translation>
    </message>
    <message>
        <source>App.strRelease</source>
        <extracomment>English: Release</extracomment>
        <translation>Version finale</translation>
    </message>
    <message>
        <source>App.strBeta</source>
        <extracomment>English: Beta</extracomment>
        <translation>Bêta</translation>
    </message>
    <message>
        <source>App.strSetByAdministrator</source>
        <extracomment>English: Set by your administrator</extracomment>
        <translation>Défini par votre administrateur</translation>
    </message>
    <message>
        <source>App.strUpdatingTitle</source>
        <extracomment>English: Updating [NAME]</extracomment>
        <translation>Mise à jour de [NAME]</translation>
    </message>
    <message>
        <source>App.strDownloadCancelled</source>
        <extracomment>English: Download cancelled</extracomment>
        <translation>Téléchargement annulé</translation>
    </message>
    <message>
        <source>App.strDownloaded</source>
        <extracomment>English: Downloaded</extracomment>
        <translation>Téléchargé</translation>
    </message>
    <message>
        <source>App.strMegabytesOf</source>
        <extracomment>English: [RECEIVED] of [TOTAL] MB</extracomment>
        <translation>[RECEIVED] sur [TOTAL] Mo</translation>
    </message>
    <message>
        <source>App.strTimeLeftSeconds</source>
        <extracomment>English: about [SECONDS] s left</extracomment>
        <translation>environ [SECONDS] s restantes</translation>
    </message>
    <message>
        <source>App.strTimeLeftUnderMinute</source>
        <extracomment>English: less than a minute left</extracomment>
        <translation>moins d’une minute restante</translation>
    </message>
    <message>
        <source>App.strTimeLeftMinutes</source>
        <extracomment>English: about [MINUTES] min left</extracomment>
        <translation>environ [MINUTES] min restantes</translation>
    </message>
    <message>
        <source>App.strTimeLeftHours</source>
        <extracomment>English: about [HOURS] h [MINUTES] min left</extracomment>
        <translation>environ [HOURS] h [MINUTES] min restantes</translation>
    </message>
    <message>
        <source>App.strUpdatesReadyFor</source>
        <extracomment>English: Updates are ready for [APPS]</extracomment>
        <translation>Des mises à jour sont prêtes pour [APPS]</translation>
    </message>
    <message>
        <source>App.strAnd</source>
        <extracomment>English: and</extracomment>
        <translation>et</translation>
    </message>
    <message>
        <source>App.strAndMore</source>
        <extracomment>English: and [COUNT] more</extracomment>
        <translation>et [COUNT] autres</translation>
    </message>
    <message>
        <source>App.strShow</source>
        <extracomment>English: Show</extracomment>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>App.strIncompleteUpdate</source>
        <extracomment>English: The update of [NAME] to [VERSION] started on [DATE] did not complete.</extracomment>
        <translation>La mise à jour de [NAME] vers [VERSION] commencée le [DATE] n’a pas abouti.</translation>
    </message>
    <message>
        <source>App.strTryAgain</source>
        <extracomment>English: Try Again</extracomment>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>App.strNotNow</source>
        <extracomment>English: Not Now</extracomment>
        <translation>Pas maintenant</translation>
    </message>
    <message>
        <source>App.strSizeMegabytes</source>
        <extracomment>English: [NUMBER] MB</extracomment>
        <translation>[NUMBER] Mo</translation>
    </message>
    <message>
        <source>App.strSizeGigabytes</source>
        <extracomment>English: [NUMBER] GB</extracomment>
        <translation>[NUMBER] Go</translation>
    </message>
    <message>
        <source>GlobalMod.strError</source>
        <extracomment>English: Error</extracomment>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>GlobalMod.strCancel</source>
        <extracomment>English: Cancel</extracomment>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>GlobalMod.strLanguage</source>
        <extracomment>English: en-GB</extracomment>
        <translation>fr-FR</translation>
    </message>
</context>
</TS>
