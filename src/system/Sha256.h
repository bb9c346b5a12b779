#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace kestrin {

// The SHA-256 digest of a stream of bytes, fed piece by piece as the bytes go by, so nothing has to
// be read twice. The system's accelerated implementation stands behind it (OpenSSL on Linux,
// CommonCrypto on Apple), which uses the processor's SHA instructions where it has them: a package
// digest must not slow a download down.
class Sha256 {
public:
    static constexpr qsizetype size = 32;

    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(const char *data, qsizetype length);
    void add(QByteArrayView bytes) { add(bytes.data(), bytes.size()); }
    // The digest of everything added (32 bytes); the object then starts afresh.
    QByteArray finish();

    // The digest of `bytes` in one go.
    static QByteArray of(QByteArrayView bytes);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The digest of the file at `path`, read once in large pieces, and in `length` the number of bytes
// read. Nothing, with the reason in `error`, when it cannot be read or is anything but a regular
// file (a FIFO or a device would hold the reader, or never end).
std::optional<QByteArray> sha256OfFile(const QString &path, QString *error = nullptr, qint64 *length = nullptr);

} // namespace kestrin
