#include "cAutoUpdate.h"

#include "DebugPrint.h"
#include "ErrorReport.h"
#include "PackageRoute.h"
#include "ProgressWindow.h"
#include "ResumedAnswer.h"
#include "Texts.h"
#include "UserAgent.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kestrin {

namespace {

QString digestHex(const PackageDigest &digest)
{
    return digest.state == PackageDigest::State::Given ? digest.hex() : QString();
}

} // namespace

cAutoUpdate::cAutoUpdate(ProgressWindows &windows, InstallProduct install, Settings settings, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_install(std::move(install))
    , m_settings(std::move(settings))
    , m_partials(m_settings.partialsFolder)
{
    CurlTransfer::initialise();
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &cAutoUpdate::retryNow);
    m_overall.setSingleShot(true);
    connect(&m_overall, &QTimer::timeout, this, [this] {
        fail({ DownloadProblem::TookTooLong, 0, std::nullopt, -1, -1, 0,
            QStringLiteral("The download has run for %1 minutes, its bound")
                .arg(std::chrono::duration_cast<std::chrono::minutes>(m_settings.retry.overall).count()) });
    });
    m_speed.setTimerType(Qt::PreciseTimer);
    m_progressLater.setSingleShot(true);
    connect(&m_progressLater, &QTimer::timeout, this, [this] {
        if (m_transfer && m_reported != m_received)
            reportProgress();
    });
    connect(&m_speed, &QTimer::timeout, this, &cAutoUpdate::watchSpeed);
}

cAutoUpdate::cAutoUpdate(ProgressWindows &windows, InstallProduct install, QObject *parent)
    : cAutoUpdate(windows, std::move(install), Settings {}, parent)
{
}

cAutoUpdate::~cAutoUpdate()
{
    stop(true);
}

QUrl packageCacheAddress(const QUrl &package, const QUrl &cache)
{
    QUrl address = package;
    address.setScheme(cache.scheme());
    address.setHost(cache.host());
    address.setPort(cache.port());
    address.setUserInfo(QString());
    QString prefix = cache.path(QUrl::FullyEncoded);
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    address.setPath(prefix + package.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return address;
}

void cAutoUpdate::setPackage(const updateProduct &product)
{
    UpdateURL = product.updateURL;
    UpdateVersion = product.latestVersion;
    UpdateName = product.name;
    UpdateSHA256 = product.sha256;
    UpdateProductID = product.productID;
    UpdateLength = product.length;
}

void cAutoUpdate::Update(const QString &destination)
{
    guarded("cAutoUpdate.Update", [&] {
        ProgressWindow &window = m_windows.open();
        window.Associate(this);
        m_associated = true;
        window.Downloading(UpdateName, UpdateVersion);
        localPath = destination;
        begin();
    });
}

void cAutoUpdate::begin()
{
    if (UpdateSHA256.state == PackageDigest::State::Malformed) {
        // A maker's slip in the catalogue must not quietly switch the check off.
        refusePackage({ DownloadProblem::BadCatalogueDigest },
            QStringLiteral("The package of %1 %2 is not downloaded: %3")
                .arg(UpdateName, UpdateVersion, UpdateSHA256.problem));
        return;
    }
    m_clock.start();
    m_running = true;
    m_startOvers = 0;
    m_overall.start(m_settings.retry.overall);
    const QUrl url(UpdateURL, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
            && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)) {
        fail({ DownloadProblem::BadAddress, 0, std::nullopt, -1, -1, 0,
            QStringLiteral("Unsupported address: ") + UpdateURL });
        return;
    }
    m_fetchFrom = UpdateURL;
    m_fromCache = false;
    if (!m_settings.packageCache.isEmpty() && UpdateSHA256.state == PackageDigest::State::Given) {
        m_fetchFrom = QString::fromUtf8(packageCacheAddress(url, m_settings.packageCache).toEncoded());
        m_fromCache = true;
        report(QStringLiteral("cAutoUpdate.Update: %1 through the package cache: %2").arg(UpdateURL, m_fetchFrom));
    }
    // A folder that is gone is known before anything is asked of the server.
    const QString folder = QFileInfo(localPath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        fail({ DownloadProblem::CannotSave, 0, std::nullopt, -1, -1, ENOENT,
            QStringLiteral("The folder %1 for the package is not there").arg(folder) });
        return;
    }
    // A partial package of an earlier run resumes when its validators can prove the server still
    // has the same bytes; the request then waits until those bytes have been checked.
    bool checking = false;
    if (std::optional<PartialPackage> kept = m_partials.find(UpdateURL, digestHex(UpdateSHA256)))
        checking = takeUpKept(*kept);
    DownloadFailure space;
    if (UpdateLength && !enoughSpace(*UpdateLength, space)) {
        fail(space);
        return;
    }
    if (!checking)
        startAttempt();
}

