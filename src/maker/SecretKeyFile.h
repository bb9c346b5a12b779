#pragma once

#include "CatalogueSignature.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrin {

// minisign's secret key file, so that a key made by either tool signs with the other:
//
//   untrusted comment: <anything>
//   <base64 of: "Ed", the key derivation "Sc" (scrypt) or two zero bytes (no password), the
//    checksum algorithm "B2", a 32-byte salt, the scrypt operations and memory limits (8 bytes each,
//    little-endian), then the key id (8), the Ed25519 secret key (64) and a BLAKE2b-256 checksum
//    of "Ed", id and secret key (32); these last 104 bytes are XORed with scrypt's output of the
//    password when there is one>
//
// The password's scrypt costs what minisign's does (its "sensitive" limits: 2^25 operations,
// 1 GiB of memory), so that guessing a password costs an attacker what it costs there.

inline constexpr quint64 kScryptOperations = 33554432;
inline constexpr quint64 kScryptMemory = quint64(1) << 30;

// The file taken apart; nothing decrypted yet.
struct SecretKeyFile {
    bool encrypted = false;
    QByteArray salt;
    quint64 operations = 0;
    quint64 memory = 0;
    QByteArray keyData; // 104 bytes: id, secret key, checksum (XORed when encrypted)
};

// Nothing, with the reason, when `text` is no minisign secret key file.
std::optional<SecretKeyFile> parseSecretKeyFile(const QByteArray &text, QString *problem);

// The key in `file`, decrypted with `password` when the file is encrypted. Nothing, with the
// reason, when the password is wrong (the checksum does not match), the key is damaged, or the
// file asks scrypt for more than a signing machine should give it.
std::optional<SigningKey> openSecretKey(const SecretKeyFile &file, const QByteArray &password, QString *problem);

// The file text of `key`: encrypted with `password` (scrypt with the limits above and a random
// salt), or unencrypted when there is none. Empty when the derivation fails (out of memory).
QByteArray secretKeyFileText(const SigningKey &key, const std::optional<QByteArray> &password);

} // namespace kestrin
