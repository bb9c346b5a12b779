/*
 * Reads and writes minisign's secret key file. parseSecretKeyFile only checks the layout and cuts
 * the decoded bytes into a SecretKeyFile, without decrypting anything. openSecretKey then undoes
 * the password's XOR, checks the checksum and checks that the key's halves belong together.
 * secretKeyFileText builds the same layout the other way round. A file written here therefore
 * parses and opens again with the same password.
 */
#include "SecretKeyFile.h"

#include <sodium.h>

namespace kestrin {

namespace {

constexpr qsizetype kSaltSize = crypto_pwhash_scryptsalsa208sha256_SALTBYTES;
constexpr qsizetype kChecksumSize = crypto_generichash_BYTES;
// 104 bytes with the header's sizes (8 + 64 + 32). With the 32-byte salt, kFileSize below comes to
// 2 + 2 + 2 + 32 + 8 + 8 + 104 = 158.
constexpr qsizetype kKeyDataSize = kKeyIdSize + kSecretKeySize + kChecksumSize;
// "Ed", the key derivation, "B2", salt, the two limits, the key data.
constexpr qsizetype kFileSize = 2 + 2 + 2 + kSaltSize + 8 + 8 + kKeyDataSize;
// A file may name its own scrypt costs; one that asks for more than this is refused rather than
// let loose on the signing machine's memory.
constexpr quint64 kMaxScryptMemory = quint64(4) << 30;
constexpr quint64 kMaxScryptOperations = quint64(1) << 34;

// Reads the 8 bytes at `at` with the least significant first; it runs from byte 7 down, so byte 0
// ends lowest. Example: 01 00 00 00 00 00 00 00 gives 1. The caller keeps `at + 8` within `bytes`,
// which the size check in parseSecretKeyFile ensures.
quint64 littleEndian(const QByteArray &bytes, qsizetype at)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The inverse of the reader above: always 8 bytes, lowest first.
QByteArray littleEndian(quint64 value)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

QByteArray checksum(const QByteArray &id, const QByteArray &secret)
{
    // Covers "Ed", the id and the secret but not the derivation bytes, so an encrypted and an
    // unencrypted file of one key carry the same checksum.
    const QByteArray covered = QByteArray("Ed") + id + secret;
    QByteArray sum(kChecksumSize, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(sum.data()), size_t(sum.size()),
        reinterpret_cast<const unsigned char *>(covered.constData()), size_t(covered.size()), nullptr, 0);
    return sum;
}

// XORs `data` with scrypt's stream of the password; false when scrypt cannot run.
bool applyPassword(QByteArray &data, const QByteArray &password, const QByteArray &salt, quint64 operations,
    quint64 memory)
{
    // The stream is as long as `data`, and XOR is its own inverse, so this one function both
    // encrypts and decrypts.
    QByteArray stream(data.size(), Qt::Uninitialized);
    if (crypto_pwhash_scryptsalsa208sha256(reinterpret_cast<unsigned char *>(stream.data()),
            static_cast<unsigned long long>(stream.size()), password.constData(), static_cast<unsigned long long>(password.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), operations, size_t(memory))
        != 0)
        return false;
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data.at(i) ^ stream.at(i));
    sodium_memzero(stream.data(), size_t(stream.size()));
    return true;
}

} // namespace

std::optional<SecretKeyFile> parseSecretKeyFile(const QByteArray &text, QString *problem)
{
    const auto refuse = [&](const QString &why) -> std::optional<SecretKeyFile> {
        *problem = why;
        return std::nullopt;
    };
    // A text of exactly the secret key's size without the comment line is taken for the old raw
    // format and refused with advice.
    if (text.size() == kSecretKeySize && !text.startsWith("untrusted comment: "))
        return refuse(QStringLiteral("a raw key of an earlier kestrin-catalogue, which no longer signs: make a new "
                                     "key pair with keygen and ship its public key"));
    // Only the second line is read; it is trimmed, so a "\r" before the line end does no harm.
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 2 || !lines.first().startsWith("untrusted comment: "))
        return refuse(QStringLiteral("no minisign secret key (its first line is no \"untrusted comment:\")"));
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        lines.at(1).trimmed(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Any character outside base64 fails the decode rather than being skipped.
    if (!decoded || decoded.decoded.size() != kFileSize)
        return refuse(QStringLiteral("no minisign secret key (its key line is not base64 of %1 bytes)").arg(kFileSize));
    const QByteArray &bytes = decoded.decoded;
    if (bytes.left(2) != "Ed" || bytes.mid(4, 2) != "B2")
        return refuse(QStringLiteral("a secret key of an algorithm other than minisign's Ed25519 with BLAKE2b"));
    const QByteArray derivation = bytes.mid(2, 2);
    if (derivation != "Sc" && derivation != QByteArray(2, '\0'))
        return refuse(QStringLiteral("a secret key encrypted in a way other than minisign's scrypt"));
    SecretKeyFile file;
    file.encrypted = derivation == "Sc";
    file.salt = bytes.mid(6, kSaltSize);
    // Offsets: salt 6–37, operations 38–45, memory 46–53, key data from 54.
    file.operations = littleEndian(bytes, 6 + kSaltSize);
    file.memory = littleEndian(bytes, 6 + kSaltSize + 8);
    file.keyData = bytes.mid(6 + kSaltSize + 16);
    return file;
}