QString cAutoUpdate::newTempPath() const
{
    // A hidden name beside the package's: the installer never sees it, and the rename at the end
    // stays within the folder.
    const QFileInfo target(localPath);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
        + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".part");
}

bool cAutoUpdate::takeUpKept(const PartialPackage &kept)
{
    // A partial is kept with a Last-Modified only when that date is strong.
    const bool validated = isStrongEtag(kept.etag) || !kept.lastModified.isEmpty();
    if (!validated || (UpdateLength && kept.size >= *UpdateLength)) {
        m_partials.forget(kept.url, kept.sha256);
        return false;
    }
    // Unbuffered: our own buffer decides when to write, and a write that does not fit on the disk
    // fails then, during the transfer, not at a later flush. Appending: the bytes of the transfer
    // go after the kept ones whoever wrote those.
    constexpr QIODevice::OpenMode appending = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    m_tempPath = newTempPath();
    m_file.setFileName(m_tempPath);
    const bool sameVolume = QStorageInfo(kept.file).device() == QStorageInfo(QFileInfo(localPath).absolutePath()).device();
    QString problem;
    if (sameVolume) {
        if (!m_partials.takeTo(kept, m_tempPath))
            problem = QStringLiteral("could not be moved to ") + m_tempPath;
        else if (!m_file.open(appending))
            problem = QStringLiteral("could not be opened: ") + m_file.errorString();
        else if (const qint64 size = openFileSize(); size != kept.size)
            // Changed since it was measured: the record no longer says which bytes these are.
            problem = QStringLiteral("holds %1 bytes, not the %2 measured").arg(size).arg(kept.size);
    } else if (!m_file.open(appending | QIODevice::NewOnly)) {
        problem = QStringLiteral("could not be copied: ") + m_file.errorString();
    } else {
        // On another file system (a tmpfs for the run, a /home of its own): copied while it is checked.
        m_copiedFrom = kept;
    }
    if (!problem.isEmpty()) {
        report(QStringLiteral("cAutoUpdate.Update: the partial package %1 %2: starting over").arg(kept.file, problem));
        m_partials.forget(kept.url, kept.sha256);
        m_file.close();
        QFile::remove(m_tempPath);
        m_tempPath.clear();
        return false;
    }
    m_resumeFrom = kept.size;
    m_mostHeld = kept.size;
    m_etag = kept.etag;
    m_lastModified = kept.lastModified;
    m_lastModifiedStrong = !kept.lastModified.isEmpty();
    m_rangesAllowed = true;
    m_received = kept.size;
    m_written = kept.size;
    m_total = kept.total;
    m_resumed = true;
    m_pending.reserve(qsizetype(m_settings.writeBufferSize));
    m_pending.resize(0);
    const quint64 check = ++m_checks;
    if (UpdateSHA256.state != PackageDigest::State::Given && !m_copiedFrom) {
        // Nothing to read: the request goes out as soon as Update has returned.
        QMetaObject::invokeMethod(this, [this, check] { keptChecked(check, true); }, Qt::QueuedConnection);
        return true;
    }
    // The kept bytes are read on the digest's thread, however many gigabytes they are; the window
    // and Cancel stay alive meanwhile, and the rest is asked for once they are known.
    BackgroundDigest::Prefix prefix;
    prefix.file = m_copiedFrom ? kept.file : m_tempPath;
    prefix.length = kept.size;
    prefix.copyTo = m_copiedFrom ? m_file.handle() : -1;
    prefix.done = [this, check](bool whole) {
        QMetaObject::invokeMethod(this, [this, check, whole] { keptChecked(check, whole); }, Qt::QueuedConnection);
    };
    m_digest = std::make_unique<BackgroundDigest>(std::move(prefix));
    guarded("cAutoUpdate.Update", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->CheckingKept(m_resumeFrom);
    });
    return true;
}

void cAutoUpdate::keptChecked(quint64 check, bool whole)
{
    if (check != m_checks || !m_running || m_transfer)
        return; // a check of a download that has ended or moved on
    if (m_copiedFrom) {
        // Copied, or unreadable: either way the store's file has served.
        m_partials.forget(m_copiedFrom->url, m_copiedFrom->sha256);
        m_copiedFrom.reset();
    }
    if (!whole) {
        report(QStringLiteral("cAutoUpdate.Update: the partial package of %1 could not be read whole: starting over").arg(UpdateURL));
        startOver();
    } else {
        if (UpdateSHA256.state != PackageDigest::State::Given)
            m_digest.reset(); // it only copied
        guarded("cAutoUpdate.Update", [&] {
            if (ProgressWindow *window = m_windows.current())
                window->Resuming(m_resumeFrom);
        });
    }
    startAttempt();
}

