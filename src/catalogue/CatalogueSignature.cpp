#include "CatalogueSignature.h"

#include <sodium.h>

#include <optional>

namespace kestrin {

namespace {

bool sodiumReady()
{
    // Safe to call again and from any thread; it only sets the library up once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

// Base64 as the tools write it: one block of the standard alphabet with its padding; anything else
// (another alphabet, characters in between) is no base64.
std::optional<QByteArray> strictBase64(const QByteArray &text)
{
    QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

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

QByteArray decodePublicKey(const QString &base64)
{
    const std::optional<QByteArray> key = strictBase64(base64.trimmed().toLatin1());
    return key && key->size() == kPublicKeySize ? *key : QByteArray();
}

SignatureCheck verifyCatalogueSignature(
    const QByteArray &catalogue, const QByteArray &signatureText, const QStringList &publicKeys)
{
    const auto refused = [](const QString &reason) { return SignatureCheck { false, reason }; };
    if (signatureText.size() > kMaxSignatureSize)
        return refused(QStringLiteral("The catalogue's signature is larger than %1 bytes").arg(kMaxSignatureSize));
    const QByteArray text = signatureText.trimmed();
    if (text.isEmpty())
        return refused(QStringLiteral("The catalogue's signature is empty"));
    const std::optional<QByteArray> signature = strictBase64(text);
    if (!signature)
        return refused(QStringLiteral("The catalogue's signature is not base64"));
    if (signature->size() != kSignatureSize)
        return refused(QStringLiteral("The catalogue's signature is %1 bytes long, not %2")
                           .arg(signature->size())
                           .arg(kSignatureSize));
    if (!sodiumReady())
        return refused(QStringLiteral("The signature library cannot be set up"));
    for (const QString &base64 : publicKeys) {
        const QByteArray key = decodePublicKey(base64);
        if (key.isEmpty())
            continue;
        if (crypto_sign_verify_detached(bytes(*signature), bytes(catalogue), size_t(catalogue.size()), bytes(key))
            == 0)
            return { true, {} };
    }
    return refused(QStringLiteral("The catalogue's signature was not made over this catalogue by a trusted key"));
}

SigningKey newSigningKey()
{
    if (!sodiumReady())
        return {};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secret(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
        reinterpret_cast<unsigned char *>(secret.data()));
    return { secret, QString::fromLatin1(publicKey.toBase64()) };
}

QString publicKeyOf(const QByteArray &secret)
{
    if (secret.size() != crypto_sign_SECRETKEYBYTES || !sodiumReady())
        return {};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray again(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
        reinterpret_cast<unsigned char *>(again.data()), bytes(secret));
    const bool consistent = sodium_memcmp(again.constData(), secret.constData(), size_t(secret.size())) == 0;
    sodium_memzero(again.data(), size_t(again.size()));
    return consistent ? QString::fromLatin1(publicKey.toBase64()) : QString();
}

QByteArray signCatalogue(const QByteArray &catalogue, const QByteArray &secretKey)
{
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES || !sodiumReady())
        return {};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(catalogue),
        size_t(catalogue.size()), bytes(secretKey));
    return signature.toBase64() + '\n';
}

} // namespace kestrin
