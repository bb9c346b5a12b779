#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// The detached signature of a catalogue, in minisign's format, so that a maker can sign and check
// with minisign itself as well as with kestrin-catalogue. It is served at the catalogue's address +
// ".minisig":
//
//   untrusted comment: <anything>
//   <base64 of the algorithm ("ED" or "Ed"), the 8-byte key id and the 64-byte Ed25519 signature>
//   trusted comment: <text, covered by the global signature>
//   <base64 of the 64-byte global signature over the signature and the trusted comment>
//
// "ED" (what minisign writes by default) signs the BLAKE2b-512 of the catalogue, "Ed" (its legacy
// form) the catalogue itself. Only "ED" is accepted: the algorithm bytes are covered by neither
// signature, so an "ED" signature read as "Ed" would vouch for the catalogue's 64-byte digest
// served in its place. The key id names the key that signed, so a build that trusts several
// keys (a maker moving to a new one) checks each signature against the one key it names, and a
// refusal says which key that was. libsodium does all the cryptography.

// The most a signature file may hold: minisign's are about 300 bytes, and a bound keeps a hostile
// answer from costing anything.
inline constexpr qsizetype kMaxSignatureSize = 1024;
inline constexpr qsizetype kKeyIdSize = 8;
inline constexpr qsizetype kPublicKeySize = 32;
inline constexpr qsizetype kSecretKeySize = 64;
inline constexpr qsizetype kSignatureSize = 64;

// A minisign public key: what the base64 line of a ".pub" file holds after the algorithm "Ed".
struct PublicKey {
    QByteArray id;  // kKeyIdSize bytes, as in the files
    QByteArray key; // kPublicKeySize bytes of Ed25519 public key
};

// A key id as minisign shows it ("1A2B3C4D5E6F7081": the 8 bytes read as a little-endian number,
// in upper-case hexadecimal without leading zeros), so that what a maker sees in a ".pub" file and
// in our messages match.
QString keyIdText(const QByteArray &id);

// The keys of a setting of base64 lines separated by ";": blanks around each are passed over and
// empty pieces skipped, so "" and ";" name no key.
QStringList publicKeysFromSetting(const QString &setting);

// The key in `text`: the base64 line of a minisign ".pub" file ("RWT..."), or the whole file (an
// "untrusted comment: " line, then that line). Nothing, with the reason in `problem`, when it is not
// base64 of 42 bytes, names another algorithm than "Ed", or is no usable Ed25519 point (all zero,
// small order, not canonical: anyone could forge signatures for such a key).
std::optional<PublicKey> parsePublicKey(const QString &text, QString *problem = nullptr);

// The base64 line of a public key, and the ".pub" file minisign writes for it.
QString publicKeyLine(const PublicKey &key);
QByteArray publicKeyFile(const PublicKey &key);

enum class SignatureAlgorithm {
    Hashed, // "ED": over the BLAKE2b-512 of the file
    Legacy, // "Ed": over the file itself
};

// A signature file taken apart; nothing in it is checked yet.
struct SignatureFile {
    SignatureAlgorithm algorithm = SignatureAlgorithm::Hashed;
    QByteArray keyId;           // kKeyIdSize bytes
    QByteArray signature;       // kSignatureSize bytes
    QByteArray trustedComment;  // the bytes after "trusted comment: ", without the line end
    QByteArray globalSignature; // kSignatureSize bytes
};

// Takes a signature file apart. Line ends may be LF or CRLF, and each base64 block may be wrapped
// over several lines (as a mail or a base64 tool wraps it at 76 columns). Nothing, with the reason
// in `problem`, when the file is larger than kMaxSignatureSize, is not in this format or is cut
// short.
std::optional<SignatureFile> parseSignatureFile(const QByteArray &text, QString *problem = nullptr);

struct SignatureCheck {
    bool valid = false;
    QString reason;            // why not, in words a maker can act on; empty when valid
    QByteArray keyId;          // the id the signature names, once the file could be read
    QByteArray trustedComment; // what the global signature vouches for; only when valid
    // A signature file that reads and names a trusted key, but whose signature does not hold over
    // these bytes: this catalogue and this signature are not one pair.
    bool mismatch = false;
};

// Whether `signatureText` (a minisign signature file, "ED") is a signature of `catalogue`, and of
// its trusted comment, by the one of `publicKeys` (base64 lines) whose id it names. A key that does not
// read verifies nothing. Plain function of its inputs.
SignatureCheck verifyCatalogueSignature(
    const QByteArray &catalogue, const QByteArray &signatureText, const QStringList &publicKeys);

// A key pair: the id, the 64-byte Ed25519 secret key as libsodium keeps it (seed, then public
// key), and the public key's base64 line. The secret bytes are wiped when the object goes.
struct SigningKey {
    QByteArray id;
    QByteArray secret;
    QString publicKey;

    SigningKey() = default;
    SigningKey(QByteArray keyId, QByteArray secretKey, QString publicKeyText);
    SigningKey(const SigningKey &) = default;
    SigningKey &operator=(const SigningKey &) = default;
    ~SigningKey();
};

// A new key pair with a random id, as minisign makes one.
SigningKey newSigningKey();

// The public key of a 64-byte secret key and an id; nothing when `secret` is no such key (wrong
// size, or its two halves do not belong together).
std::optional<PublicKey> publicKeyOf(const QByteArray &id, const QByteArray &secret);

// The signature file of `catalogue` ("ED") with the given trusted comment (one line: no line
// break) and untrusted comment. Empty when the key or a comment cannot be used.
QByteArray signCatalogue(const QByteArray &catalogue, const SigningKey &key, const QByteArray &trustedComment,
    const QByteArray &untrustedComment = "signature from kestrin-catalogue secret key");

} // namespace kestrin
