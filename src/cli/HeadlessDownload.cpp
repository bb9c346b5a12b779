/*
 * Runs --download. evaluateHeadless runs first; then the rows a quiet run would offer now, and
 * whose route is a download, are kept, with each update address fetched once. Each kept package
 * goes through Downloader::fetch, which holds a lock file beside the package and reuses a package
 * already in place when its digest matches the catalogue's. Otherwise it drives a cAutoUpdate
 * connection that reports to ConsoleProgress, and the result is kept only when its signature
 * passes. The signal handler shares `signalled` with Downloader's wait loop: it disconnects the
 * transfer in flight and quits the wait, so the run ends with 128 plus the signal's number.
 */
#include "HeadlessDownload.h"

#include "BuildSettings.h"
#include "DebugPrint.h"
#include "Headless.h"
#include "InstallFlow.h"
#include "PackageRoute.h"
#include "ProcessRunner.h"
#include "ProgressWindow.h"
#include "QuitSignals.h"
#include "SystemLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace kestrin {

namespace {

// The bytes go out as UTF-8 and are flushed at once, so each message shows up right away even when
// standard error or standard output is a pipe.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The progress window of a run without windows: standard error. A terminal gets one bar redrawn
// in place; a log file or a management tool's pipe gets a line at every tenth, so that it neither
// fills with carriage returns nor stays silent through a long download.
class ConsoleProgress : public ProgressWindows, public ProgressWindow {
public:
    // runDownload passes whether standard error is a terminal, which picks the redrawn bar over
    // lines at each tenth.
    explicit ConsoleProgress(bool terminal)
        : m_terminal(terminal)
    {
    }
    ~ConsoleProgress() override { finish(); }

    // The object is both the window collection and its only window, so open returns itself and
    // current reports it only while it is open.
    ProgressWindow &open() override
    {
        m_open = true;
        return *this;
    }
    ProgressWindow *current() override { return m_open ? this : nullptr; }

    // Takes ownership of the connection; fetch releases its own pointer once the connection is
    // associated, and finish deletes it.
    void Associate(cAutoUpdate *connection) override { m_connection.reset(connection); }
    // Resetting the tenth to -1 makes "0 %" the first line of each package, and clearing `failure`
    // keeps an earlier package's failure from being blamed on this one.
    void Downloading(const QString &name, const QString &version) override
    {
        m_label = name + QLatin1Char(' ') + version;
        m_tenth = -1;
        failure.clear();
        print(stderr, QStringLiteral("kestrin: downloading %1\n").arg(m_label));
    }
    void ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes) override
    {
        // With no known total there is no percentage, so nothing is printed.
        if (totalBytes <= 0)
            return;
        // For example, 1,500,000 of 3,000,000 bytes gives 50; a received count above the total
        // still gives 100.
        const int percent = int(std::clamp(bytesReceived * 100 / totalBytes, qint64(0), qint64(100)));
        if (m_terminal) {
            constexpr int width = 40;
            // At 50 %, 20 of the 40 cells are '#' and 20 are blanks; the leading carriage return
            // draws over the previous bar.
            const int filled = percent * width / 100;
            print(stderr, QStringLiteral("\r[%1%2] %3 % of %4 MB")
                              .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char(' ')))
                              .arg(percent, 3)
                              .arg(double(totalBytes) / 1e6, 0, 'f', 1));
            m_barShown = true;
            return;
        }
        // Prints only on reaching a new tenth: a jump from 5 % to 47 % prints "40 %" once, and
        // later updates in the forties print nothing.
        if (percent / 10 > m_tenth) {
            m_tenth = percent / 10;
            print(stderr, QStringLiteral("kestrin: %1: %2 %\n").arg(m_label).arg(m_tenth * 10));
        }
    }
    // The bar ends first so that later messages start on a fresh line; fetch reads `failure` after
    // the wait.
    void TransferFailed(const QString &message) override
    {
        endBar();
        failure = message;
    }
    void Retrying(const RetryNotice &notice) override
    {
        endBar();
        print(stderr, QStringLiteral("kestrin: %1: trying again in %2 s (attempt %3 of %4)\n")
                          .arg(m_label)
                          .arg(notice.seconds)
                          .arg(notice.attempt)
                          .arg(notice.attempts));
    }
    void Resuming(qint64 at) override
    {
        endBar();
        print(stderr, QStringLiteral("kestrin: %1: resuming at byte %2\n").arg(m_label).arg(at));
    }
    void Installing() override { endBar(); }
    // An empty error text keeps any failure that TransferFailed already set.
    void UpdateComplete(const QString &errorText) override
    {
        endBar();
        if (!errorText.isEmpty())
            failure = errorText;
    }
    void Close() override { m_open = false; }
    void BringToFront() override {}

    // The signal handler uses this to disconnect the transfer in flight.
    cAutoUpdate *connection() const { return m_connection.get(); }
    // The download is over: the connection goes (a partial package it holds is kept for later).
    void finish()
    {
        // The destructor also calls this, so an unfinished bar still gets its line end.
        endBar();
        m_open = false;
        m_connection.reset();
    }

    QString failure; // why the last download failed, in the window's words; empty when it did not