qint64 cAutoUpdate::openFileSize() const
{
    struct stat status {};
    return ::fstat(m_file.handle(), &status) == 0 ? qint64(status.st_size) : -1;
}

QString cAutoUpdate::attemptText() const
{
    return QStringLiteral("attempt %1 of %2").arg(m_failuresInRow + 1).arg(m_settings.retry.attempts);
}

void cAutoUpdate::report(const QString &line) const
{
    GlobalMod::DebugPrint(line);
}

void cAutoUpdate::startAttempt()
{
    ++m_attempts;
    m_refusal.reset();
    m_startOver = false;
    m_status = 0;
    m_attemptBytes = 0;
    m_attemptStartMs = m_clock.elapsed();
    m_speedSamples.clear();
    m_speedSamples.emplace_back(m_attemptStartMs, 0);

    HttpGet::Request request;
    request.url = QUrl(m_fetchFrom, QUrl::StrictMode);
    request.headers.append({ QByteArrayLiteral("User-Agent"), userAgent() });
    // The package as it is stored: a body compressed on the way would not be the package.
    request.headers.append({ QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity") });
    QString resumeText;
    if (m_resumeFrom > 0) {
        const QByteArray validator = ifRangeValidator(m_etag, m_lastModified, m_lastModifiedStrong);
        request.headers.append({ QByteArrayLiteral("Range"), "bytes=" + QByteArray::number(m_resumeFrom) + '-' });
        request.headers.append({ QByteArrayLiteral("If-Range"), validator });
        resumeText = QStringLiteral(" from byte %1 (If-Range %2)").arg(m_resumeFrom).arg(QString::fromLatin1(validator));
    }
    request.caCertificates = trustedAuthorities(m_settings.tls);
    request.connectTimeout = m_settings.connectTimeout;
    request.proxies = m_settings.proxies;
    report(QStringLiteral("cAutoUpdate.Update: %1: GET %2%3").arg(attemptText(), m_fetchFrom, resumeText));

    m_transfer = new HttpGet(this);
    HttpGet::Handlers handlers;
    handlers.head = [this](const HttpResponse &response) { return acceptHead(response); };
    handlers.sink = [this](const char *data, qint64 size) { return receive(data, size); };
    // Written out whenever the network pauses, so the file holds what has arrived.
    handlers.drained = [this] {
        // What arrived last before a pause reaches the window too, at most one interval late.
        if (m_attemptBytes > 0 && m_reported != m_received && !m_progressLater.isActive())
            m_progressLater.start(int(kProgressIntervalMs));
        if (!flush()) {
            fail(writeFailure());
        }
    };
    handlers.finished = [this](const HttpGet::Result &result) { attemptEnded(result); };
    m_transfer->start(std::move(request), std::move(handlers));
    const qint64 tick = std::max<qint64>(10, m_settings.lowSpeedTime.count() / 10);
    m_speed.start(int(tick));
}

bool cAutoUpdate::acceptHead(const HttpResponse &response)
{
    m_status = response.status;
    const auto refuse = [&](DownloadFailure failure) {
        m_refusal = std::move(failure);
        return false;
    };
    if (response.status < 200 || response.status > 299) {
        DownloadFailure failure { DownloadProblem::Status, response.status };
        failure.number = response.status;
        failure.retryAfterSeconds = parseRetryAfter(response.header("Retry-After"), QDateTime::currentDateTimeUtc());
        failure.detail = QStringLiteral("%1 answered %2").arg(response.url.toDisplayString(), statusText(response.status));
        if (response.status == 407)
            failure.problem = DownloadProblem::ProxyCredentials;
        return refuse(failure);
    }
    const QByteArray encoding = response.header("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return refuse({ DownloadProblem::Encoded, 0, std::nullopt, -1, -1, 0,
            QStringLiteral("%1 sent the package with Content-Encoding %2")
                .arg(response.url.toDisplayString(), QString::fromLatin1(encoding)) });

    // Only the bytes that continue the file exactly are taken; the rules are ResumedAnswer's.
    ResumedAnswerFacts facts;
    facts.status = response.status;
    facts.range = response.status == 206 ? parseContentRange(response.header("Content-Range")) : std::nullopt;
    facts.etag = response.header("ETag");
    facts.lastModified = response.header("Last-Modified");
    facts.kept = m_resumeFrom;
    facts.keptEtag = m_etag;
    facts.keptLastModified = m_lastModified;
    facts.knownTotal = m_total >= 0 ? m_total : UpdateLength.value_or(-1);
    facts.startOvers = m_startOvers;
    const ResumedAnswerVerdict verdict = judgeResumedAnswer(facts);
    if (verdict.action == ResumedAnswerVerdict::Action::Fail) {
        report(QStringLiteral("cAutoUpdate.Update: %1 answered %2 (Content-Range %3)")
                   .arg(response.url.toDisplayString(), verdict.reason, QString::fromLatin1(response.header("Content-Range"))));
        // Nothing kept fits what the server sends: the next attempt asks for the whole package.
        startOver();
        DownloadFailure failure { DownloadProblem::Interrupted };
        failure.detail = QStringLiteral("%1 answered %2").arg(response.url.toDisplayString(), verdict.reason);
        return refuse(failure);
    }
    if (verdict.action == ResumedAnswerVerdict::Action::StartOver && !verdict.bodyIsWhole) {
        report(QStringLiteral("cAutoUpdate.Update: %1 answered %2 (Content-Range %3)")
                   .arg(response.url.toDisplayString(), verdict.reason, QString::fromLatin1(response.header("Content-Range"))));
        ++m_startOvers;
        m_startOver = true;
        return false;
    }
    qint64 total = -1;
    if (response.status == 206) {
        total = facts.range->total;
        if (!isStrongEtag(m_etag) && isStrongEtag(response.header("ETag")))
            m_etag = response.header("ETag");
    } else {
        if (m_resumeFrom > 0)
            report(QStringLiteral("cAutoUpdate.Update: %1 answered %2 to a request for bytes from %3: starting over")
                       .arg(response.url.toDisplayString(), statusText(response.status))
                       .arg(m_resumeFrom));
        startOver();
        total = response.contentLength();
        m_etag = response.header("ETag");
        m_lastModified = response.header("Last-Modified");
        m_lastModifiedStrong = isStrongLastModified(m_lastModified, response.header("Date"));
        m_rangesAllowed = response.header("Accept-Ranges").toLower().contains("bytes");
    }
    m_total = total;

    if (total >= 0) {
        if (UpdateLength && total != *UpdateLength)
            return refuse({ DownloadProblem::Differs, 0, std::nullopt, -1, -1, 0,
                QStringLiteral("%1 announces %2 bytes; the catalogue names %3")
                    .arg(response.url.toDisplayString())
                    .arg(total)
                    .arg(*UpdateLength) });
        if (!UpdateLength && total > m_settings.sizeBound)
            return refuse({ DownloadProblem::TooLarge, 0, std::nullopt, m_settings.sizeBound, -1, 0,
                QStringLiteral("%1 announces %2 bytes, more than the bound of %3 for a package of unknown length")
                    .arg(response.url.toDisplayString())
                    .arg(total)
                    .arg(m_settings.sizeBound) });
        DownloadFailure space;
        if (!enoughSpace(total, space))
            return refuse(space);
    }
    if (m_resumeFrom > 0)
        report(QStringLiteral("cAutoUpdate.Update: resuming at byte %1 of %2").arg(m_resumeFrom).arg(total));
    return true;
}

bool cAutoUpdate::enoughSpace(qint64 total, DownloadFailure &failure) const
{
    const QString folder = QFileInfo(localPath).absolutePath();
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return true; // the file's own creation will tell
    // The bytes already held stay: a cached partial moves onto the same volume.
    const qint64 needed = std::max<qint64>(0, total - m_received);
    const qint64 available = storage.bytesAvailable();
    if (available < 0 || needed <= available)
        return true;
    failure = { DownloadProblem::NoSpace, 0, std::nullopt, total, available + m_received, ENOSPC,
        QStringLiteral("The package of %1 bytes needs %2 more bytes in %3, which has %4 free")
            .arg(total)
            .arg(needed)
            .arg(folder)
            .arg(available) };
    return false;
}

bool cAutoUpdate::openFile()
{
    m_tempPath = newTempPath();
    m_file.setFileName(m_tempPath);
    // Unbuffered: see takeUpKept.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_writeErrno = errno;
        m_writeError = QStringLiteral("Cannot create %1: %2").arg(m_tempPath, m_file.errorString());
        m_tempPath.clear();
        return false;
    }
    m_written = 0;
    m_pending.reserve(qsizetype(m_settings.writeBufferSize));
    m_pending.resize(0);
    if (UpdateSHA256.state == PackageDigest::State::Given)
        m_digest = std::make_unique<BackgroundDigest>();
    return true;
}