std::optional<SigningKey> openSecretKey(const SecretKeyFile &file, const QByteArray &password, QString *problem)
{
    const auto refuse = [&](const QString &why) -> std::optional<SigningKey> {
        *problem = why;
        return std::nullopt;
    };
    // sodium_init returns 1 when already set up, so calling it on every open is harmless.
    if (sodium_init() < 0)
        return refuse(QStringLiteral("the signature library cannot be set up"));
    QByteArray data = file.keyData;
    if (file.encrypted) {
        // The limits are checked before scrypt runs, so an oversized file costs no memory.
        if (file.memory > kMaxScryptMemory || file.operations > kMaxScryptOperations)
            return refuse(QStringLiteral("its password asks scrypt for %1 MiB and %2 operations, more than this tool gives")
                              .arg(file.memory >> 20)
                              .arg(file.operations));
        if (!applyPassword(data, password, file.salt, file.operations, file.memory))
            return refuse(QStringLiteral("the key cannot be derived from the password (not enough memory?)"));
    }
    SigningKey key;
    key.id = data.left(kKeyIdSize);
    key.secret = data.mid(kKeyIdSize, kSecretKeySize);
    const QByteArray sum = data.mid(kKeyIdSize + kSecretKeySize);
    // The decrypted bytes are wiped once id and secret are copied out.
    sodium_memzero(data.data(), size_t(data.size()));
    // minisign -W leaves the checksum of a key without password empty (zero bytes); the check of the
    // key's two halves below still holds for it.
    const bool noChecksum = !file.encrypted && sum == QByteArray(kChecksumSize, '\0');
    // A wrong password yields a different XOR stream, so the checksum fails; without a password a
    // mismatch can only mean damage.
    if (!noChecksum
        && sodium_memcmp(sum.constData(), checksum(key.id, key.secret).constData(), size_t(kChecksumSize)) != 0)
        return refuse(file.encrypted ? QStringLiteral("wrong password for this key")
                                     : QStringLiteral("the key is damaged (its checksum does not match)"));
    const std::optional<PublicKey> publicKey = publicKeyOf(key.id, key.secret);
    if (!publicKey)
        return refuse(QStringLiteral("the key is damaged (its halves do not belong together)"));
    key.publicKey = publicKeyLine(*publicKey);
    return key;
}

QByteArray secretKeyFileText(const SigningKey &key, const std::optional<QByteArray> &password)
{
    if (sodium_init() < 0)
        return {};
    // Without a password, salt and both limits stay zero, the same values parseSecretKeyFile reads
    // back for an unencrypted file.
    QByteArray salt(kSaltSize, '\0');
    QByteArray operations = littleEndian(0);
    QByteArray memory = littleEndian(0);
    QByteArray data = key.id + key.secret + checksum(key.id, key.secret);
    if (password) {
        // A fresh salt on each write, so two files of one key and password differ.
        randombytes_buf(salt.data(), size_t(salt.size()));
        operations = littleEndian(kScryptOperations);
        memory = littleEndian(kScryptMemory);
        if (!applyPassword(data, *password, salt, kScryptOperations, kScryptMemory)) {
            sodium_memzero(data.data(), size_t(data.size()));
            return {};
        }
    }
    QByteArray bytes = QByteArray("Ed") + (password ? QByteArray("Sc") : QByteArray(2, '\0')) + "B2" + salt
        + operations + memory + data;
    sodium_memzero(data.data(), size_t(data.size()));
    // parseSecretKeyFile accepts any comment after the prefix, so these two texts are only for
    // people.
    QByteArray text = QByteArray("untrusted comment: ")
        + (password ? "minisign encrypted secret key" : "minisign secret key, not encrypted") + '\n'
        + bytes.toBase64() + '\n';
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return text;
}

} // namespace kestrin
