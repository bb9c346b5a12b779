#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrin {

// The detached signature of a catalogue: the base64 text of a 64-byte Ed25519 signature over the
// exact bytes of the catalogue, served at the catalogue's address + ".sig". A build that names
// public keys accepts only a catalogue that one of them has signed; a build without keys checks
// nothing. Several keys let the maker move to a new key without a day on which every copy in the
// field must change at once.

// The most a signature file may hold: a signature is 88 characters of base64, and a bound keeps a
// hostile answer from costing anything.
inline constexpr qsizetype kMaxSignatureSize = 1024;
inline constexpr qsizetype kSignatureSize = 64;
inline constexpr qsizetype kPublicKeySize = 32;
inline constexpr qsizetype kSecretKeySize = 64;

// The keys of a setting of base64 texts separated by ";": blanks around each are passed over and
// empty pieces skipped, so "" names no key.
QStringList publicKeysFromSetting(const QString &setting);

// The 32 bytes of a base64 public key; empty when it is not one.
QByteArray decodePublicKey(const QString &base64);

struct SignatureCheck {
    bool valid = false;
    QString reason; // why not, for the report; empty when valid
};

// Whether `signatureText` (the content of the ".sig" file, white space around the base64 allowed)
// is a signature of `catalogue` by one of `publicKeys` (base64 texts). A key that does not decode
// verifies nothing. Plain function of its inputs.
SignatureCheck verifyCatalogueSignature(
    const QByteArray &catalogue, const QByteArray &signatureText, const QStringList &publicKeys);

// A new Ed25519 key pair for the maker's tool: the 64-byte secret key as libsodium keeps it (seed,
// then public key) and the public key in base64, as the build setting takes it.
struct SigningKey {
    QByteArray secret;
    QString publicKey;
};
SigningKey newSigningKey();

// The base64 public key of a 64-byte secret key; empty when `secret` is no such key (wrong size,
// or its two halves do not belong together).
QString publicKeyOf(const QByteArray &secret);

// The base64 signature file text (with a final line feed) of `catalogue` under a 64-byte Ed25519
// secret key, for the maker's tool. Empty when the key is not 64 bytes.
QByteArray signCatalogue(const QByteArray &catalogue, const QByteArray &secretKey);

} // namespace kestrin