bool cAutoUpdate::receive(const char *data, qint64 size)
{
    if (!m_file.isOpen() && !openFile()) {
        if (!m_startOver)
            m_refusal = DownloadFailure { DownloadProblem::CannotSave, 0, std::nullopt, -1, -1, m_writeErrno, m_writeError };
        return false;
    }
    const qint64 after = m_received + size;
    if (UpdateLength && after > *UpdateLength) {
        m_refusal = DownloadFailure { DownloadProblem::Differs, 0, std::nullopt, -1, -1, 0,
            QStringLiteral("More than the %1 bytes the catalogue names arrived").arg(*UpdateLength) };
        return false;
    }
    if (!UpdateLength && after > m_settings.sizeBound) {
        m_refusal = DownloadFailure { DownloadProblem::TooLarge, 0, std::nullopt, m_settings.sizeBound, -1, 0,
            QStringLiteral("More than %1 bytes arrived for a package of unknown length").arg(m_settings.sizeBound) };
        return false;
    }
    if (m_pending.size() + size > m_settings.writeBufferSize && !flush())
        return false;
    if (size >= m_settings.writeBufferSize) {
        if (!writeOut(data, size)) // larger than the buffer: straight through
            return false;
    } else {
        m_pending.append(data, qsizetype(size));
    }
    m_received = after;
    m_attemptBytes += size;
    const qint64 now = m_clock.elapsed();
    if (m_lastReportMs < 0 || now - m_lastReportMs >= kProgressIntervalMs)
        reportProgress();
    return true;
}