private:
    // Writes a line end only after a bar has been drawn, so output to a file or pipe gets no blank
    // lines.
    void endBar()
    {
        if (m_barShown)
            print(stderr, QStringLiteral("\n"));
        m_barShown = false;
    }

    bool m_terminal;
    bool m_open = false;
    bool m_barShown = false;
    int m_tenth = -1;
    QString m_label;
    std::unique_ptr<cAutoUpdate> m_connection;
};

// InPlace means the package is there and its signature passed; Refused means the signature failed
// and the file is removed; Stopped means a signal came first.
enum class Fetch { InPlace, Failed, Refused, Stopped };

// Lower-case hex SHA-256 of the file's content, or an empty text when the file cannot be opened or
// read.
QString fileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// Holds references to state that runDownload owns; `waiting` points at the current inner event
// loop so the signal handler can quit it, and QPointer turns it null once that loop is gone.
struct Downloader {
    DownloadSeams &seams;
    const PackageValidator &validator;
    ConsoleProgress &progress;
    int &signalled;
    QPointer<QEventLoop> waiting;

    // Waits, answering signals, until `done` holds; false when a signal came first.
    template<typename Done>
    bool waitFor(Done done)
    {
        // Polls in short event loops of at most 100 ms, so transfer and signal events are handled
        // between checks.
        while (!done()) {
            if (signalled != 0)
                return false;
            QEventLoop loop;
            waiting = &loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // A signal that arrives during the last loop still counts as stopped, even when `done` now
        // holds.
        return signalled == 0;
    }

    // A refused package is deleted so that a later run does not find it in place and offer it
    // again.
    bool trusted(const QString &path) const
    {
        if (validator.validate(path))
            return true;
        QFile::remove(path);
        print(stderr, QStringLiteral("kestrin: the signature of %1 is not trusted; the package is removed\n").arg(path));
        return false;
    }

    Fetch fetch(const updateProduct &product, const QString &path)
    {
        // One run at a time per package: a second one waits, then finds the package in place.
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.setStaleLockTime(0); // a download may take hours; only a dead owner frees the lock
        // tryLock(0) does not wait; LockFailedError means another process holds the lock, while
        // any other error means the lock file cannot be made.
        if (!lock.tryLock(0)) {
            if (lock.error() != QLockFile::LockFailedError) {
                print(stderr, QStringLiteral("kestrin: cannot make the lock file %1.lock\n").arg(path));
                return Fetch::Failed;
            }
            print(stderr, QStringLiteral("kestrin: another download of %1 is under way; waiting for it\n").arg(path));
            // Waits until this run gets the lock or a different error shows up.
            if (!waitFor([&] { return lock.tryLock(0) || lock.error() != QLockFile::LockFailedError; }))
                return Fetch::Stopped;
            // Not holding the lock after the wait means a different error ended it.
            if (!lock.isLocked()) {
                print(stderr, QStringLiteral("kestrin: cannot make the lock file %1.lock\n").arg(path));
                return Fetch::Failed;
            }
        }

        // A package left by an earlier run counts when its bytes are the catalogue's.
        if (product.sha256.state == PackageDigest::State::Given && QFileInfo(path).isFile()
            && fileDigest(path) == product.sha256.hex()) {
            // A package whose digest matches still has its signature checked, and it is removed if
            // that check fails.
            print(stderr, QStringLiteral("kestrin: %1 is in place already\n").arg(path));
            return trusted(path) ? Fetch::InPlace : Fetch::Refused;
        }

        // `ended` is set by the connection's ended signal, and `refused` by its completion
        // callback, which runs the signature check.
        bool ended = false;
        bool refused = false;
        auto connection = std::make_unique<cAutoUpdate>(
            progress, [&](bool) { refused = !trusted(path); }, seams.download);
        connection->setPackage(product);
        QObject::connect(connection.get(), &cAutoUpdate::ended, connection.get(), [&] { ended = true; });
        cAutoUpdate *started = connection.get();
        started->Update(path);
        // Once Update has handed the connection to the progress object through Associate,
        // ownership moves there; otherwise the unique_ptr deletes it when fetch returns.
        if (started->isAssociated())
            (void)connection.release();
        const bool finished = waitFor([&] { return ended; });
        const QString failure = progress.failure;
        progress.finish();
        if (!finished)
            return Fetch::Stopped;
        // Refused is checked before failure because trusted has already removed the file and said
        // why.
        if (refused)
            return Fetch::Refused;
        // No failure text but no file either still counts as a failed download, reported with a
        // generic message.
        if (!failure.isEmpty() || !QFileInfo(path).isFile()) {
            print(stderr, QStringLiteral("kestrin: %1 %2: %3\n")
                              .arg(product.name, product.latestVersion,
                                  failure.isEmpty() ? QStringLiteral("the download failed") : failure));
            return Fetch::Failed;
        }
        return Fetch::InPlace;
    }
};

} // namespace

