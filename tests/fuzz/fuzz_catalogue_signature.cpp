// The catalogue's detached signature (a minisign signature file), which decides whether a fetched
// catalogue is believed. Input: the signature file. It is taken apart and checked against a fixed
// catalogue and a fixed key (the seeds are signatures by that key, some made by minisign itself);
// then its trusted comment, whatever it says, is signed again with that key, so the rules on the
// comment's fields (timestamp, file, expires, the newest seen) run on a signature that holds.

#include "FuzzSupport.h"

#include "CatalogueSignature.h"
#include "CatalogueTrust.h"

#include <sodium.h>

#include <QUrl>

#include <algorithm>

using namespace kestrin;

namespace {

const QByteArray kCatalogue = "<catalogue/>\n";
const QUrl kAddress(QStringLiteral("https://storage.example.invalid/bucket/lumora/mac/kestrin/Kestrin.xml"));

// The fuzzing key: a fixed seed and id, so the committed seeds stay valid.
const SigningKey &fuzzKey()
{
    static const SigningKey key = [] {
        if (sodium_init() < 0)
            std::abort();
        QByteArray seed(crypto_sign_SEEDBYTES, '\0');
        for (qsizetype i = 0; i < seed.size(); ++i)
            seed[i] = char(i + 1);
        QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
        QByteArray secret(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
            reinterpret_cast<unsigned char *>(secret.data()), reinterpret_cast<const unsigned char *>(seed.constData()));
        const QByteArray id = "\x01\x02\x03\x04\x05\x06\x07\x08";
        return SigningKey(id, secret, publicKeyLine({ id, publicKey }));
    }();
    return key;
}

// What checkPublishedCatalogue must decide, from the fields alone.
bool shouldAccept(const TrustedComment &fields, qint64 now, std::optional<qint64> newest)
{
    return fields.problem.isEmpty() && fields.timestamp && (!fields.file || *fields.file == kAddress.fileName())
        && (fields.expires ? *fields.expires > now : *fields.timestamp > now - kImplicitLifetime)
        && (!newest || *fields.timestamp >= *newest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QStringList keys { fuzzKey().publicKey };

    QString problem;
    const std::optional<SignatureFile> file = parseSignatureFile(input, &problem);
    FUZZ_CHECK(file.has_value() == problem.isEmpty());
    if (input.size() > kMaxSignatureSize)
        FUZZ_CHECK(!file);

    const SignatureCheck check = verifyCatalogueSignature(kCatalogue, input, keys);
    FUZZ_CHECK(check.valid == check.reason.isEmpty());
    if (check.valid) {
        FUZZ_CHECK(file);
        FUZZ_CHECK(check.keyId == fuzzKey().id);
        FUZZ_CHECK(check.trustedComment == file->trustedComment);
        // It holds for this catalogue only, and for no other key.
        FUZZ_CHECK(!verifyCatalogueSignature(kCatalogue + ' ', input, keys).valid);
        FUZZ_CHECK(!verifyCatalogueSignature(kCatalogue, input, { newSigningKey().publicKey }).valid);
    }
    if (!file)
        return 0;
    FUZZ_CHECK(file->keyId.size() == kKeyIdSize && file->signature.size() == kSignatureSize
        && file->globalSignature.size() == kSignatureSize);
    // A refusal names the key the file claims.
    if (!check.valid && file->keyId != fuzzKey().id)
        FUZZ_CHECK(check.reason.contains(keyIdText(file->keyId)));

    // The comment's rules, on a signature that holds: whatever the comment says, the verdict follows
    // from its fields alone.
    const QByteArray comment = file->trustedComment;
    if (comment.contains('\n') || comment.contains('\r'))
        return 0;
    const QByteArray resigned = signCatalogue(kCatalogue, fuzzKey(), comment);
    if (resigned.size() > kMaxSignatureSize)
        return 0;
    FUZZ_CHECK(verifyCatalogueSignature(kCatalogue, resigned, keys).valid);
    const TrustedComment fields = readTrustedComment(comment);
    const qint64 timestamp = fields.timestamp.value_or(0);
    for (const qint64 now : { qint64(0), timestamp, timestamp + 1, fields.expires.value_or(0) }) {
        for (const std::optional<qint64> newest : { std::optional<qint64>(), std::optional<qint64>(timestamp),
                 std::optional<qint64>(timestamp + 1) }) {
            const TrustVerdict verdict = checkPublishedCatalogue(kCatalogue, resigned, keys, kAddress, now, newest);
            FUZZ_CHECK(verdict.accepted == shouldAccept(fields, now, newest));
            FUZZ_CHECK(verdict.accepted == verdict.reason.isEmpty());
            if (verdict.accepted)
                FUZZ_CHECK(verdict.timestamp == std::min(*fields.timestamp, now));
            // The debug file's check is the published one without the timestamp, name and memory.
            const TrustVerdict debug = checkDebugCatalogue(kCatalogue, resigned, keys, now);
            FUZZ_CHECK(debug.accepted
                == (fields.problem.isEmpty() && (!fields.expires || *fields.expires > now)));
        }
    }
    return 0;
}