bool cAutoUpdate::flush()
{
    if (!m_file.isOpen())
        return true;
    if (!writeFile(m_pending.constData(), m_pending.size())) {
        // What did not reach the file is gone: a close must not write it again.
        m_pending.resize(0);
        m_received = m_written;
        return false;
    }
    if (m_digest && !m_pending.isEmpty()) {
        // The digest takes the buffer as it is and lends another: the bytes are not copied again.
        m_pending = m_digest->exchange(std::move(m_pending));
        m_pending.reserve(qsizetype(m_settings.writeBufferSize));
    }
    m_pending.resize(0);
    return true;
}

DownloadFailure cAutoUpdate::writeFailure() const
{
    // A user's quota is as full a disk as a full one.
    const bool full = m_writeErrno == ENOSPC || m_writeErrno == EDQUOT;
    return { full ? DownloadProblem::NoSpace : DownloadProblem::CannotSave, 0, std::nullopt, -1, -1, m_writeErrno, m_writeError };
}

bool cAutoUpdate::writeOut(const char *data, qint64 size)
{
    if (!writeFile(data, size))
        return false;
    // The digest sees exactly what the file gets, as it gets it: nothing is read back.
    if (m_digest)
        m_digest->add(data, size);
    return true;
}

bool cAutoUpdate::writeFile(const char *data, qint64 size)
{
    // A write cut short (the disk filling up) reports its cause only when tried again.
    for (qint64 done = 0; done < size;) {
        errno = 0;
        const qint64 wrote = m_file.write(data + done, size - done);
        if (wrote <= 0) {
            m_writeErrno = errno;
            m_writeError = QStringLiteral("Cannot write %1: %2").arg(m_tempPath, m_file.errorString());
            // The file keeps only whole pieces, the ones the digest has seen: a kept partial must be
            // exactly the bytes its record claims.
            m_file.resize(m_written);
            if (!m_refusal)
                m_refusal = writeFailure();
            return false;
        }
        done += wrote;
    }
    m_written += size;
    return true;
}

void cAutoUpdate::startOver()
{
    m_pending.resize(0);
    m_digest.reset(); // first: it may still be reading the file
    if (m_file.isOpen()) {
        m_file.resize(0);
        m_file.seek(0);
    }
    if (m_file.isOpen() && UpdateSHA256.state == PackageDigest::State::Given)
        m_digest = std::make_unique<BackgroundDigest>();
    ++m_checks;
    m_received = 0;
    m_written = 0;
    m_resumeFrom = 0;
    m_resumed = false;
    m_total = -1;
}

void cAutoUpdate::watchSpeed()
{
    // Below the low-speed limit over its whole window: the attempt ends and is retried.
    const qint64 now = m_clock.elapsed();
    m_speedSamples.emplace_back(now, m_attemptBytes);
    const qint64 window = m_settings.lowSpeedTime.count();
    if (now - m_attemptStartMs < window)
        return;
    while (m_speedSamples.size() > 1 && m_speedSamples[1].first <= now - window)
        m_speedSamples.pop_front();
    const auto &[since, bytesThen] = m_speedSamples.front();
    const qint64 arrived = m_attemptBytes - bytesThen;
    if (arrived * 1000 >= m_settings.lowSpeedBytesPerSecond * (now - since))
        return;
    if (!m_transfer)
        return;
    m_transfer->abort();
    m_transfer->deleteLater();
    m_transfer = nullptr;
    m_speed.stop();
    DownloadFailure failure { DownloadProblem::Stalled };
    failure.detail = QStringLiteral("%1 bytes arrived in the last %2 ms from %3, less than %4 a second")
                         .arg(arrived)
                         .arg(now - since)
                         .arg(UpdateURL)
                         .arg(m_settings.lowSpeedBytesPerSecond);
    if (!flush()) {
        fail({ DownloadProblem::CannotSave, 0, std::nullopt, -1, -1, m_writeErrno, m_writeError });
        return;
    }
    attemptFailed(failure);
}