QString defaultPackagesFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache + QLatin1Char('/') + QLatin1String(BuildSettings::fallbackBundleId) + QStringLiteral("/Packages");
}

int runDownload(const CommandLine &commandLine, CatalogueSource &source, const Policy &policy, DownloadSeams seams)
{
    const SystemLogChannel log(BuildSettings::stageCode);
    HeadlessEvaluation evaluated;
    if (const int status = evaluateHeadless(commandLine, source, policy, evaluated); status != 0)
        return status;

    // "all" means every product only when it is the sole name; among other codes it is just a
    // product code.
    const bool all = commandLine.products == QStringList{QStringLiteral("all")};
    QList<ProductRef> offered;
    QStringList urls;
    QStringList withOffer;
    for (qsizetype i = 0; i < evaluated.rows.size(); ++i) {
        const ProductRef &product = evaluated.rows[i].product;
        if (!product || (!all && !commandLine.products.contains(product->productID)))
            continue;
        // The same decision as a quiet run's; an update to buy is no package to fetch.
        if (!evaluated.offered.offers.value(i).quietOffer() || routeFor(*product) != UpdateRoute::Download)
            continue;
        // The code is recorded even when its address was already taken, so a product that shares
        // another's package is not reported as having no offer.
        withOffer << product->productID;
        // Two products with the same update address fetch the package once, under the first of
        // them in the window's order.
        if (urls.contains(product->updateURL))
            continue;
        urls << product->updateURL;
        offered << product;
    }
    // Named products with no offer are reported, but that does not change the exit status.
    if (!all) {
        for (const QString &code : commandLine.products)
            if (!withOffer.contains(code))
                print(stderr, QStringLiteral("kestrin: %1: no update is offered\n").arg(code));
    }

    // A relative --to is resolved against the current directory.
    const QString folder = QDir::cleanPath(
        commandLine.downloadFolder.isEmpty() ? defaultPackagesFolder() : QDir(commandLine.downloadFolder).absolutePath());
    // The folder is made only when there is something to fetch.
    if (!offered.isEmpty() && !QDir().mkpath(folder)) {
        print(stderr, QStringLiteral("kestrin: cannot make the folder %1\n").arg(folder));
        return kDownloadFailed;
    }
    // The policy's package cache settings replace any that were passed in; a partials folder that
    // was passed in is kept.
    seams.download.packageCache = policy.packageCache();
    seams.download.packageCacheOnly = policy.packageCacheOnly();
    if (seams.download.partialsFolder.isEmpty())
        seams.download.partialsFolder = PartialDownloads::defaultFolder(QLatin1String(BuildSettings::fallbackBundleId));

    int signalled = 0;
    const ProcessRunner runner;
    const SignatureValidator systemValidator(runner);
    ConsoleProgress progress(::isatty(STDERR_FILENO) == 1);
    // A validator passed in seams is used in place of the system's.
    Downloader downloader{seams, seams.validator ? *seams.validator : systemValidator, progress, signalled, {}};
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &quitSignals, [&](int number) {
        signalled = number;
        if (cAutoUpdate *connection = progress.connection())
            connection->Disconnect();
        if (downloader.waiting)
            downloader.waiting->quit();
    });

    bool failed = false;
    bool refused = false;
    QJsonArray json;
    for (const ProductRef &product : std::as_const(offered)) {
        // A package address without a file name counts as failed, and the remaining packages are
        // still fetched.
        const std::optional<QString> name = packageFileName(product->updateURL);
        if (!name) {
            print(stderr, QStringLiteral("kestrin: no file name in the package address %1\n").arg(product->updateURL));
            failed = true;
            continue;
        }
        const QString path = folder + QLatin1Char('/') + *name;
        switch (downloader.fetch(*product, path)) {
        case Fetch::Stopped:
            // A signal ends the run at once, without fetching the remaining packages or printing
            // the JSON array.
            return 128 + signalled;
        case Fetch::Failed:
            failed = true;
            continue;
        case Fetch::Refused:
            refused = true;
            continue;
        case Fetch::InPlace:
            break;
        }
        // The catalogue's digest when it gives one; otherwise the digest is computed from the
        // downloaded file.
        const QString digest = product->sha256.state == PackageDigest::State::Given ? product->sha256.hex() : fileDigest(path);
        if (commandLine.json)
            json.append(QJsonObject{{QStringLiteral("productCode"), product->productID},
                {QStringLiteral("name"), product->name},
                {QStringLiteral("version"), product->latestVersion},
                {QStringLiteral("path"), path},
                {QStringLiteral("sha256"), digest}});
        else
            print(stdout, QStringLiteral("%1\t%2\t%3\n").arg(path, product->latestVersion, digest));
    }
    // The JSON array is printed once at the end, even when it is empty.
    if (commandLine.json)
        print(stdout, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented)));
    // A refused signature outranks a failed download: one of each gives 5.
    return refused ? kSignatureRefused : failed ? kDownloadFailed : 0;
}

} // namespace kestrin
