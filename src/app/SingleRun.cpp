#include "SingleRun.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

// What a later run says, one line each way.
constexpr char kWantsWindow[] = "window\n";
constexpr char kQuiet[] = "quiet\n";
constexpr char kAnswer[] = "ok\n";

// A lock file holds a process id, a program and a host name, and two machine identifiers.
constexpr off_t kMaxLockSize = 4096;

void report(int number, const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.SingleRun"), number, message));
}

QString lockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::NoError:
        return QStringLiteral("no error");
    case QLockFile::LockFailedError:
        return QStringLiteral("held by another process");
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create it");
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("cannot be created");
}

} // namespace

SingleRunPlace singleRunPlace(const QString &runFolder, const QString &appID)
{
    if (runFolder.isEmpty())
        return {};
    const QDir root(QDir::cleanPath(QDir(runFolder).absolutePath()));
    return { root.filePath(appID + QStringLiteral(".lock")), root.filePath(appID + QStringLiteral(".socket")) };
}

SingleRun::SingleRun(SingleRunPlace place, QObject *parent)
    : QObject(parent)
    , m_place(std::move(place))
    , m_lock(m_place.lockFile)
{
    // Stale only when its process is gone; Qt's default would also take a lock older than 30
    // seconds from a run that is still going.
    m_lock.setStaleLockTime(std::chrono::milliseconds::zero());
}

SingleRun::~SingleRun()
{
    release();
}

SingleRun::Claim SingleRun::claim(bool wantsWindow, std::chrono::milliseconds patience)
{
    return guarded("App.SingleRun", Claim::Unguarded, [&] {
        if (m_place.lockFile.isEmpty())
            return Claim::Unguarded;
        // QLockFile reads a lock it finds line by line, following a link: a FIFO in its place
        // would hold the start at open() for ever, a link to /dev/zero or a huge file without a
        // line feed would be read into memory without end. The run folder is this user's alone, but
        // the user's own earlier mistakes stay possible, so only a small regular file of ours is read.
        struct stat found { };
        if (::lstat(QFile::encodeName(m_place.lockFile).constData(), &found) == 0
            && (!S_ISREG(found.st_mode) || found.st_uid != ::geteuid() || found.st_size > kMaxLockSize)) {
            report(0, m_place.lockFile + QStringLiteral(" is no lock file of this user"));
            return Claim::Unguarded;
        }
        if (m_lock.tryLock(std::chrono::milliseconds::zero())) {
            listen();
            return Claim::First;
        }
        const QLockFile::LockError error = m_lock.error();
        if (error != QLockFile::LockFailedError) {
            report(0, m_place.lockFile + QStringLiteral(": ") + lockErrorText(error));
            return Claim::Unguarded;
        }
        if (tell(wantsWindow, patience))
            return Claim::Second;
        // No answer: the run is ending (its event loop has stopped, the lock goes in a moment) or
        // is busy in a long check (it reads the request when it is done).
        if (m_lock.tryLock(patience)) {
            listen();
            return Claim::First;
        }
        return Claim::Second;
    });
}

void SingleRun::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock.isLocked())
        m_lock.unlock();
}

void SingleRun::answerWaiting(std::chrono::milliseconds bound)
{
    if (!m_server)
        return;
    const QDeadlineTimer deadline(bound);
    // Calls still waiting in the socket's queue, one at a time; answer() takes each one.
    for (int call = 0; call < 16; ++call) {
        const qsizetype before = m_server->findChildren<QLocalSocket *>().size();
        m_server->waitForNewConnection(0);
        if (m_server->findChildren<QLocalSocket *>().size() == before)
            break;
    }
    for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>()) {
        // What it says arrives right behind the call; its readyRead answers it.
        while (socket->state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
            if (!socket->waitForReadyRead(int(deadline.remainingTime())))
                break;
    }
}

void SingleRun::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a run that was killed: this run holds the lock, so no run uses it.
    QLocalServer::removeServer(m_place.serverName);
    connect(m_server, &QLocalServer::newConnection, this, &SingleRun::answer);
    // Without the socket, later runs still find the lock and end; they only cannot call us.
    if (!m_server->listen(m_place.serverName))
        report(0, m_place.serverName + QStringLiteral(": ") + m_server->errorString());
}

void SingleRun::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine(64);
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
            if (request == kWantsWindow)
                emit windowWanted();
        });
    }
}

bool SingleRun::tell(bool wantsWindow, std::chrono::milliseconds patience) const
{
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    socket.connectToServer(m_place.serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(wantsWindow ? kWantsWindow : kQuiet);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == kAnswer;
}

} // namespace kestrin