void cAutoUpdate::attemptEnded(const HttpGet::Result &result)
{
    if (m_transfer) {
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    m_speed.stop();
    if (m_startOver) {
        // Not a failure of the network: the same request again, for the whole package.
        startOver();
        startAttempt();
        return;
    }
    if (!flush()) {
        fail(*m_refusal);
        return;
    }
    if (m_refusal) {
        const DownloadFailure refusal = *m_refusal;
        if (isTransient(refusal))
            attemptFailed(refusal);
        else
            fail(refusal);
        return;
    }
    if (!result.ok()) {
        attemptFailed(failureOf(result));
        return;
    }
    // A body that ends before the announced length is a broken transfer, not a package.
    if (m_total >= 0 && m_received < m_total) {
        DownloadFailure failure { DownloadProblem::Interrupted };
        failure.detail = QStringLiteral("The connection to %1 ended after %2 of %3 bytes")
                             .arg(result.url.toDisplayString())
                             .arg(m_received)
                             .arg(m_total);
        attemptFailed(failure);
        return;
    }
    if (m_received == 0) {
        fail({ DownloadProblem::Empty, 0, std::nullopt, -1, -1, result.status,
            QStringLiteral("%1 answered %2 with an empty body").arg(result.url.toDisplayString(), statusText(result.status)) });
        return;
    }
    complete(result.url, result.status);
}

void cAutoUpdate::attemptFailed(const DownloadFailure &failure)
{
    // A cache that fails is not waited for: the maker's host is the better bet.
    if (leaveCache(failure.detail))
        return;
    // An attempt that took the file further than it ever was has made progress: the count starts
    // again. (One that started over and broke at the same place has not.)
    if (m_received > m_mostHeld) {
        m_mostHeld = m_received;
        m_failuresInRow = 0;
    }
    ++m_failuresInRow;
    const double random = m_settings.random ? m_settings.random() : QRandomGenerator::global()->generateDouble();
    std::optional<std::chrono::milliseconds> delay = retryDelay(m_settings.retry, failure, m_failuresInRow, random);
    const auto left = std::chrono::milliseconds(m_overall.remainingTime());
    if (delay && m_overall.isActive() && *delay >= left)
        delay.reset();
    const qint64 number = failure.number ? failure.number : failure.status;
    if (!delay) {
        fail(failure);
        return;
    }
    GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.Error"), number,
        QStringLiteral("Attempt %1 of %2 failed (%3 of %4 bytes): %5; trying again in %6 ms")
            .arg(m_failuresInRow)
            .arg(m_settings.retry.attempts)
            .arg(m_received)
            .arg(m_total)
            .arg(failure.detail)
            .arg(delay->count())));
    RetryNotice notice;
    notice.reason = failure.problem == DownloadProblem::Status ? RetryNotice::Reason::ServerBusy
                                                               : RetryNotice::Reason::ConnectionLost;
    notice.seconds = int((delay->count() + 999) / 1000);
    notice.attempt = m_failuresInRow + 1;
    notice.attempts = m_settings.retry.attempts;
    guarded("cAutoUpdate.Error", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->Retrying(notice);
    });
    m_retry.start(*delay);
}

void cAutoUpdate::retryNow()
{
    if (!m_running)
        return;
    if (resumable() && m_received > 0) {
        m_resumeFrom = m_received;
        m_resumed = true;
        guarded("cAutoUpdate.Update", [&] {
            if (ProgressWindow *window = m_windows.current())
                window->Resuming(m_resumeFrom);
        });
    } else {
        m_resumeFrom = 0;
    }
    startAttempt();
}

bool cAutoUpdate::resumable() const
{
    return m_rangesAllowed && !ifRangeValidator(m_etag, m_lastModified, m_lastModifiedStrong).isEmpty();
}

