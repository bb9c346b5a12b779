#include "PasswordPrompt.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace kestrin {

namespace {

// The terminal's settings while echo is off, so that an interrupt gives the user a terminal that
// shows what is typed again.
struct termios g_saved;
volatile sig_atomic_t g_echoOff = 0;

void restoreAndEnd(int signal)
{
    if (g_echoOff)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// One line of standard input, byte by byte so that nothing of the next line is taken with it.
std::optional<QByteArray> readLine()
{
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t count = ::read(STDIN_FILENO, &c, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || (count == 0 && line.isEmpty()))
            return std::nullopt;
        if (count == 0 || c == '\n')
            break;
        if (line.size() < StandardInputPasswordPrompt::maxLength)
            line += c;
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

StandardInputPasswordPrompt::StandardInputPasswordPrompt(FILE *err)
    : m_err(err)
{
}

std::optional<QByteArray> StandardInputPasswordPrompt::ask(const QString &question)
{
    if (!::isatty(STDIN_FILENO))
        return readLine();

    termios quiet {};
    const bool canHide = ::tcgetattr(STDIN_FILENO, &g_saved) == 0;
    void (*previousInterrupt)(int) = SIG_DFL;
    void (*previousTerminate)(int) = SIG_DFL;
    if (canHide) {
        quiet = g_saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        quiet.c_lflag |= ECHONL;
        previousInterrupt = std::signal(SIGINT, restoreAndEnd);
        previousTerminate = std::signal(SIGTERM, restoreAndEnd);
        g_echoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    // Only now the question: the flush above discards what was typed before it, and an answer
    // typed as soon as the question shows must not be part of that.
    std::fputs(question.toLocal8Bit().constData(), m_err);
    std::fflush(m_err);
    std::optional<QByteArray> password = readLine();
    if (g_echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
        g_echoOff = 0;
    }
    if (canHide) {
        std::signal(SIGINT, previousInterrupt);
        std::signal(SIGTERM, previousTerminate);
    }
    return password;
}

} // namespace kestrin
