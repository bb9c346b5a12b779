#include "QuitSignals.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kestrin {

namespace {

// The pipe the handler writes to: read end, write end. Only the handler and this file touch it.
int g_pipe[2] = { -1, -1 };

// What each routed signal did before (SIGTERM, SIGINT, SIGHUP in that order), given back at the
// end; `taken`: whether this file put its handler there.
struct Saved {
    struct sigaction action { };
    bool taken = false;
};
Saved g_saved[3];

extern "C" void writeSignalToPipe(int number)
{
    // Async-signal-safe: one write, errno kept for the code the signal interrupted. A full pipe
    // drops the byte; the signals before it are being handled already.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool closeOnExecAndNonBlocking(int descriptor)
{
    return ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0
        && ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) == 0;
}

void closePipe()
{
    for (int &descriptor : g_pipe) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
}

} // namespace

QList<int> QuitSignals::routed()
{
    return { SIGTERM, SIGINT, SIGHUP };
}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    guarded("App.QuitSignals", [&] {
        if (g_pipe[0] >= 0)
            throw Error(EBUSY, QStringLiteral("the signals are routed already"));
        if (::pipe(g_pipe) != 0)
            throw Error(errno, QStringLiteral("no pipe for the signals: ") + QString::fromLocal8Bit(std::strerror(errno)));
        // Children (the package utility, the installer's opener) inherit neither end; the handler
        // never blocks on a full pipe.
        if (!closeOnExecAndNonBlocking(g_pipe[0]) || !closeOnExecAndNonBlocking(g_pipe[1])) {
            const int error = errno;
            closePipe();
            throw Error(error, QStringLiteral("the signals' pipe cannot be set up"));
        }
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::drain);

        struct sigaction action { };
        action.sa_handler = writeSignalToPipe;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND: the first signal of a kind comes here, the second gets the default action
        // and ends the process. SA_RESTART: a system call the signal interrupts goes on.
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        const QList<int> numbers = routed();
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            Saved &saved = g_saved[i];
            saved.taken = false;
            if (::sigaction(numbers[i], nullptr, &saved.action) != 0)
                continue;
            // A signal that arrived ignored (a run under nohup, or started by a program that wants
            // it so) stays ignored: whoever started us chose that.
            if (!(saved.action.sa_flags & SA_SIGINFO) && saved.action.sa_handler == SIG_IGN)
                continue;
            saved.taken = ::sigaction(numbers[i], &action, nullptr) == 0;
        }
    });
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // What they did before, not the default: the process may go on after the run.
    const QList<int> numbers = routed();
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (g_saved[i].taken)
            ::sigaction(numbers[i], &g_saved[i].action, nullptr);
        g_saved[i].taken = false;
    }
    delete m_notifier;
    m_notifier = nullptr;
    closePipe();
}

void QuitSignals::drain()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(g_pipe[0], bytes, sizeof bytes);
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i)
            emit received(int(bytes[i]));
    }
}

} // namespace kestrin