void cAutoUpdate::complete(const QUrl &url, int status)
{
    stopTransfer();
    const bool flushed = flush();
    const qint64 held = openFileSize();
    closeFile();
    if (m_digest) {
        const QByteArray received = m_digest->finish();
        m_digest.reset();
        if (received != UpdateSHA256.bytes) {
            const QString described = QStringLiteral("The package of %1 %2 from %3 has the SHA-256 %4, the catalogue names %5")
                                          .arg(UpdateName, UpdateVersion, UpdateURL,
                                              received.isEmpty() ? QStringLiteral("(unreadable)") : QString::fromLatin1(received.toHex()),
                                              UpdateSHA256.hex());
            if (m_resumed && !m_fetchedAgain) {
                // The bytes from before the resume may be the culprit: once more, from the start.
                GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.FileReceived"), 0,
                    described + QStringLiteral("; it was resumed, so it is fetched once more from the start")));
                m_fetchedAgain = true;
                QFile::remove(m_tempPath);
                m_tempPath.clear();
                startOver();
                m_etag.clear();
                m_lastModified.clear();
                m_lastModifiedStrong = false;
                m_rangesAllowed = false;
                m_failuresInRow = 0;
                startAttempt();
                return;
            }
            m_partials.forget(UpdateURL, digestHex(UpdateSHA256));
            dropFile(false);
            if (leaveCache(described))
                return;
            refusePackage({ DownloadProblem::Differs }, described + QStringLiteral("; it is removed"));
            return;
        }
    }
    if (UpdateLength && m_received != *UpdateLength) {
        dropFile(false);
        if (leaveCache(QStringLiteral("%1 bytes, the catalogue names %2").arg(m_received).arg(*UpdateLength)))
            return;
        refusePackage({ DownloadProblem::Differs }, QStringLiteral("The package of %1 %2 from %3 has %4 bytes, the catalogue names %5; it is removed")
                                                        .arg(UpdateName, UpdateVersion, UpdateURL)
                                                        .arg(m_received)
                                                        .arg(*UpdateLength));
        return;
    }
    if (!flushed || held != m_written) {
        // Bytes the digest never saw (another program wrote to the file), or too few: not the package.
        dropFile(false);
        fail({ DownloadProblem::CannotSave, 0, std::nullopt, -1, -1, m_writeErrno,
            QStringLiteral("The file of the package holds %1 bytes, %2 were written to it").arg(held).arg(m_written) });
        return;
    }
    // Only now does the package get its name; rename replaces a file of that name at once.
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(localPath).constData()) != 0) {
        const int number = errno;
        fail({ DownloadProblem::CannotSave, 0, std::nullopt, -1, -1, number,
            QStringLiteral("Cannot move %1 to %2: %3").arg(m_tempPath, localPath, QString::fromLocal8Bit(std::strerror(number))) });
        return;
    }
    m_tempPath.clear();
    m_partials.forget(UpdateURL, digestHex(UpdateSHA256));
    m_running = false;
    m_overall.stop();
    report(QStringLiteral("cAutoUpdate.FileReceived: %1 bytes from %2 in %3 attempts").arg(m_received).arg(url.toDisplayString()).arg(m_attempts));
    const QPointer<cAutoUpdate> self(this);
    ReceivingProgressed(m_received, m_total >= 0 ? m_total : m_received);
    if (!self)
        return;
    FileReceived(url.toString(), status, localPath);
    if (self)
        emit ended();
}

void cAutoUpdate::fail(DownloadFailure failure)
{
    if (!m_running && !m_transfer)
        return; // ended already
    // The cache's fault, not this computer's: the maker's address is asked instead.
    if (failure.problem != DownloadProblem::CannotSave && failure.problem != DownloadProblem::NoSpace
        && failure.problem != DownloadProblem::BadAddress && leaveCache(failure.detail))
        return;
    if (m_fromCache && m_settings.packageCacheOnly)
        failure.detail += QStringLiteral(" (from the package cache; PackageCacheOnly forbids the maker's address)");
    // A package that is not the catalogue's, or that cannot fit, is not worth keeping.
    const bool content = failure.problem == DownloadProblem::Differs || failure.problem == DownloadProblem::TooLarge
        || failure.problem == DownloadProblem::NoSpace || failure.problem == DownloadProblem::Encoded;
    if (content)
        m_partials.forget(UpdateURL, digestHex(UpdateSHA256));
    stop(!content);
    if (failure.problem == DownloadProblem::NoSpace && failure.needed < 0 && m_total >= 0) {
        // The disk filled up while the package came: what it needs against what is free without it.
        failure.needed = m_total;
        failure.available = QStorageInfo(QFileInfo(localPath).absolutePath()).bytesAvailable();
    }
    const qint64 number = failure.number ? failure.number : failure.status;
    GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.Error"), number,
        QStringLiteral("The download of %1 %2 from %3 failed after %4 attempts: %5")
            .arg(UpdateName, UpdateVersion, UpdateURL)
            .arg(m_attempts)
            .arg(failure.detail)));
    if (failure.problem == DownloadProblem::Differs || failure.problem == DownloadProblem::TooLarge) {
        refusePackage(failure, QString());
        return;
    }
    const QPointer<cAutoUpdate> self(this);
    Error(userSentence(failure));
    if (self)
        emit ended();
}

