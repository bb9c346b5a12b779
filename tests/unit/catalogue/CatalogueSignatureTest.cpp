#include "CatalogueSignature.h"

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

const QByteArray kCatalogue = "<catalogue><product name=\"Lumora\"/></catalogue>\n";

} // namespace

TEST(CatalogueSignature, KeysFromTheSetting)
{
    EXPECT_TRUE(publicKeysFromSetting(QString()).isEmpty()) << "empty: nothing is checked";
    EXPECT_TRUE(publicKeysFromSetting(QStringLiteral(" ; ")).isEmpty());
    EXPECT_EQ(publicKeysFromSetting(QStringLiteral("a=; b= ;;")), (QStringList { "a=", "b=" }));
    const SigningKey key = newSigningKey();
    EXPECT_EQ(decodePublicKey(key.publicKey).size(), kPublicKeySize);
    EXPECT_TRUE(decodePublicKey(key.publicKey.left(40)).isEmpty());
    EXPECT_TRUE(decodePublicKey(QStringLiteral("not a key")).isEmpty());
}

TEST(CatalogueSignature, ASignatureByOneOfTheKeysOverTheExactBytesHolds)
{
    const SigningKey current = newSigningKey();
    const SigningKey next = newSigningKey();
    const SigningKey stranger = newSigningKey();
    const QByteArray signature = signCatalogue(kCatalogue, current.secret);
    ASSERT_EQ(signature.size(), 89) << "88 base64 characters and a line feed";

    EXPECT_TRUE(verifyCatalogueSignature(kCatalogue, signature, { current.publicKey }).valid);
    EXPECT_TRUE(verifyCatalogueSignature(kCatalogue, signature, { next.publicKey, current.publicKey }).valid)
        << "a maker rolling to a new key lists both";
    EXPECT_TRUE(verifyCatalogueSignature(kCatalogue, "  " + signature.trimmed() + "\r\n", { current.publicKey }).valid);
    EXPECT_TRUE(verifyCatalogueSignature(kCatalogue, signature, { QStringLiteral("garbage"), current.publicKey }).valid)
        << "an unreadable key verifies nothing but spoils nothing";

    const SignatureCheck foreign = verifyCatalogueSignature(kCatalogue, signature, { stranger.publicKey });
    EXPECT_FALSE(foreign.valid);
    EXPECT_TRUE(foreign.reason.contains(QLatin1String("trusted key")));
    EXPECT_FALSE(verifyCatalogueSignature(kCatalogue, signature, {}).valid) << "no key: nothing holds";
}

TEST(CatalogueSignature, TamperedOrMalformedSignaturesAreRefusedWithTheirReason)
{
    const SigningKey key = newSigningKey();
    const QByteArray signature = signCatalogue(kCatalogue, key.secret);
    const QByteArray raw = QByteArray::fromBase64(signature);
    QByteArray flipped = raw;
    flipped[10] = char(flipped[10] ^ 1);
    QByteArray otherBytes = kCatalogue;
    otherBytes[5] = 'C';

    const struct {
        const char *what;
        QByteArray catalogue;
        QByteArray signature;
        const char *reason;
    } table[] = {
        { "empty", kCatalogue, "", "is empty" },
        { "only white space", kCatalogue, " \n\t", "is empty" },
        { "huge", kCatalogue, QByteArray(kMaxSignatureSize + 1, 'A'), "larger than 1024 bytes" },
        { "not base64", kCatalogue, "this is not base64 at all!", "not base64" },
        { "base64 with a blank inside", kCatalogue, signature.left(40) + ' ' + signature.mid(40), "not base64" },
        { "too short", kCatalogue, raw.left(63).toBase64(), "63 bytes long, not 64" },
        { "too long", kCatalogue, (raw + 'x').toBase64(), "65 bytes long, not 64" },
        { "one bit changed", kCatalogue, flipped.toBase64(), "trusted key" },
        { "for other bytes", otherBytes, signature, "trusted key" },
        { "for the catalogue with a byte more", kCatalogue + " ", signature, "trusted key" },
    };
    for (const auto &row : table) {
        const SignatureCheck check = verifyCatalogueSignature(row.catalogue, row.signature, { key.publicKey });
        EXPECT_FALSE(check.valid) << row.what;
        EXPECT_TRUE(check.reason.contains(QLatin1String(row.reason))) << row.what << ": " << check.reason.toStdString();
    }
}

TEST(CatalogueSignature, SecretKeysAndTheirPublicHalf)
{
    const SigningKey key = newSigningKey();
    EXPECT_EQ(key.secret.size(), 64);
    EXPECT_EQ(publicKeyOf(key.secret), key.publicKey);
    EXPECT_TRUE(publicKeyOf(key.secret.left(32)).isEmpty());
    EXPECT_TRUE(publicKeyOf(key.secret + 'x').isEmpty());
    QByteArray mismatched = key.secret;
    mismatched[40] = char(mismatched[40] ^ 1); // the public half no longer belongs to the seed
    EXPECT_TRUE(publicKeyOf(mismatched).isEmpty());
    EXPECT_TRUE(signCatalogue(kCatalogue, key.secret.left(63)).isEmpty());
}
