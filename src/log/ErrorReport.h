#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

namespace kestrin {

// The exception our own routines throw. `number` is what the error report shows between the
// parentheses: an errno value for file errors, the HTTP client's error code for network errors,
// and so on; 0 when there is no better number.
class Error : public std::runtime_error {
public:
    Error(int number, const QString &message);
    explicit Error(const QString &message) : Error(0, message) {}

    int number() const noexcept { return m_number; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_number;
};

// The error-report line: Where + " Error (" + number + "): " + message.
QString errorReport(const QString &where, qint64 number, const QString &message);

// Builds the report for the exception being handled and hands it to GlobalMod::DebugPrint.
// Only valid inside a catch block.
void reportCurrentException(const char *where) noexcept;

// The program's catch-all: run `body`; if it throws, report it under `where` and return
// `neutral`. Every routine names its place once, here, instead of copying a catch block.
template <typename R, typename Body>
R guarded(const char *where, R neutral, Body &&body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        reportCurrentException(where);
        return neutral;
    }
}

template <typename Body>
void guarded(const char *where, Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        reportCurrentException(where);
    }
}

} // namespace kestrin