void cAutoUpdate::refusePackage(const DownloadFailure &failure, const QString &report)
{
    // Nothing of it stays where the installer looks.
    stop(false);
    if (!report.isEmpty())
        GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.FileReceived"), 0, report));
    const QPointer<cAutoUpdate> self(this);
    guarded("cAutoUpdate.FileReceived", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->UpdateComplete(userSentence(failure));
    });
    if (self)
        emit ended();
}

bool cAutoUpdate::leaveCache(const QString &why)
{
    if (!m_fromCache || m_settings.packageCacheOnly)
        return false;
    GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.Error"), 0,
        QStringLiteral("The package cache failed for %1: %2; the package is fetched from the maker's address %3, from the start")
            .arg(m_fetchFrom, why, UpdateURL)));
    stopTransfer();
    // Nothing the cache sent stays, nor is kept for a resume.
    closeFile();
    if (!m_tempPath.isEmpty()) {
        QFile::remove(m_tempPath);
        m_tempPath.clear();
    }
    m_digest.reset();
    m_partials.forget(UpdateURL, digestHex(UpdateSHA256));
    startOver();
    m_fromCache = false;
    m_fetchFrom = UpdateURL;
    m_etag.clear();
    m_lastModified.clear();
    m_lastModifiedStrong = false;
    m_rangesAllowed = false;
    m_refusal.reset();
    m_failuresInRow = 0;
    m_mostHeld = 0;
    m_fetchedAgain = false;
    m_running = true;
    startAttempt();
    return true;
}

void cAutoUpdate::stopTransfer()
{
    m_speed.stop();
    m_progressLater.stop();
    m_retry.stop();
    if (m_transfer) {
        HttpGet *transfer = m_transfer;
        m_transfer = nullptr;
        transfer->abort();
        // Later: this may run inside the transfer's own event handler.
        transfer->deleteLater();
    }
}

void cAutoUpdate::closeFile()
{
    if (m_file.isOpen()) {
        flush();
        m_file.close();
    }
    m_pending = QByteArray();
}

void cAutoUpdate::dropFile(bool keep)
{
    m_digest.reset(); // first: it may still be copying into the file
    closeFile();
    if (m_tempPath.isEmpty())
        return;
    const QString path = m_tempPath;
    m_tempPath.clear();
    // A copy of a kept partial cut short is not kept: the store still has the partial itself.
    if (keep && !m_copiedFrom && resumable() && m_received > 0 && m_partials.enabled() && (m_total < 0 || m_received < m_total)) {
        PartialPackage partial;
        partial.url = UpdateURL;
        partial.sha256 = digestHex(UpdateSHA256);
        partial.product = UpdateProductID.isEmpty() ? UpdateName : UpdateProductID;
        partial.etag = m_etag;
        partial.lastModified = m_lastModifiedStrong ? m_lastModified : QByteArray();
        partial.total = m_total;
        QString problem;
        if (m_partials.keep(path, partial, &problem))
            report(QStringLiteral("cAutoUpdate.Disconnect: %1 bytes of %2 kept for a later download").arg(m_received).arg(UpdateURL));
        else
            GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.Disconnect"), 0, problem));
        return;
    }
    QFile::remove(path);
}

void cAutoUpdate::stop(bool keep)
{
    stopTransfer();
    m_overall.stop();
    m_running = false;
    dropFile(keep);
    // A partial of an earlier run that was never taken up stays where it is, unless it must go.
    if (!keep && m_copiedFrom)
        m_partials.forget(m_copiedFrom->url, m_copiedFrom->sha256);
    m_copiedFrom.reset();
}

void cAutoUpdate::Disconnect()
{
    stop(true);
}

void cAutoUpdate::Cancel()
{
    m_partials.forget(UpdateURL, digestHex(UpdateSHA256));
    stop(false);
}

void cAutoUpdate::reportProgress()
{
    m_lastReportMs = m_clock.elapsed();
    m_reported = m_received;
    ReceivingProgressed(m_received, m_total);
}

void cAutoUpdate::ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes)
{
    guarded("cAutoUpdate.ReceivingProgressed", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->ReceivingProgressed(bytesReceived, totalBytes);
    });
}

void cAutoUpdate::FileReceived(const QString &url, int httpStatus, const QString &file)
{
    Q_UNUSED(url)
    Q_UNUSED(httpStatus)
    Q_UNUSED(file)
    guarded("cAutoUpdate.FileReceived", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->Installing();
        if (m_install)
            m_install(isUpdaterItself(UpdateName));
    });
}

void cAutoUpdate::Error(const QString &message)
{
    // An exception escaping a Qt event handler would end the process, so this handler, too, keeps
    // it to a report.
    guarded("cAutoUpdate.Error", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->TransferFailed(message);
    });
}

} // namespace kestrin
