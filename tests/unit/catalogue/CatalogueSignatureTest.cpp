// The catalogue's minisign signature: minisign's own files read as minisign means them, what a
// maker can get wrong refused with a reason, and the rules of the trusted comment that keep an old
// catalogue from being served again.
#include "CatalogueSignature.h"
#include "CatalogueTrust.h"
#include "TestSupport.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <sodium.h>

using namespace kestrin;

namespace {

// Fixed catalogue bytes that most cases sign in memory with a fresh key; it ends in a newline, so
// the "a byte more" row changes only its length, by appending a space after it.
const QByteArray kCatalogue = "<catalogue><product name=\"Lumora\"/></catalogue>\n";
// Passed to checkPublishedCatalogue as where the catalogue was fetched; the trust cases expect the
// file field to match "Kestrin.xml", the last segment of this path, with letter case counting.
const QUrl kAddress(QStringLiteral("https://storage.example.invalid/bucket/lumora/mac/kestrin/Kestrin.xml"));
constexpr qint64 kNow = 1797140377; // 2026-12-13 05:39:37 UTC

// Reads a fixture file written by the minisign tool itself. EXPECT rather than ASSERT: a missing
// file fails the case but still returns empty bytes, which the later checks then refuse.
QByteArray minisignFile(const char *name)
{
    QFile file(test::fixturePath(QStringLiteral("minisign/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A key line with one of its bytes changed.
QString keyWith(const QString &line, qsizetype at, char value)
{
    // Decodes the base64 key line, overwrites the byte at the given index, and encodes it again,
    // so only that one byte differs from a key that otherwise parses.
    QByteArray raw = QByteArray::fromBase64(line.toLatin1());
    raw[at] = value;
    return QString::fromLatin1(raw.toBase64());
}

} // namespace

TEST(CatalogueSignature, MinisignsOwnFilesAreReadAsMinisignMeansThem)
{
    // The .pub file holds an untrusted comment line, then the base64 key line, then a newline.
    const QByteArray pub = minisignFile("plain.pub");
    const std::optional<PublicKey> key = parsePublicKey(QString::fromLatin1(pub));
    ASSERT_TRUE(key);
    // The id minisign prints in the .pub file's comment is the one we show.
    EXPECT_TRUE(pub.startsWith("untrusted comment: minisign public key " + keyIdText(key->id).toLatin1() + "\n"))
        << pub.constData();
    // Byte-for-byte equality: writing the parsed key back must give minisign's file exactly,
    // comment and final newline included.
    EXPECT_EQ(publicKeyFile(*key), pub) << "the .pub file written as minisign writes it";
    // The second line of the .pub file, without its newline, is the form the build's key list
    // holds.
    const QString line = QString::fromLatin1(pub.split('\n').at(1));
    EXPECT_EQ(publicKeyLine(*key), line);

    const QByteArray catalogue = minisignFile("Kestrin.xml");
    // Fixture signature made by minisign in its default mode, which signs a BLAKE2b hash of the
    // file.
    const SignatureCheck check = verifyCatalogueSignature(catalogue, minisignFile("Kestrin.xml.minisig"), { line });
    EXPECT_TRUE(check.valid) << check.reason.toStdString();
    EXPECT_EQ(check.keyId, key->id);
    // The first two decoded bytes of the signature line name the algorithm: minisign writes "ED"
    // for the hashed form and "Ed" for the legacy one.
    EXPECT_EQ(parseSignatureFile(minisignFile("Kestrin.xml.minisig"))->algorithm, SignatureAlgorithm::Hashed);
    EXPECT_EQ(parseSignatureFile(minisignFile("legacy.minisig"))->algorithm, SignatureAlgorithm::Legacy);
    // The legacy form (minisign -l) is refused, even over the very catalogue it signs.
    const SignatureCheck legacy = verifyCatalogueSignature(catalogue, minisignFile("legacy.minisig"), { line });
    EXPECT_FALSE(legacy.valid);
    EXPECT_TRUE(legacy.reason.contains(QLatin1String("legacy form \"Ed\" (minisign -l)"))) << legacy.reason.toStdString();
}

TEST(CatalogueSignature, AHashedSignatureReadAsLegacyVouchesForNoDigestServedAsTheCatalogue)
{
    // Neither signature covers the algorithm bytes: "ED" changed to "Ed" makes minisign's
    // signature over BLAKE2b(catalogue) a legacy signature of those 64 bytes as a file.
    const QString line = QString::fromLatin1(minisignFile("plain.pub").split('\n').at(1));
    const QByteArray catalogue = minisignFile("Kestrin.xml");
    QList<QByteArray> lines = minisignFile("Kestrin.xml.minisig").split('\n');
    // Swaps the first two decoded bytes for "Ed" and re-encodes; the key id and the 64 signature
    // bytes after them are left as they were.
    lines[1] = (QByteArray("Ed") + QByteArray::fromBase64(lines.at(1)).mid(2)).toBase64();
    // BLAKE2b with a 64-byte output and no key, the digest minisign signs in its hashed mode;
    // handing these bytes over as the catalogue is the one input a legacy check would accept, so
    // refusal here can only come from the algorithm.
    QByteArray digest(64, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), 64,
        reinterpret_cast<const unsigned char *>(catalogue.constData()), size_t(catalogue.size()), nullptr, 0);
    const SignatureCheck check = verifyCatalogueSignature(digest, lines.join('\n'), { line });
    EXPECT_FALSE(check.valid);
    EXPECT_TRUE(check.reason.contains(QLatin1String("legacy form"))) << check.reason.toStdString();
}

// Worked case: bytes 81 70 F6 E5 D4 C3 B2 A1 read from the last byte to the first give
// A1B2C3D4E5F67081.
TEST(CatalogueSignature, KeyIdsAreShownAsMinisignPrintsThem)
{
    // A little-endian number in upper-case hexadecimal, without the leading zeros minisign leaves
    // out (one key in sixteen: a maker comparing with the .pub file must find the same text).
    EXPECT_EQ(keyIdText(QByteArray::fromHex("8170F6E5D4C3B2A1")), QStringLiteral("A1B2C3D4E5F67081"));
    EXPECT_EQ(keyIdText(QByteArray::fromHex("5CDC79B0A0DF7115")), QStringLiteral("1571DFA0B079DC5C"));
    // Read backwards this is 0171DFA0B079DC5C; the leading zero is dropped, leaving fifteen
    // digits.
    EXPECT_EQ(keyIdText(QByteArray::fromHex("5CDC79B0A0DF7101")), QStringLiteral("171DFA0B079DC5C"));
    EXPECT_EQ(keyIdText(QByteArray::fromHex("0500000000000000")), QStringLiteral("5"));
    // Eight zero bytes still give "0", never empty text.
    EXPECT_EQ(keyIdText(QByteArray(8, '\0')), QStringLiteral("0"));
}

TEST(CatalogueSignature, KeysFromTheSettingAndWhatIsNoKey)
{
    // The setting is split at ';', each piece trimmed, and empty pieces dropped; keys are not
    // checked here, so "a=" is kept as it is.
    EXPECT_TRUE(publicKeysFromSetting(QString()).isEmpty()) << "empty: nothing is checked";
    EXPECT_TRUE(publicKeysFromSetting(QStringLiteral(" ; ")).isEmpty());
    EXPECT_EQ(publicKeysFromSetting(QStringLiteral("a=; b= ;;")), (QStringList { "a=", "b=" }));

    // A fresh key pair with a random id; its public line must parse back to the same id.
    const SigningKey key = newSigningKey();
    ASSERT_TRUE(parsePublicKey(key.publicKey));
    EXPECT_EQ(parsePublicKey(key.publicKey)->id, key.id);
    // 42 bytes (2 algorithm, 8 id, 32 Ed25519 key) encode to exactly 56 base64 characters, with no
    // padding since 42 is a multiple of 3.
    EXPECT_EQ(key.publicKey.size(), 56);
    // The decoded bytes start with "Ed", and 'E' 'd' encode to "RW" as the first two base64
    // characters.
    EXPECT_TRUE(key.publicKey.startsWith(QLatin1String("RW")));
    QByteArray identity(32, '\0'); // the neutral point: order 1
    identity[0] = 1;
    QByteArray nonCanonical(32, char(0xff)); // y beyond the field's prime
    // Clearing the top bit drops the sign of x, leaving y = 2^255 - 1, which is above the prime
    // 2^255 - 19.
    nonCanonical[31] = 0x7f;
    // Puts a chosen 32-byte point over the key bytes, which follow the 2 algorithm bytes and the 8
    // id bytes, so length and id still pass and only the point check can refuse.
    const auto withPoint = [&](const QByteArray &point) {
        QByteArray raw = QByteArray::fromBase64(key.publicKey.toLatin1());
        raw.replace(10, 32, point);
        return QString::fromLatin1(raw.toBase64());
    };
    const struct {
        const char *what;
        QString text;
        const char *problem;
    } table[] = {
        { "empty", QString(), "not base64" },
        { "not base64", QStringLiteral("RWT not a key"), "not base64" },
        { "too short", key.publicKey.left(52), "not the 42 of a minisign public key" },
        { "a raw Ed25519 key of 32 bytes", QString::fromLatin1(QByteArray(32, 'k').toBase64()), "not the 42 of a minisign public key" },
        { "another algorithm", keyWith(key.publicKey, 1, 'D'), "not minisign's \"Ed\"" },
        { "all zero", withPoint(QByteArray(32, '\0')), "not a valid Ed25519 public key" },
        { "the neutral point", withPoint(identity), "not a valid Ed25519 public key" },
        { "not canonical", withPoint(nonCanonical), "not a valid Ed25519 public key" },
    };
    // The problem text is filled through the out parameter; each row needs both the refusal and
    // its reason.
    for (const auto &row : table) {
        QString problem;
        EXPECT_FALSE(parsePublicKey(row.text, &problem)) << row.what;
        EXPECT_TRUE(problem.contains(QLatin1String(row.problem))) << row.what << ": " << problem.toStdString();
    }
}

TEST(CatalogueSignature, TheKeyTheSignatureNamesIsTheOneThatMustHoldIt)
{
    const SigningKey current = newSigningKey();
    const SigningKey next = newSigningKey();
    const SigningKey stranger = newSigningKey();
    // Tab-separated trusted comment in minisign's own field layout.
    const QByteArray signature = signCatalogue(kCatalogue, current, "timestamp:1\tfile:Kestrin.xml");
    ASSERT_FALSE(signature.isEmpty());

    EXPECT_TRUE(verifyCatalogueSignature(kCatalogue, signature, { current.publicKey }).valid);
    // Order in the list does not matter: the trusted key is found even when it comes second.
    EXPECT_TRUE(verifyCatalogueSignature(kCatalogue, signature, { next.publicKey, current.publicKey }).valid)
        << "a maker moving to a new key lists both";
    EXPECT_TRUE(verifyCatalogueSignature(kCatalogue, signature, { QStringLiteral("garbage"), current.publicKey }).valid)
        << "an unreadable key verifies nothing but spoils nothing";

    // The refusal names the signer's id as well as every id the build lists, so a maker can
    // compare the two.
    const SignatureCheck foreign = verifyCatalogueSignature(kCatalogue, signature, { stranger.publicKey });
    EXPECT_FALSE(foreign.valid);
    EXPECT_TRUE(foreign.reason.contains(
        QStringLiteral("signed by key %1, which this build does not trust").arg(keyIdText(current.id))))
        << foreign.reason.toStdString();
    EXPECT_TRUE(foreign.reason.contains(keyIdText(stranger.id))) << "and says which keys it does trust";
    EXPECT_FALSE(verifyCatalogueSignature(kCatalogue, signature, {}).valid) << "no key: nothing holds";

    // A key with the signer's id but another key: the id names it, the signature does not hold.
    SigningKey impostor = stranger;
    // The signer's id paired with the stranger's 32 key bytes: the key is picked by id, so this
    // fails at the Ed25519 check and gives that reason rather than "does not trust".
    impostor.publicKey = publicKeyLine({ current.id, parsePublicKey(stranger.publicKey)->key });
    const SignatureCheck wrong = verifyCatalogueSignature(kCatalogue, signature, { impostor.publicKey });
    EXPECT_FALSE(wrong.valid);
    EXPECT_TRUE(wrong.reason.contains(QLatin1String("was not made over this catalogue"))) << wrong.reason.toStdString();
}

TEST(CatalogueSignature, LineEndsAndWrappedBase64AreLayout)
{
    const SigningKey key = newSigningKey();
    // Signed once; every layout variant below must give the same result for these bytes.
    const QByteArray signature = signCatalogue(kCatalogue, key, "timestamp:1");
    QByteArray crlf = signature;
    // Each LF becomes CRLF, as a file saved on Windows would have it.
    crlf.replace("\n", "\r\n");
    // Each base64 line wrapped at 76 columns, as mail and base64 tools wrap it.
    QByteArray wrapped;
    for (const QByteArray &line : signature.split('\n')) {
        // Comment lines and the empty piece after the final newline are copied whole; only base64
        // lines are wrapped.
        if (line.contains("comment: ") || line.isEmpty()) {
            wrapped += line + '\n';
            continue;
        }
        // The 74-byte signature encodes to 100 characters, wrapped into 76 plus 24; the 64-byte
        // global signature encodes to 88, wrapped into 76 plus 12.
        for (qsizetype at = 0; at < line.size(); at += 76)
            wrapped += line.mid(at, 76) + '\n';
    }
    // Guards that the wrapped form really differs, so it is not the plain signature checked twice.
    ASSERT_NE(wrapped, signature);
    // Besides CRLF and wrapping, the variants are a missing final newline and two extra blank
    // lines at the end.
    for (const QByteArray &form : { signature, crlf, wrapped, signature.chopped(1), signature + "\n\n" }) {
        const SignatureCheck check = verifyCatalogueSignature(kCatalogue, form, { key.publicKey });
        EXPECT_TRUE(check.valid) << form.constData() << check.reason.toStdString();
        EXPECT_EQ(check.trustedComment, "timestamp:1") << "the line end is not part of it";
    }
}

TEST(CatalogueSignature, TamperedOrMalformedSignaturesAreRefusedWithTheirReason)
{
    const SigningKey key = newSigningKey();
    const QByteArray good = signCatalogue(kCatalogue, key, "timestamp:1797140377\tfile:Kestrin.xml");
    // After the split, index 0 is the untrusted comment, 1 the signature, 2 the trusted comment, 3
    // the global signature, and 4 the empty piece after the final newline.
    const QList<QByteArray> lines = good.split('\n');
    const auto joined = [](const QList<QByteArray> &parts) { return parts.join('\n') + '\n'; };
    const auto replaced = [&](int index, const QByteArray &line) {
        // Takes the four real lines only; joined puts the final newline back, so a variant differs
        // just in the one line replaced.
        QList<QByteArray> changed = lines.mid(0, 4);
        changed[index] = line;
        return joined(changed);
    };
    const auto flipped = [&](int index, qsizetype at) {
        QByteArray raw = QByteArray::fromBase64(lines.at(index));
        // XOR 1 flips the lowest bit of one decoded byte, keeping the line valid base64 of the
        // same length.
        raw[at] = char(raw.at(at) ^ 1);
        return replaced(index, raw.toBase64());
    };
    QByteArray otherBytes = kCatalogue;
    // Index 5 holds 'l' of "catalogue"; changing it keeps the length, so only the content differs.
    otherBytes[5] = 'C';

    const struct {
        const char *what;
        QByteArray catalogue;
        QByteArray signature;
        // A part of the expected refusal text; each row must bring up this reason, not merely some
        // refusal.
        const char *reason;
    } table[] = {
        { "empty", kCatalogue, "", "is empty" },
        { "only white space", kCatalogue, " \n\t", "is empty" },
        { "huge", kCatalogue, good + QByteArray(kMaxSignatureSize, 'A'), "larger than 1024 bytes" },
        { "the old bare base64", kCatalogue, lines.at(3) + '\n', "no minisign signature" },
        { "an error page", kCatalogue, "<Error>AccessDenied</Error>", "no minisign signature" },
        { "cut after the comment", kCatalogue, joined(lines.mid(0, 1)), "cut short: no signature" },
        { "cut after the signature", kCatalogue, joined(lines.mid(0, 2)), "cut short: no trusted comment" },
        { "cut after the trusted comment", kCatalogue, joined(lines.mid(0, 3)), "cut short: no global signature" },
        { "cut inside the global signature", kCatalogue, joined(lines.mid(0, 3)) + lines.at(3).left(40),
            "global signature is 30 bytes, not 64" },
        { "a signature line that is no base64", kCatalogue, replaced(1, "RUR!!!"), "signature line is not base64" },
        { "a signature one byte short", kCatalogue, replaced(1, QByteArray::fromBase64(lines.at(1)).chopped(1).toBase64()),
            "signature is 73 bytes, not 74" },
        { "another algorithm", kCatalogue, replaced(1, (QByteArray("EE") + QByteArray::fromBase64(lines.at(1)).mid(2)).toBase64()),
            "the algorithm \"EE\"" },
        { "the algorithm switched to Ed", kCatalogue,
            replaced(1, (QByteArray("Ed") + QByteArray::fromBase64(lines.at(1)).mid(2)).toBase64()),
            "legacy form \"Ed\"" },
        { "one bit of the signature changed", kCatalogue, flipped(1, 20), "was not made over this catalogue" },
        { "for other bytes", otherBytes, good, "was not made over this catalogue" },
        { "for the catalogue with a byte more", kCatalogue + " ", good, "was not made over this catalogue" },
        { "the trusted comment changed", kCatalogue, replaced(2, "trusted comment: timestamp:1897140377\tfile:Kestrin.xml"),
            "trusted comment of the catalogue's signature by key" },
        { "the global signature changed", kCatalogue, flipped(3, 7), "trusted comment of the catalogue's signature by key" },
    };
    // Every row is checked against the one key that did sign, so each refusal comes from the
    // signature text or the bytes, never from trust.
    for (const auto &row : table) {
        const SignatureCheck check = verifyCatalogueSignature(row.catalogue, row.signature, { key.publicKey });
        EXPECT_FALSE(check.valid) << row.what;
        EXPECT_TRUE(check.reason.contains(QLatin1String(row.reason))) << row.what << ": " << check.reason.toStdString();
    }
}

TEST(CatalogueTrust, TheTrustedCommentsFields)
{
    const struct {
        QByteArray comment;
        std::optional<qint64> timestamp;
        std::optional<QString> file;
        std::optional<qint64> expires;
        // Empty text means the row expects no problem at all.
        const char *problem; // empty: none
    } table[] = {
        { "timestamp:1797140377\tfile:Kestrin.xml\thashed", 1797140377, QStringLiteral("Kestrin.xml"), {}, "" },
        { "timestamp:1\tfile:Kestrin.xml\texpires:2\thashed", 1, QStringLiteral("Kestrin.xml"), 2, "" },
        { "hashed\texpires:99", {}, {}, 99, "" },
        { "my own words", {}, {}, {}, "" },
        { "", {}, {}, {}, "" },
        { "file:a:b.xml", {}, QStringLiteral("a:b.xml"), {}, "" }, // split at the first colon
        { "Timestamp:5\tFILE:x", {}, {}, {}, "" },                  // other fields: passed over
        { "timestamp:\tfile:x", {}, QStringLiteral("x"), {}, "timestamp \"\" is not a number" },
        { "timestamp:-5", {}, {}, {}, "is not a number" },
        { "timestamp: 5", {}, {}, {}, "is not a number" },
        { "timestamp:99999999999999999999", {}, {}, {}, "is not a number" },
        { "timestamp:9000000000000000", 9'000'000'000'000'000, {}, {}, "" }, // the largest accepted
        { "timestamp:1797140377000000000", 1797140377000000000, {}, {}, "nanoseconds or microseconds written by mistake" },
        { "timestamp:1797140377000000", 1797140377000000, {}, {}, "" }, // microseconds, until the clock says otherwise
        { "expires:soon", {}, {}, {}, "expires \"soon\" is not a number" },
        { "timestamp:1\ttimestamp:2", 1, {}, {}, "\"timestamp\" is given twice" },
        { "file:a\tfile:b", {}, QStringLiteral("a"), {}, "\"file\" is given twice" },
    };
    for (const auto &row : table) {
        // Fields are tab-separated "name:value" pairs, split at the first colon; words without a
        // colon such as "hashed" are passed over.
        const TrustedComment fields = readTrustedComment(row.comment);
        EXPECT_EQ(fields.timestamp, row.timestamp) << row.comment.constData();
        EXPECT_EQ(fields.file, row.file) << row.comment.constData();
        EXPECT_EQ(fields.expires, row.expires) << row.comment.constData();
        // Checks for the empty string, which marks rows that expect no problem.
        if (*row.problem == '\0')
            EXPECT_TRUE(fields.problem.isEmpty()) << row.comment.constData() << ": " << fields.problem.toStdString();
        else
            EXPECT_TRUE(fields.problem.contains(QLatin1String(row.problem))) << row.comment.constData() << ": " << fields.problem.toStdString();
    }
}

TEST(CatalogueTrust, NeitherReplayedNorExpiredNorMeantForAnotherAddress)
{
    const SigningKey key = newSigningKey();
    const struct {
        const char *what;
        QByteArray comment;
        // The newest timestamp the client accepted before; empty means no catalogue has been seen
        // yet.
        std::optional<qint64> newestSeen;
        const char *refusal; // null: accepted
    } table[] = {
        { "minisign's own comment, first time", "timestamp:1797140377\tfile:Kestrin.xml\thashed", {}, nullptr },
        { "the same one again", "timestamp:1797140377\tfile:Kestrin.xml", 1797140377, nullptr },
        { "a newer one", "timestamp:1797140378", 1797140377, nullptr },
        { "an older one", "timestamp:1797140376\tfile:Kestrin.xml", 1797140377,
            "older than the catalogue of 2026-12-13 05:39:37 UTC already seen" },
        { "no timestamp", "file:Kestrin.xml\thashed", {}, "has no timestamp" },
        { "a custom comment without fields", "Release 5.0", {}, "has no timestamp" },
        { "an unreadable timestamp", "timestamp:yesterday", {}, "cannot be read" },
        { "meant for another catalogue", "timestamp:1797140377\tfile:Beta.xml", {},
            "made for the file \"Beta.xml\", not for \"Kestrin.xml\"" },
        { "the name in another letter case", "timestamp:1797140377\tfile:kestrin.xml", {}, "not for \"Kestrin.xml\"" },
        { "expires in the future", "timestamp:1797140377\texpires:1797140378", {}, nullptr },
        { "expires now", "timestamp:1797140377\texpires:1797140377", {}, "expired on 2026-12-13 05:39:37 UTC" },
        { "expired long ago", "timestamp:1\texpires:2", {}, "expired on 1970-01-01 00:00:02 UTC" },
    };
    for (const auto &row : table) {
        // Each comment is signed afresh with the trusted key, so only the comment's fields decide
        // the verdict.
        const QByteArray signature = signCatalogue(kCatalogue, key, row.comment);
        const TrustVerdict verdict
            = checkPublishedCatalogue(kCatalogue, signature, { key.publicKey }, kAddress, kNow, row.newestSeen);
        // A null refusal means the row expects acceptance.
        EXPECT_EQ(verdict.accepted, row.refusal == nullptr) << row.what << ": " << verdict.reason.toStdString();
        if (row.refusal)
            EXPECT_TRUE(verdict.reason.contains(QLatin1String(row.refusal))) << row.what << ": " << verdict.reason.toStdString();
        else
            EXPECT_EQ(verdict.timestamp, std::min(*readTrustedComment(row.comment).timestamp, kNow)) << row.what;
    }
    // A signature that does not hold is refused before its comment counts.
    const TrustVerdict foreign = checkPublishedCatalogue(kCatalogue,
        signCatalogue(kCatalogue, newSigningKey(), "timestamp:1797140377"), { key.publicKey }, kAddress, kNow, {});
    EXPECT_FALSE(foreign.accepted);
    EXPECT_TRUE(foreign.reason.contains(QLatin1String("which this build does not trust")));
}

TEST(CatalogueTrust, TheTimeKeptIsNeverAheadOfTheClockAndEveryCatalogueExpires)
{
    const SigningKey key = newSigningKey();
    // Seconds in a day, for the age and expiry rows.
    constexpr qint64 day = 86400;
    const struct {
        const char *what;
        std::optional<qint64> newestSeen;
        QByteArray comment;
        qint64 now;
        const char *refusal; // null: accepted
        std::optional<qint64> kept; // what is remembered when accepted
        // Whether verdict.note, the text for the log, is filled.
        bool noted; // a line for the log that a clock is off
    } table[] = {
        { "signed a minute ago", {}, "timestamp:" + QByteArray::number(kNow - 60), kNow, nullptr, kNow - 60, false },
        { "signed an hour ahead: the clock's time is kept", {}, "timestamp:" + QByteArray::number(kNow + 3600), kNow,
            nullptr, kNow, false },
        { "signed three days ahead: kept as now, and said", {}, "timestamp:" + QByteArray::number(kNow + 3 * day),
            kNow, nullptr, kNow, true },
        { "the maker's clock set right again after that", kNow, "timestamp:" + QByteArray::number(kNow + 60),
            kNow + 60, nullptr, kNow + 60, false },
        { "a replay of a catalogue older than the clock's time kept", kNow, "timestamp:" + QByteArray::number(kNow - 1),
            kNow + 60, "older than the catalogue of", {}, false },
        { "nanoseconds written by mistake", {}, "timestamp:" + QByteArray::number(kNow) + "000000000", kNow,
            "too large for seconds since 1970", {}, false },
        { "microseconds: below the bound, but kept as the clock's time", {},
            "timestamp:" + QByteArray::number(kNow) + "000000", kNow, nullptr, kNow, true },
        { "no expires, 89 days old", {}, "timestamp:" + QByteArray::number(kNow - 89 * day), kNow, nullptr,
            kNow - 89 * day, false },
        { "no expires, 90 days old: a freeze ends there", {}, "timestamp:" + QByteArray::number(kNow - 90 * day), kNow,
            "counts as expired on 2026-12-13 05:39:37 UTC, 90 days later", {}, false },
        { "an expires of its own outlasts the 90 days", {},
            "timestamp:" + QByteArray::number(kNow - 400 * day) + "\texpires:" + QByteArray::number(kNow + 1), kNow,
            nullptr, kNow - 400 * day, false },
    };
    for (const auto &row : table) {
        // newestSeen and now vary per row; the catalogue and key are the same throughout.
        const TrustVerdict verdict = checkPublishedCatalogue(
            kCatalogue, signCatalogue(kCatalogue, key, row.comment), { key.publicKey }, kAddress, row.now, row.newestSeen);
        EXPECT_EQ(verdict.accepted, row.refusal == nullptr) << row.what << ": " << verdict.reason.toStdString();
        if (row.refusal) {
            EXPECT_TRUE(verdict.reason.contains(QLatin1String(row.refusal))) << row.what << ": " << verdict.reason.toStdString();
        }
        // The time kept is only compared when accepted; a refused verdict must match an empty
        // kept.
        EXPECT_EQ(verdict.accepted ? verdict.timestamp : std::nullopt, row.kept) << row.what;
        // Only the three-days-ahead and microsecond rows expect a note; an hour ahead is capped
        // without one.
        EXPECT_EQ(!verdict.note.isEmpty(), row.noted) << row.what << ": " << verdict.note.toStdString();
    }
}

TEST(CatalogueTrust, TheDebugFileNeedsOnlyAHoldingSignatureThatHasNotExpired)
{
    const SigningKey key = newSigningKey();
    // Signs the fixed catalogue with the given comment and checks it the debug way, with the clock
    // at kNow and no address or newest-seen time.
    const auto verdict = [&](const QByteArray &comment) {
        return checkDebugCatalogue(kCatalogue, signCatalogue(kCatalogue, key, comment), { key.publicKey }, kNow);
    };
    EXPECT_TRUE(verdict("a local preview").accepted) << "no timestamp needed";
    EXPECT_TRUE(verdict("timestamp:1\tfile:Kestrin.xml").accepted) << "neither its name nor its age counts";
    // 1797140000 is 377 seconds before kNow, so this comment has already expired.
    EXPECT_FALSE(verdict("expires:1797140000").accepted);
    EXPECT_FALSE(checkDebugCatalogue(kCatalogue, "", { key.publicKey }, kNow).accepted);
    // The signature holds for kCatalogue but is checked against one extra byte, so it is refused.
    EXPECT_FALSE(checkDebugCatalogue(kCatalogue + "x", signCatalogue(kCatalogue, key, "x"), { key.publicKey }, kNow).accepted);
}

TEST(CatalogueSignature, SigningKeysAndTheirPublicHalf)
{
    const SigningKey key = newSigningKey();
    // Sizes checked against the library's own constants, not against literal numbers.
    EXPECT_EQ(key.id.size(), kKeyIdSize);
    EXPECT_EQ(key.secret.size(), kSecretKeySize);
    EXPECT_NE(newSigningKey().id, key.id) << "ids are random";
    // The public half is derived from the id and the secret, and must give the same line
    // newSigningKey wrote.
    ASSERT_TRUE(publicKeyOf(key.id, key.secret));
    EXPECT_EQ(publicKeyLine(*publicKeyOf(key.id, key.secret)), key.publicKey);
    // Only the first 32 bytes of the secret are kept, so its length no longer matches and nothing
    // is derived.
    EXPECT_FALSE(publicKeyOf(key.id, key.secret.left(32)));
    // An id one byte short of its size is refused even though the secret is whole.
    EXPECT_FALSE(publicKeyOf(key.id.left(7), key.secret));
    QByteArray mismatched = key.secret;
    mismatched[40] = char(mismatched[40] ^ 1); // the public half no longer belongs to the seed
    EXPECT_FALSE(publicKeyOf(key.id, mismatched));
    // A newline would split the trusted comment over two lines of the signature file, so signing
    // gives empty bytes instead.
    EXPECT_TRUE(signCatalogue(kCatalogue, key, "two\nlines").isEmpty()) << "a comment is one line";
    SigningKey broken = key;
    // A secret one byte short cannot sign; the result is empty rather than a signature that fails
    // later.
    broken.secret.chop(1);
    EXPECT_TRUE(signCatalogue(kCatalogue, broken, "x").isEmpty());
}
