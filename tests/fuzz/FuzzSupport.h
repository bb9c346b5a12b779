#pragma once

// What the fuzz targets share: turning the fuzzer's bytes into the arguments a reader takes, and
// a check that stops the run with a readable reason when an invariant does not hold.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kestrin::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    // A deep copy: the fuzzer owns `data` and ASan should see reads past `size` as such.
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as text. Invalid UTF-8 becomes replacement characters, as in every place where the
// program turns outside bytes into text.
inline QString text(const QByteArray &input)
{
    return QString::fromUtf8(input);
}

// The first line (without its line feed) and everything after it. The targets that take several
// arguments read them line by line, so a seed is a plain text file anyone can write.
struct FirstLine {
    QByteArray line;
    QByteArray rest;
};

inline FirstLine splitFirstLine(const QByteArray &input)
{
    const qsizetype end = input.indexOf('\n');
    if (end < 0)
        return {input, {}};
    return {input.left(end), input.mid(end + 1)};
}

[[noreturn]] inline void invariantFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant does not hold: %s\n", file, line, condition);
    std::abort(); // libFuzzer saves the input as a crash
}

} // namespace kestrin::fuzz

#define FUZZ_CHECK(condition)                                                                             \
    do {                                                                                                  \
        if (!(condition))                                                                                 \
            ::kestrin::fuzz::invariantFailed(#condition, __FILE__, __LINE__);                             \
    } while (false)
