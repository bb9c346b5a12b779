<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Texts</name>
    <message>
        <source>App.strAvailableOrvalaUpdates</source>
        <extracomment>English: Available app updates:</extracomment>
        <translation>利用可能なアプリのアップデート：</translation>
    </message>
    <message>
        <source>App.strName</source>
        <extracomment>English: Name</extracomment>
        <translation>名前</translation>
    </message>
    <message>
        <source>App.strInstalledVersion</source>
        <extracomment>English: Installed version</extracomment>
        <translation>インストール済みのバージョン</translation>
    </message>
    <message>
        <source>App.strAvailableVersion</source>
        <extracomment>English: Available version</extracomment>
        <translation>利用可能なバージョン</translation>
    </message>
    <message>
        <source>App.strStatus</source>
        <extracomment>English: Status</extracomment>
        <translation>状況</translation>
    </message>
    <message>
        <source>App.strUpdate</source>
        <extracomment>English: Update</extracomment>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>App.strUpToDate</source>
        <extracomment>English: Up-to-date</extracomment>
        <translation>最新の状態</translation>
    </message>
    <message>
        <source>App.strUpdateAvailable</source>
        <extracomment>English: Update available</extracomment>
        <translation>アップデートあり</translation>
    </message>
    <message>
        <source>App.strUpdateAvailableToPurchase</source>
        <extracomment>English: Update available to buy</extracomment>
        <translation>購入できるアップデートあり</translation>
    </message>
    <message>
        <source>App.strMinReq</source>
        <extracomment>English: Update requires macOS [VERSION] or later</extracomment>
        <translation>アップデートにはmacOS [VERSION]以降が必要です</translation>
    </message>
    <message>
        <source>App.strHeldByAdministrator</source>
        <extracomment>English: Held by your administrator</extracomment>
        <translation>管理者により保留中</translation>
    </message>
    <message>
        <source>App.strImportantUpdate</source>
        <extracomment>English: important update</extracomment>
        <translation>重要なアップデート</translation>
    </message>
    <message>
        <source>App.strFeldrisTitle</source>
        <extracomment>English: App Updater</extracomment>
        <translation>アプリアップデータ</translation>
    </message>
    <message>
        <source>App.strWarning</source>
        <extracomment>English: Warning</extracomment>
        <translation>警告</translation>
    </message>
    <message>
        <source>App.strSysAdmin</source>
        <extracomment>English: You will need to be able to enter the details of an Admin account on this computer to be able to install any updates.</extracomment>
        <translation>アップデートをインストールするには、このコンピュータの管理者アカウントの情報を入力できる必要があります。</translation>
    </message>
    <message>
        <source>App.strUnderstand</source>
        <extracomment>English: I understand</extracomment>
        <translation>了解</translation>
    </message>
    <message>
        <source>App.strNoUpdates</source>
        <extracomment>English: You have no apps installed that can be updated.</extracomment>
        <translation>アップデートできるアプリがインストールされていません。</translation>
    </message>
    <message>
        <source>App.strNoInternet</source>
        <extracomment>English: Failed to get update information. Check you are online and your firewall is not blocking this app.</extracomment>
        <translation>アップデート情報を取得できませんでした。オンラインであること、およびファイアウォールがこのアプリをブロックしていないことを確認してください。</translation>
    </message>
    <message>
        <source>App.strInstallerNotSigned</source>
        <extracomment>English: The installer is not correctly signed</extracomment>
        <translation>インストーラが正しく署名されていません</translation>
    </message>
    <message>
        <source>App.strDownloading</source>
        <extracomment>English: Downloading</extracomment>
        <translation>ダウンロード中:</translation>
    </message>
    <message>
        <source>App.strDownloadComplete</source>
        <extracomment>English: Download complete</extracomment>
        <translation>ダウンロード完了</translation>
    </message>
    <message>
        <source>App.strInstalling</source>
        <extracomment>English: Installing</extracomment>
        <translation>インストール中</translation>
    </message>
    <message>
        <source>App.strFailedStatus</source>
        <extracomment>English: the server answered [STATUS]</extracomment>
        <translation>サーバの応答: [STATUS]</translation>
    </message>
    <message>
        <source>App.strFailedEmpty</source>
        <extracomment>English: the server sent an empty file</extracomment>
        <translation>サーバから空のファイルが送信されました</translation>
    </message>
    <message>
        <source>App.strFailedEncoded</source>
        <extracomment>English: the server sent the package compressed</extracomment>
        <translation>サーバからパッケージが圧縮された状態で送信されました</translation>
    </message>
    <message>
        <source>App.strFailedInterrupted</source>
        <extracomment>English: the connection was interrupted</extracomment>
        <translation>接続が中断されました</translation>
    </message>
    <message>
        <source>App.strFailedUnreachable</source>
        <extracomment>English: the server could not be reached</extracomment>
        <translation>サーバに接続できませんでした</translation>
    </message>
    <message>
        <source>App.strFailedUnverified</source>
        <extracomment>English: the server&apos;s identity could not be verified</extracomment>
        <translation>サーバの身元を確認できませんでした</translation>
    </message>
    <message>
        <source>App.strFailedUnencrypted</source>
        <extracomment>English: the address leads to an unencrypted page</extracomment>
        <translation>アドレスの転送先が暗号化されていないページです</translation>
    </message>
    <message>
        <source>App.strFailedRedirects</source>
        <extracomment>English: the address leads through too many redirects</extracomment>
        <translation>アドレスのリダイレクトが多すぎます</translation>
    </message>
    <message>
        <source>App.strFailedStalled</source>
        <extracomment>English: the server stopped sending</extracomment>
        <translation>サーバからの送信が止まりました</translation>
    </message>
    <message>
        <source>App.strFailedProxyUnusable</source>
        <extracomment>English: the proxy of the network settings cannot be used</extracomment>
        <translation>ネットワーク設定のプロキシを使用できません</translation>
    </message>
    <message>
        <source>App.strFailedProxy</source>
        <extracomment>English: the proxy could not be reached</extracomment>
        <translation>プロキシに接続できませんでした</translation>
    </message>
    <message>
        <source>App.strFailedProxyCredentials</source>
        <extracomment>English: the proxy refused the name and password</extracomment>
        <translation>プロキシが名前とパスワードを拒否しました</translation>
    </message>
    <message>
        <source>App.strFailedNoSpace</source>
        <extracomment>English: not enough free space: needs [NEEDED], [FREE] free</extracomment>
        <translation>空き容量が足りません: [NEEDED]必要、空き[FREE]</translation>
    </message>
    <message>
        <source>App.strFailedNoSpaceLeft</source>
        <extracomment>English: not enough free space</extracomment>
        <translation>空き容量が足りません</translation>
    </message>
    <message>
        <source>App.strFailedDiffers</source>
        <extracomment>English: the package differs from the one the catalogue describes</extracomment>
        <translation>パッケージがカタログの記述と異なります</translation>
    </message>
    <message>
        <source>App.strFailedTooLarge</source>
        <extracomment>English: the package is larger than [SIZE]</extracomment>
        <translation>パッケージが[SIZE]を超えています</translation>
    </message>
    <message>
        <source>App.strFailedAddress</source>
        <extracomment>English: the package&apos;s address cannot be used</extracomment>
        <translation>パッケージのアドレスを使用できません</translation>
    </message>
    <message>
        <source>App.strFailedCatalogueDigest</source>
        <extracomment>English: the catalogue&apos;s checksum for this package cannot be used</extracomment>
        <translation>このパッケージのカタログのチェックサムを使用できません</translation>
    </message>
    <message>
        <source>App.strFailedSave</source>
        <extracomment>English: the package could not be saved</extracomment>
        <translation>パッケージを保存できませんでした</translation>
    </message>
    <message>
        <source>App.strFailedTooLong</source>
        <extracomment>English: the download took too long</extracomment>
        <translation>ダウンロードに時間がかかりすぎました</translation>
    </message>
    <message>
        <source>App.strRetryingLost</source>
        <extracomment>English: Connection lost, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>接続が切断されました。[SECONDS]秒後に再試行します（[ATTEMPT]/[ATTEMPTS]回目）</translation>
    </message>
    <message>
        <source>App.strRetryingBusy</source>
        <extracomment>English: Server busy, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>サーバが混雑しています。[SECONDS]秒後に再試行します（[ATTEMPT]/[ATTEMPTS]回目）</translation>
    </message>
    <message>
        <source>App.strResuming</source>
        <extracomment>English: Resuming at [SIZE]</extracomment>
        <translation>[SIZE]から再開しています</translation>
    </message>
    <message>
        <source>App.strCheckingKept</source>
        <extracomment>English: checking the part already downloaded</extracomment>
        <translation>ダウンロード済みの部分を確認しています</translation>
    </message>
    <message>
        <source>App.strReleaseNotes</source>
        <extracomment>English: Release Notes</extracomment>
        <translation>リリースノート</translation>
    </message>
    <message>
        <source>App.strIconUpdate</source>
        <extracomment>English: update available</extracomment>
        <translation>アップデートあり</translation>
    </message>
    <message>
        <source>App.strIconUpToDate</source>
        <extracomment>English: up to date</extracomment>
        <translation>最新の状態</translation>
    </message>
    <message>
        <source>App.strIconReleaseNotes</source>
        <extracomment>English: release notes available</extracomment>
        <translation>リリースノートあり</translation>
    </message>
    <message>
        <source>App.strOrvalaLogo</source>
        <extracomment>English: Orvala logo</extracomment>
        <translation>Orvalaのロゴ</translation>
    </message>
    <message>
        <source>App.strFeldrisLogo</source>
        <extracomment>English: Feldris logo</extracomment>
        <translation>Feldrisのロゴ</translation>
    </message>
    <message>
        <source>App.strReturnStartsUpdate</source>
        <extracomment>English: Return starts the update</extracomment>
        <translation>Returnキーでアップデートを開始</translation>
    </message>
    <message>
        <source>App.strReturnOpensShop</source>
        <extracomment>English: Return opens the shop page</extracomment>
        <translation>Returnキーでストアのページを開く</translation>
    </message>
    <message>
        <source>App.strReturnOpensDownloadPage</source>
        <extracomment>English: Return opens the download page</extracomment>
        <translation>Returnキーでダウンロードページを開く</translation>
    </message>
    <message>
        <source>App.strReturnOpensReleaseNotes</source>
        <extracomment>English: Return opens the release notes</extracomment>
        <translation>Returnキーでリリースノートを開く</translation>
    </message>
    <message>
        <source>App.strSkipThisVersion</source>
        <extracomment>English: Skip This Version</extracomment>
        <translation>このバージョンをスキップ</translation>
    </message>
    <message>
        <source>App.strOfferThisVersionAgain</source>
        <extracomment>English: Offer This Version Again</extracomment>
        <translation>このバージョンを再度通知</translation>
    </message>
    <message>
        <source>App.strRemindMeTomorrow</source>
        <extracomment>English: Remind Me Tomorrow</extracomment>
        <translation>明日再通知</translation>
    </message>
    <message>
        <source>App.strSkippedMark</source>
        <extracomment>English: skipped</extracomment>
        <translation>スキップ済み</translation>
    </message>
    <message>
        <source>App.strSettingsMenu</source>
        <extracomment>English: Settings…</extracomment>
        <translation>設定…</translation>
    </message>
    <message>
        <source>App.strQuit</source>
        <extracomment>English: Quit</extracomment>
        <translation>終了</translation>
    </message>
    <message>
        <source>App.strSettingsTitle</source>
        <extracomment>English: Settings</extracomment>
        <translation>設定</translation>
    </message>
    <message>
        <source>App.strCheckAutomatically</source>
        <extracomment>English: Check for updates automatically</extracomment>
        <translation>アップデートを自動的に確認</translation>
    </message>
    <message>
        <source>App.strHowOften</source>
        <extracomment>English: How often:</extracomment>
        <translation>頻度：</translation>
    </message>
    <message>
        <source>App.strDaily</source>
        <extracomment>English: Daily</extracomment>
        <translation>毎日</translation>
    </message>
    <message>
        <source>App.strWeekly</source>
        <extracomment>English: Weekly</extracomment>
        <translation>毎週</translation>
    </message>
    <message>
        <source>App.strEveryHours</source>
        <extracomment>English: Every [HOURS] hours</extracomment>
        <translation>[HOURS]時間ごと</translation>
    </message>
    <message>
        <source>App.strChannel</source>
        <extracomment>English: Channel:</extracomment>
        <translation>チャンネル：</translation>
    </message>
    <message>
        <source>App.strRelease</source>
        <extracomment>English: Release</extracomment>
        <translation>リリース</translation>
    </message>
    <message>
        <source>App.strBeta</source>
        <extracomment>English: Beta</extracomment>
        <translation>ベータ</translation>
    </message>
    <message>
        <source>App.strSetByAdministrator</source>
        <extracomment>English: Set by your administrator</extracomment>
        <translation>管理者により設定済み</translation>
    </message>
    <message>
        <source>App.strUpdatingTitle</source>
        <extracomment>English: Updating [NAME]</extracomment>
        <translation>[NAME]をアップデート中</translation>
    </message>
    <message>
        <source>App.strDownloadCancelled</source>
        <extracomment>English: Download cancelled</extracomment>
        <translation>ダウンロードをキャンセルしました</translation>
    </message>
    <message>
        <source>App.strDownloaded</source>
        <extracomment>English: Downloaded</extracomment>
        <translation>ダウンロード済み</translation>
    </message>
    <message>
        <source>App.strMegabytesOf</source>
        <extracomment>English: [RECEIVED] of [TOTAL] MB</extracomment>
        <translation>[RECEIVED] / [TOTAL] MB</translation>
    </message>
    <message>
        <source>App.strTimeLeftSeconds</source>
        <extracomment>English: about [SECONDS] s left</extracomment>
        <translation>残り約[SECONDS]秒</translation>
    </message>
    <message>
        <source>App.strTimeLeftUnderMinute</source>
        <extracomment>English: less than a minute left</extracomment>
        <translation>残り1分未満</translation>
    </message>
    <message>
        <source>App.strTimeLeftMinutes</source>
        <extracomment>English: about [MINUTES] min left</extracomment>
        <translation>残り約[MINUTES]分</translation>
    </message>
    <message>
        <source>App.strTimeLeftHours</source>
        <extracomment>English: about [HOURS] h [MINUTES] min left</extracomment>
        <translation>残り約[HOURS]時間[MINUTES]分</translation>
    </message>
    <message>
        <source>App.strUpdatesReadyFor</source>
        <extracomment>English: Updates are ready for [APPS]</extracomment>
        <translation>[APPS]のアップデートの準備ができました</translation>
    </message>
    <message>
        <source>App.strAnd</source>
        <extracomment>English: and</extracomment>
        <translation>と</translation>
    </message>
    <message>
        <source>App.strAndMore</source>
        <extracomment>English: and [COUNT] more</extracomment>
        <translation>ほか[COUNT]件</translation>
    </message>
    <message>
        <source>App.strShow</source>
        <extracomment>English: Show</extracomment>
        <translation>表示</translation>
    </message>
    <message>
        <source>App.strIncompleteUpdate</source>
        <extracomment>English: The update of [NAME] to [VERSION] started on [DATE] did not complete.</extracomment>
        <translation>[DATE]に開始した[NAME]の[VERSION]へのアップデートは完了しませんでした。</translation>
    </message>
    <message>
        <source>App.strTryAgain</source>
        <extracomment>English: Try Again</extracomment>
        <translation>再試行</translation>
    </message>
    <message>
        <source>App.strNotNow</source>
        <extracomment>English: Not Now</extracomment>
        <translation>今はしない</translation>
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
        <translation>エラー</translation>
    </message>
    <message>
        <source>GlobalMod.strCancel</source>
        <extracomment>English: Cancel</extracomment>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>GlobalMod.strLanguage</source>
        <extracomment>English: en-GB</extracomment>
        <translation>ja-JP</translation>
    </message>
</context>
</TS>
