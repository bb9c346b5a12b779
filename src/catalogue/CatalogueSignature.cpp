/*
 * Reads, writes and checks minisign-format detached signatures of a catalogue, with libsodium
 * doing the cryptography. verifyCatalogueSignature drives the check: parseSignatureFile takes the
 * text apart, the legacy "Ed" form is refused, the one trusted key whose id the file names is
 * found among the parsed public keys, then the signature is verified over the catalogue's
 * BLAKE2b-512 digest and the global signature over the signature plus trusted comment.
 * signCatalogue writes the same layout that parseSignatureFile reads, and newSigningKey and
 * publicKeyOf produce the keys it uses. The only shared state is the one-time libsodium setup
 * behind sodiumReady, which each path checks before its first libsodium call.
 */
#include "CatalogueSignature.h"

#include <sodium.h>

#include <algorithm>

namespace kestrin {

namespace {

constexpr char kUntrustedPrefix[] = "untrusted comment: ";
// sizeof counts the terminating NUL, which is why the trusted comment is taken from sizeof
// kTrustedPrefix - 1 onwards.
constexpr char kTrustedPrefix[] = "trusted comment: ";
// Both a public key and a signature block start with these two algorithm bytes and then the key
// id, so a key decodes to 2 + 8 + 32 = 42 bytes and a signature to 2 + 8 + 64 = 74.
constexpr qsizetype kAlgorithmSize = 2;

// The result sits in a function-local static, so a failed sodium_init is not tried again; later
// calls return the same false.
bool sodiumReady()
{
    // Safe to call again and from any thread; it only sets the library up once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// libsodium takes unsigned char pointers; these overloads reinterpret the array's own storage
// without copying it.
const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

unsigned char *bytes(QByteArray &array)
{
    return reinterpret_cast<unsigned char *>(array.data());
}

// Base64 as the tools write it: one block of the standard alphabet with its padding; anything else
// (another alphabet, characters in between) is no base64.
std::optional<QByteArray> strictBase64(const QByteArray &text)
{
    QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without error, and the length check also refuses text whose length is not
    // a multiple of four, such as a three-character "RWQ".
    if (!decoded || text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    // One trailing CR is dropped from each piece, so CRLF files read like LF ones; text ending in
    // a newline yields a final empty line.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// What the algorithm bytes say, as a maker would read them.
QString algorithmText(const QByteArray &algorithm)
{
    // Space and control bytes count as unprintable, so the bytes 0x00 0xFF are shown as 0x00ff,
    // while "Ab" is shown quoted.
    const bool printable = std::all_of(algorithm.begin(), algorithm.end(), [](char c) { return c > 32 && c < 127; });
    return printable ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(algorithm))
                     : QStringLiteral("0x%1").arg(QString::fromLatin1(algorithm.toHex()));
}

bool verifies(const QByteArray &signature, const QByteArray &message, const QByteArray &publicKey)
{
    // Returns true only when libsodium reports 0; the callers have already checked the signature
    // at 64 bytes and the key at 32.
    return crypto_sign_verify_detached(bytes(signature), bytes(message), size_t(message.size()), bytes(publicKey)) == 0;
}

QByteArray blake2b512(const QByteArray &message)
{
    // crypto_generichash_BYTES_MAX is 64 bytes, and with no key (nullptr, 0) this is the plain
    // BLAKE2b-512 that "ED" signatures cover.
    QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash(bytes(digest), size_t(digest.size()), bytes(message), size_t(message.size()), nullptr, 0);
    return digest;
}

} // namespace

QString keyIdText(const QByteArray &id)
{
    // The id's bytes are reversed to read them as a little-endian number: the bytes 81 70 6F 5E 4D
    // 3C 2B 1A give "1A2B3C4D5E6F7081".
    QByteArray reversed = id;
    std::reverse(reversed.begin(), reversed.end());
    // minisign prints the number without leading zeros ("%" PRIX64): one key in sixteen has one.
    QByteArray digits = reversed.toHex().toUpper();
    // At least one digit is kept, so an all-zero id prints as "0", not as an empty string.
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    return QString::fromLatin1(digits);
}

QStringList publicKeysFromSetting(const QString &setting)
{
    QStringList keys;
    for (const QString &piece : setting.split(QLatin1Char(';'))) {
        const QString key = piece.trimmed();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

std::optional<PublicKey> parsePublicKey(const QString &text, QString *problem)
{
    const auto refuse = [&](const QString &why) -> std::optional<PublicKey> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // The whole ".pub" file, or only its key line.
    QByteArray line = text.trimmed().toLatin1();
    // A whole ".pub" file starts with the untrusted comment; its key is the second line, and a
    // file with only one line leaves nothing, which then fails as not base64.
    if (line.startsWith(kUntrustedPrefix)) {
        const QList<QByteArray> lines = linesOf(line);
        line = lines.size() >= 2 ? lines.at(1).trimmed() : QByteArray();
    }
    const std::optional<QByteArray> decoded = strictBase64(line);
    if (!decoded)
        return refuse(QStringLiteral("not base64"));
    if (decoded->size() != kAlgorithmSize + kKeyIdSize + kPublicKeySize)
        return refuse(QStringLiteral("%1 bytes, not the %2 of a minisign public key")
                          .arg(decoded->size())
                          .arg(kAlgorithmSize + kKeyIdSize + kPublicKeySize));
    // Public keys carry only "Ed", whichever of the two forms the signatures use.
    if (!decoded->startsWith("Ed"))
        return refuse(QStringLiteral("the algorithm %1 is not minisign's \"Ed\"").arg(algorithmText(decoded->left(2))));
    PublicKey key { decoded->mid(kAlgorithmSize, kKeyIdSize), decoded->mid(kAlgorithmSize + kKeyIdSize) };
    if (!sodiumReady())
        return refuse(QStringLiteral("the signature library cannot be set up"));
    // libsodium returns 1 only for a canonically encoded point that is not of small order;
    // anything else is refused.
    if (crypto_core_ed25519_is_valid_point(bytes(key.key)) != 1)
        return refuse(QStringLiteral("not a valid Ed25519 public key (a point of small order or not in canonical form)"));
    return key;
}

QString publicKeyLine(const PublicKey &key)
{
    // This is the inverse of parsePublicKey: the 42 bytes "Ed", id and key, as one unwrapped
    // base64 line.
    return QString::fromLatin1((QByteArray("Ed") + key.id + key.key).toBase64());
}

QByteArray publicKeyFile(const PublicKey &key)
{
    return kUntrustedPrefix + QByteArray("minisign public key ") + keyIdText(key.id).toLatin1() + '\n'
        + publicKeyLine(key).toLatin1() + '\n';
}

std::optional<SignatureFile> parseSignatureFile(const QByteArray &text, QString *problem)
{
    const auto refuse = [&](const QString &why) -> std::optional<SignatureFile> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // The size is checked before any splitting, so an oversized answer costs nothing more.
    if (text.size() > kMaxSignatureSize)
        return refuse(QStringLiteral("it is larger than %1 bytes").arg(kMaxSignatureSize));
    if (text.trimmed().isEmpty())
        return refuse(QStringLiteral("it is empty"));
    const QList<QByteArray> lines = linesOf(text);
    // The empty check above leaves at least one line, so first() always has something to read.
    if (!lines.first().startsWith(kUntrustedPrefix))
        return refuse(QStringLiteral("it is no minisign signature (its first line is no \"untrusted comment:\")"));

    // The signature's base64 runs up to the trusted comment, the global signature's from there to
    // the end; either may be wrapped over several lines.
    QByteArray signatureBase64;
    QByteArray globalBase64;
    std::optional<QByteArray> trustedComment;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        // Only the first "trusted comment:" line switches the collection over; any later one is
        // taken as base64 and then fails the strict decode.
        if (!trustedComment && line.startsWith(kTrustedPrefix))
            trustedComment = line.mid(qsizetype(sizeof kTrustedPrefix) - 1);
        else
            (trustedComment ? globalBase64 : signatureBase64) += line.trimmed();
    }
    if (signatureBase64.isEmpty())
        return refuse(QStringLiteral("it is cut short: no signature after the untrusted comment"));
    const std::optional<QByteArray> signature = strictBase64(signatureBase64);
    if (!signature)
        return refuse(QStringLiteral("its signature line is not base64"));
    if (signature->size() != kAlgorithmSize + kKeyIdSize + kSignatureSize)
        return refuse(QStringLiteral("its signature is %1 bytes, not %2")
                          .arg(signature->size())
                          .arg(kAlgorithmSize + kKeyIdSize + kSignatureSize));
    const QByteArray algorithm = signature->left(kAlgorithmSize);
    // The legacy "Ed" form is still taken apart here and refused in verifyCatalogueSignature, so
    // that refusal can name the key.
    if (algorithm != "ED" && algorithm != "Ed")
        return refuse(QStringLiteral("it uses the algorithm %1, not \"ED\" or \"Ed\"").arg(algorithmText(algorithm)));
    if (!trustedComment)
        return refuse(QStringLiteral("it is cut short: no trusted comment"));
    if (globalBase64.isEmpty())
        return refuse(QStringLiteral("it is cut short: no global signature after the trusted comment"));
    const std::optional<QByteArray> global = strictBase64(globalBase64);
    if (!global)
        return refuse(QStringLiteral("its global signature is not base64"));
    if (global->size() != kSignatureSize)
        return refuse(QStringLiteral("its global signature is %1 bytes, not %2").arg(global->size()).arg(kSignatureSize));

    SignatureFile file;
    file.algorithm = algorithm == "ED" ? SignatureAlgorithm::Hashed : SignatureAlgorithm::Legacy;
    file.keyId = signature->mid(kAlgorithmSize, kKeyIdSize);
    file.signature = signature->mid(kAlgorithmSize + kKeyIdSize);
    file.trustedComment = *trustedComment;
    file.globalSignature = *global;
    return file;
}

SignatureCheck verifyCatalogueSignature(
    const QByteArray &catalogue, const QByteArray &signatureText, const QStringList &publicKeys)
{
    SignatureCheck check;
    QString problem;
    const std::optional<SignatureFile> file = parseSignatureFile(signatureText, &problem);
    if (!file) {
        check.reason = QStringLiteral("The catalogue's signature cannot be used: %1").arg(problem);
        return check;
    }
    // The key id is set before any refusal, so a caller can say which key a refused signature
    // names.
    check.keyId = file->keyId;
    // Neither signature covers the two algorithm bytes: a published "ED" signature, read as
    // "Ed", also vouches for the 64-byte BLAKE2b digest of its catalogue served as a catalogue.
    if (file->algorithm == SignatureAlgorithm::Legacy) {
        check.reason = QStringLiteral("The catalogue's signature by key %1 is in minisign's legacy form \"Ed\" "
                                      "(minisign -l), which is refused: sign the catalogue without -l")
                           .arg(keyIdText(file->keyId));
        return check;
    }
    std::optional<PublicKey> key;
    QStringList trusted;
    // Key lines that do not parse are skipped silently; the trusted list names only the ids of the
    // readable ones.
    for (const QString &line : publicKeys) {
        const std::optional<PublicKey> candidate = parsePublicKey(line);
        if (!candidate)
            continue;
        trusted << keyIdText(candidate->id);
        // When two trusted keys share an id, the last one in the list is used.
        if (candidate->id == file->keyId)
            key = candidate;
    }
    if (!key) {
        check.reason = QStringLiteral("The catalogue is signed by key %1, which this build does not trust (it trusts %2)")
                           .arg(keyIdText(file->keyId),
                               trusted.isEmpty() ? QStringLiteral("no key") : trusted.join(QStringLiteral(", ")));
        return check;
    }
    if (!sodiumReady()) {
        check.reason = QStringLiteral("The signature library cannot be set up");
        return check;
    }
    const QByteArray message = file->algorithm == SignatureAlgorithm::Hashed ? blake2b512(catalogue) : catalogue;
    // Only this failure sets mismatch; a bad global signature below leaves it false.
    if (!verifies(file->signature, message, key->key)) {
        check.mismatch = true;
        check.reason = QStringLiteral("The catalogue's signature by key %1 was not made over this catalogue: it was "
                                      "changed after signing, or the signature belongs to another file")
                           .arg(keyIdText(key->id));
        return check;
    }
    // The global signature covers the 64 signature bytes followed directly by the trusted comment
    // bytes, with no separator, the same bytes signCatalogue signs.
    if (!verifies(file->globalSignature, file->signature + file->trustedComment, key->key)) {
        check.reason = QStringLiteral("The trusted comment of the catalogue's signature by key %1 does not hold: it was "
                                      "changed after signing")
                           .arg(keyIdText(key->id));
        return check;
    }
    check.valid = true;
    check.trustedComment = file->trustedComment;
    return check;
}

SigningKey::SigningKey(QByteArray keyId, QByteArray secretKey, QString publicKeyText)
    : id(std::move(keyId))
    , secret(std::move(secretKey))
    , publicKey(std::move(publicKeyText))
{
}

SigningKey::~SigningKey()
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
}

SigningKey newSigningKey()
{
    if (!sodiumReady())
        return {};
    // The id is random and not derived from the key, so two keys can be told apart only by the ids
    // they are given.
    QByteArray id(kKeyIdSize, Qt::Uninitialized);
    randombytes_buf(id.data(), size_t(id.size()));
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secret(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(bytes(publicKey), bytes(secret));
    // libsodium's secret key is the seed followed by the public key, and the public key is also
    // returned as its base64 line.
    return { id, secret, publicKeyLine({ id, publicKey }) };
}

std::optional<PublicKey> publicKeyOf(const QByteArray &id, const QByteArray &secret)
{
    if (id.size() != kKeyIdSize || secret.size() != crypto_sign_SECRETKEYBYTES || !sodiumReady())
        return std::nullopt;
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray again(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    // The seed keypair step reads the first 32 bytes of secret as the seed and rebuilds the whole
    // 64-byte secret; the constant-time compare confirms that the second half really is that
    // seed's public key.
    crypto_sign_seed_keypair(bytes(publicKey), bytes(again), bytes(secret));
    const bool consistent = sodium_memcmp(again.constData(), secret.constData(), size_t(secret.size())) == 0;
    sodium_memzero(again.data(), size_t(again.size()));
    if (!consistent)
        return std::nullopt;
    return PublicKey { id, publicKey };
}

QByteArray signCatalogue(const QByteArray &catalogue, const SigningKey &key, const QByteArray &trustedComment,
    const QByteArray &untrustedComment)
{
    // Each comment becomes a line of the file, so a line break would shift the trusted comment and
    // the global signature out of the places parseSignatureFile reads them from.
    const auto oneLine = [](const QByteArray &comment) { return !comment.contains('\n') && !comment.contains('\r'); };
    if (key.id.size() != kKeyIdSize || key.secret.size() != crypto_sign_SECRETKEYBYTES || !oneLine(trustedComment)
        || !oneLine(untrustedComment) || !sodiumReady())
        return {};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    // Signing the digest, not the catalogue, is the "ED" form, the only one
    // verifyCatalogueSignature accepts.
    const QByteArray digest = blake2b512(catalogue);
    crypto_sign_detached(bytes(signature), nullptr, bytes(digest), size_t(digest.size()), bytes(key.secret));
    QByteArray global(crypto_sign_BYTES, Qt::Uninitialized);
    const QByteArray covered = signature + trustedComment;
    crypto_sign_detached(bytes(global), nullptr, bytes(covered), size_t(covered.size()), bytes(key.secret));
    // Each base64 block is written on a single unwrapped line, in the order the header above
    // describes.
    return kUntrustedPrefix + untrustedComment + '\n' + (QByteArray("ED") + key.id + signature).toBase64() + '\n'
        + kTrustedPrefix + trustedComment + '\n' + global.toBase64() + '\n';
}

} // namespace kestrin
