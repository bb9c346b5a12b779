<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Texts</name>
    <message>
        <source>App.strAvailableOrvalaUpdates</source>
        <extracomment>English: Available app updates:</extracomment>
        <translation>사용 가능한 앱 업데이트:</translation>
    </message>
    <message>
        <source>App.strName</source>
        <extracomment>English: Name</extracomment>
        <translation>이름</translation>
    </message>
    <message>
        <source>App.strInstalledVersion</source>
        <extracomment>English: Installed version</extracomment>
        <translation>설치된 버전</translation>
    </message>
    <message>
        <source>App.strAvailableVersion</source>
        <extracomment>English: Available version</extracomment>
        <translation>사용 가능한 버전</translation>
    </message>
    <message>
        <source>App.strStatus</source>
        <extracomment>English: Status</extracomment>
        <translation>상태</translation>
    </message>
    <message>
        <source>App.strUpdate</source>
        <extracomment>English: Update</extracomment>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>App.strUpToDate</source>
        <extracomment>English: Up-to-date</extracomment>
        <translation>최신 상태</translation>
    </message>
    <message>
        <source>App.strUpdateAvailable</source>
        <extracomment>English: Update available</extracomment>
        <translation>업데이트 사용 가능</translation>
    </message>
    <message>
        <source>App.strUpdateAvailableToPurchase</source>
        <extracomment>English: Update available to buy</extracomment>
        <translation>구입 가능한 업데이트 있음</translation>
    </message>
    <message>
        <source>App.strMinReq</source>
        <extracomment>English: Update requires macOS [VERSION] or later</extracomment>
        <translation>업데이트하려면 macOS [VERSION] 이상이 필요합니다</translation>
    </message>
    <message>
        <source>App.strHeldByAdministrator</source>
        <extracomment>English: Held by your administrator</extracomment>
        <translation>관리자가 보류함</translation>
    </message>
    <message>
        <source>App.strImportantUpdate</source>
        <extracomment>English: important update</extracomment>
        <translation>중요 업데이트</translation>
    </message>
    <message>
        <source>App.strFeldrisTitle</source>
        <extracomment>English: App Updater</extracomment>
        <translation>앱 업데이터</translation>
    </message>
    <message>
        <source>App.strWarning</source>
        <extracomment>English: Warning</extracomment>
        <translation>경고</translation>
    </message>
    <message>
        <source>App.strSysAdmin</source>
        <extracomment>English: You will need to be able to enter the details of an Admin account on this computer to be able to install any updates.</extracomment>
        <translation>업데이트를 설치하려면 이 컴퓨터의 관리자 계정 정보를 입력할 수 있어야 합니다.</translation>
    </message>
    <message>
        <source>App.strUnderstand</source>
        <extracomment>English: I understand</extracomment>
        <translation>이해했습니다</translation>
    </message>
    <message>
        <source>App.strNoUpdates</source>
        <extracomment>English: You have no apps installed that can be updated.</extracomment>
        <translation>업데이트할 수 있는 앱이 설치되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>App.strNoInternet</source>
        <extracomment>English: Failed to get update information. Check you are online and your firewall is not blocking this app.</extracomment>
        <translation>업데이트 정보를 가져오지 못했습니다. 온라인 상태인지, 방화벽이 이 앱을 차단하고 있지 않은지 확인하십시오.</translation>
    </message>
    <message>
        <source>App.strInstallerNotSigned</source>
        <extracomment>English: The installer is not correctly signed</extracomment>
        <translation>설치 프로그램이 올바르게 서명되지 않았습니다</translation>
    </message>
    <message>
        <source>App.strDownloading</source>
        <extracomment>English: Downloading</extracomment>
        <translation>다운로드 중:</translation>
    </message>
    <message>
        <source>App.strDownloadComplete</source>
        <extracomment>English: Download complete</extracomment>
        <translation>다운로드 완료</translation>
    </message>
    <message>
        <source>App.strInstalling</source>
        <extracomment>English: Installing</extracomment>
        <translation>설치 중</translation>
    </message>
    <message>
        <source>App.strFailedStatus</source>
        <extracomment>English: the server answered [STATUS]</extracomment>
        <translation>서버 응답: [STATUS]</translation>
    </message>
    <message>
        <source>App.strFailedEmpty</source>
        <extracomment>English: the server sent an empty file</extracomment>
        <translation>서버가 빈 파일을 보냈습니다</translation>
    </message>
    <message>
        <source>App.strFailedEncoded</source>
        <extracomment>English: the server sent the package compressed</extracomment>
        <translation>서버가 패키지를 압축된 상태로 보냈습니다</translation>
    </message>
    <message>
        <source>App.strFailedInterrupted</source>
        <extracomment>English: the connection was interrupted</extracomment>
        <translation>연결이 중단되었습니다</translation>
    </message>
    <message>
        <source>App.strFailedUnreachable</source>
        <extracomment>English: the server could not be reached</extracomment>
        <translation>서버에 연결할 수 없습니다</translation>
    </message>
    <message>
        <source>App.strFailedUnverified</source>
        <extracomment>English: the server&apos;s identity could not be verified</extracomment>
        <translation>서버의 신원을 확인할 수 없습니다</translation>
    </message>
    <message>
        <source>App.strFailedUnencrypted</source>
        <extracomment>English: the address leads to an unencrypted page</extracomment>
        <translation>주소가 암호화되지 않은 페이지로 연결됩니다</translation>
    </message>
    <message>
        <source>App.strFailedRedirects</source>
        <extracomment>English: the address leads through too many redirects</extracomment>
        <translation>주소의 리디렉션이 너무 많습니다</translation>
    </message>
    <message>
        <source>App.strFailedStalled</source>
        <extracomment>English: the server stopped sending</extracomment>
        <translation>서버가 전송을 멈췄습니다</translation>
    </message>
    <message>
        <source>App.strFailedProxyUnusable</source>
        <extracomment>English: the proxy of the network settings cannot be used</extracomment>
        <translation>네트워크 설정의 프록시를 사용할 수 없습니다</translation>
    </message>
    <message>
        <source>App.strFailedProxy</source>
        <extracomment>English: the proxy could not be reached</extracomment>
        <translation>프록시에 연결할 수 없습니다</translation>
    </message>
    <message>
        <source>App.strFailedProxyCredentials</source>
        <extracomment>English: the proxy refused the name and password</extracomment>
        <translation>프록시가 이름과 암호를 거부했습니다</translation>
    </message>
    <message>
        <source>App.strFailedNoSpace</source>
        <extracomment>English: not enough free space: needs [NEEDED], [FREE] free</extracomment>
        <translation>여유 공간 부족: [NEEDED] 필요, [FREE] 사용 가능</translation>
    </message>
    <message>
        <source>App.strFailedNoSpaceLeft</source>
        <extracomment>English: not enough free space</extracomment>
        <translation>여유 공간 부족</translation>
    </message>
    <message>
        <source>App.strFailedDiffers</source>
        <extracomment>English: the package differs from the one the catalogue describes</extracomment>
        <translation>패키지가 카탈로그에 설명된 것과 다릅니다</translation>
    </message>
    <message>
        <source>App.strFailedTooLarge</source>
        <extracomment>English: the package is larger than [SIZE]</extracomment>
        <translation>패키지가 [SIZE]보다 큽니다</translation>
    </message>
    <message>
        <source>App.strFailedAddress</source>
        <extracomment>English: the package&apos;s address cannot be used</extracomment>
        <translation>패키지 주소를 사용할 수 없습니다</translation>
    </message>
    <message>
        <source>App.strFailedCatalogueDigest</source>
        <extracomment>English: the catalogue&apos;s checksum for this package cannot be used</extracomment>
        <translation>이 패키지에 대한 카탈로그의 체크섬을 사용할 수 없습니다</translation>
    </message>
    <message>
        <source>App.strFailedSave</source>
        <extracomment>English: the package could not be saved</extracomment>
        <translation>패키지를 저장할 수 없습니다</translation>
    </message>
    <message>
        <source>App.strFailedTooLong</source>
        <extracomment>English: the download took too long</extracomment>
        <translation>다운로드 시간이 너무 오래 걸렸습니다</translation>
    </message>
    <message>
        <source>App.strRetryingLost</source>
        <extracomment>English: Connection lost, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>연결 끊김, [SECONDS]초 후 재시도 ([ATTEMPTS]회 중 [ATTEMPT]회째)</translation>
    </message>
    <message>
        <source>App.strRetryingBusy</source>
        <extracomment>English: Server busy, retrying in [SECONDS] s (attempt [ATTEMPT] of [ATTEMPTS])</extracomment>
        <translation>서버 사용 중, [SECONDS]초 후 재시도 ([ATTEMPTS]회 중 [ATTEMPT]회째)</translation>
    </message>
    <message>
        <source>App.strResuming</source>
        <extracomment>English: Resuming at [SIZE]</extracomment>
        <translation>[SIZE]부터 다시 시작하는 중</translation>
    </message>
    <message>
        <source>App.strCheckingKept</source>
        <extracomment>English: checking the part already downloaded</extracomment>
        <translation>이미 다운로드한 부분을 확인하는 중</translation>
    </message>
    <message>
        <source>App.strReleaseNotes</source>
        <extracomment>English: Release Notes</extracomment>
        <translation>릴리즈 노트</translation>
    </message>
    <message>
        <source>App.strIconUpdate</source>
        <extracomment>English: update available</extracomment>
        <translation>업데이트 있음</translation>
    </message>
    <message>
        <source>App.strIconUpToDate</source>
        <extracomment>English: up to date</extracomment>
        <translation>최신 상태</translation>
    </message>
    <message>
        <source>App.strIconReleaseNotes</source>
        <extracomment>English: release notes available</extracomment>
        <translation>릴리즈 노트 있음</translation>
    </message>
    <message>
        <source>App.strOrvalaLogo</source>
        <extracomment>English: Orvala logo</extracomment>
        <translation>Orvala 로고</translation>
    </message>
    <message>
        <source>App.strFeldrisLogo</source>
        <extracomment>English: Feldris logo</extracomment>
        <translation>Feldris 로고</translation>
    </message>
    <message>
        <source>App.strReturnStartsUpdate</source>
        <extracomment>English: Return starts the update</extracomment>
        <translation>Return 키를 누르면 업데이트가 시작됩니다</translation>
    </message>
    <message>
        <source>App.strReturnOpensShop</source>
        <extracomment>English: Return opens the shop page</extracomment>
        <translation>Return 키를 누르면 상점 페이지가 열립니다</translation>
    </message>
    <message>
        <source>App.strReturnOpensDownloadPage</source>
        <extracomment>English: Return opens the download page</extracomment>
        <translation>Return 키를 누르면 다운로드 페이지가 열립니다</translation>
    </message>
    <message>
        <source>App.strReturnOpensReleaseNotes</source>
        <extracomment>English: Return opens the release notes</extracomment>
        <translation>Return 키를 누르면 릴리즈 노트가 열립니다</translation>
    </message>
    <message>
        <source>App.strSkipThisVersion</source>
        <extracomment>English: Skip This Version</extracomment>
        <translation>이 버전 건너뛰기</translation>
    </message>
    <message>
        <source>App.strOfferThisVersionAgain</source>
        <extracomment>English: Offer This Version Again</extracomment>
        <translation>이 버전 다시 제안</translation>
    </message>
    <message>
        <source>App.strRemindMeTomorrow</source>
        <extracomment>English: Remind Me Tomorrow</extracomment>
        <translation>내일 다시 알림</translation>
    </message>
    <message>
        <source>App.strSkippedMark</source>
        <extracomment>English: skipped</extracomment>
        <translation>건너뜀</translation>
    </message>
    <message>
        <source>App.strSettingsMenu</source>
        <extracomment>English: Settings…</extracomment>
        <translation>설정…</translation>
    </message>
    <message>
        <source>App.strQuit</source>
        <extracomment>English: Quit</extracomment>
        <translation>종료</translation>
    </message>
    <message>
        <source>App.strSettingsTitle</source>
        <extracomment>English: Settings</extracomment>
        <translation>설정</translation>
    </message>
    <message>
        <source>App.strCheckAutomatically</source>
        <extracomment>English: Check for updates automatically</extracomment>
        <translation>자동으로 업데이트 확인</translation>
    </message>
    <message>
        <source>App.strHowOften</source>
        <extracomment>English: How often:</extracomment>
        <translation>빈도:</translation>
    </message>
    <message>
        <source>App.strDaily</source>
        <extracomment>English: Daily</extracomment>
        <translation>매일</translation>
    </message>
    <message>
        <source>App.strWeekly</source>
        <extracomment>English: Weekly</extracomment>
        <translation>매주</translation>
    </message>
    <message>
        <source>App.strEveryHours</source>
        <extracomment>English: Every [HOURS] hours</extracomment>
        <translation>[HOURS]시간마다</translation>
    </message>
    <message>
        <source>App.strChannel</source>
        <extracomment>English: Channel:</extracomment>
        <translation>채널:</translation>
    </message>
    <message>
        <source>App.strRelease</source>
        <extracomment>English: Release</extracomment>
        <translation>정식 버전</translation>
    </message>
    <message>
        <source>App.strBeta</source>
        <extracomment>English: Beta</extracomment>
        <translation>베타</translation>
    </message>
    <message>
        <source>App.strSetByAdministrator</source>
        <extracomment>English: Set by your administrator</extracomment>
        <translation>관리자가 설정함</translation>
    </message>
    <message>
        <source>App.strUpdatingTitle</source>
        <extracomment>English: Updating [NAME]</extracomment>
        <translation>[NAME] 업데이트 중</translation>
    </message>
    <message>
        <source>App.strDownloadCancelled</source>
        <extracomment>English: Download cancelled</extracomment>
        <translation>다운로드 취소됨</translation>
    </message>
    <message>
        <source>App.strDownloaded</source>
        <extracomment>English: Downloaded</extracomment>
        <translation>다운로드됨</translation>
    </message>
    <message>
        <source>App.strMegabytesOf</source>
        <extracomment>English: [RECEIVED] of [TOTAL] MB</extracomment>
        <translation>[RECEIVED] / [TOTAL]MB</translation>
    </message>
    <message>
        <source>App.strTimeLeftSeconds</source>
        <extracomment>English: about [SECONDS] s left</extracomment>
        <translation>약 [SECONDS]초 남음</translation>
    </message>
    <message>
        <source>App.strTimeLeftUnderMinute</source>
        <extracomment>English: less than a minute left</extracomment>
        <translation>1분 미만 남음</translation>
    </message>
    <message>
        <source>App.strTimeLeftMinutes</source>
        <extracomment>English: about [MINUTES] min left</extracomment>
        <translation>약 [MINUTES]분 남음</translation>
    </message>
    <message>
        <source>App.strTimeLeftHours</source>
        <extracomment>English: about [HOURS] h [MINUTES] min left</extracomment>
        <translation>약 [HOURS]시간 [MINUTES]분 남음</translation>
    </message>
    <message>
        <source>App.strUpdatesReadyFor</source>
        <extracomment>English: Updates are ready for [APPS]</extracomment>
        <translation>[APPS] 업데이트가 준비되었습니다</translation>
    </message>
    <message>
        <source>App.strAnd</source>
        <extracomment>English: and</extracomment>
        <translation>및</translation>
    </message>
    <message>
        <source>App.strAndMore</source>
        <extracomment>English: and [COUNT] more</extracomment>
        <translation>외 [COUNT]개</translation>
    </message>
    <message>
        <source>App.strShow</source>
        <extracomment>English: Show</extracomment>
        <translation>보기</translation>
    </message>
    <message>
        <source>App.strIncompleteUpdate</source>
        <extracomment>English: The update of [NAME] to [VERSION] started on [DATE] did not complete.</extracomment>
        <translation>[DATE]에 시작된 [NAME] [VERSION] 업데이트가 완료되지 않았습니다.</translation>
    </message>
    <message>
        <source>App.strTryAgain</source>
        <extracomment>English: Try Again</extracomment>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>App.strNotNow</source>
        <extracomment>English: Not Now</extracomment>
        <translation>나중에</translation>
    </message>
    <message>
        <source>App.strSizeMegabytes</source>
        <extracomment>English: [NUMBER] MB</extracomment>
        <translation>[NUMBER]MB</translation>
    </message>
    <message>
        <source>App.strSizeGigabytes</source>
        <extracomment>English: [NUMBER] GB</extracomment>
        <translation>[NUMBER]GB</translation>
    </message>
    <message>
        <source>GlobalMod.strError</source>
        <extracomment>English: Error</extracomment>
        <translation>오류</translation>
    </message>
    <message>
        <source>GlobalMod.strCancel</source>
        <extracomment>English: Cancel</extracomment>
        <translation>취소</translation>
    </message>
    <message>
        <source>GlobalMod.strLanguage</source>
        <extracomment>English: en-GB</extracomment>
        <translation>ko-KR</translation>
    </message>
</context>
</TS>
