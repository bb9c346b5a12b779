/*
 * Tests how readEntry takes the sha256 and length elements from a parsed catalogue entry, and
 * tests the Sha256 hasher on whole data, in pieces and over files. digestOf and lengthOf wrap the
 * given elements in a one-product catalogue with a valid newVersion, so only the element under
 * test can change the outcome. Malformed or missing values never end the reading of the entry.
 * They are reported through a state or a problem text instead.
 */
#include "CatalogueReader.h"
#include "Sha256.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrin;

namespace {

// sha256("test")
const QByteArray kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// value(0) gives a default entry if parsing produced none, and the expectation above flags that
// case.
PackageDigest digestOf(const QByteArray &elements)
{
    const CatalogueDocument document
        = parseCatalogue("<catalogue><product name=\"P\"><newVersion>1.0.0</newVersion>" + elements
            + "</product></catalogue>");
    EXPECT_EQ(document.products.size(), 1);
    return readEntry(document.products.value(0)).sha256;
}

} // namespace

// The element name may be in any case, and layout around the value is ignored. The value must be
// exactly 64 hex digits, upper case allowed. An empty element, a wrong length, a non-hex digit, an
// inner blank or a second element in any case makes the digest malformed. So does a comment before
// the digits, since the first child is then the comment.
TEST(PackageDigest, ReadFromTheEntryInEitherCase)
{
    const struct {
        QByteArray elements;
        PackageDigest::State state;
    } table[] = {
        { "", PackageDigest::State::None },
        { "<sha256>" + kDigest + "</sha256>", PackageDigest::State::Given },
        { "<SHA256>" + kDigest.toUpper() + "</SHA256>", PackageDigest::State::Given },
        { "<Sha256>\n    " + kDigest + "\n  </Sha256>", PackageDigest::State::Given }, // layout around it
        { "<sha256/>", PackageDigest::State::Malformed },
        { "<sha256></sha256>", PackageDigest::State::Malformed },
        { "<sha256>" + kDigest.left(63) + "</sha256>", PackageDigest::State::Malformed },
        { "<sha256>" + kDigest + "0</sha256>", PackageDigest::State::Malformed },
        { "<sha256>" + kDigest.left(63) + "g</sha256>", PackageDigest::State::Malformed },
        { "<sha256>" + kDigest.left(31) + " " + kDigest.left(32) + "</sha256>", PackageDigest::State::Malformed },
        { "<sha256>" + kDigest + "</sha256><sha256>" + kDigest + "</sha256>", PackageDigest::State::Malformed },
        { "<sha256>" + kDigest + "</sha256><SHA256>00</SHA256>", PackageDigest::State::Malformed },
        { "<sha256><!-- x -->" + kDigest + "</sha256>", PackageDigest::State::Malformed }, // first child: the comment
    };
    for (const auto &row : table) {
        const PackageDigest digest = digestOf(row.elements);
        EXPECT_EQ(digest.state, row.state) << row.elements.constData();
        // hex() is lower case even when the catalogue gave upper case, and bytes holds the decoded
        // 32 bytes.
        if (digest.state == PackageDigest::State::Given) {
            EXPECT_EQ(digest.hex(), QString::fromLatin1(kDigest));
            EXPECT_EQ(digest.bytes, QByteArray::fromHex(kDigest));
        }
        // Every malformed digest carries a reason.
        if (digest.state == PackageDigest::State::Malformed) {
            EXPECT_FALSE(digest.problem.isEmpty()) << row.elements.constData();
        }
    }
}

TEST(PackageDigest, AnEmptyDigestDoesNotEndTheEvaluation)
{
    // Unlike an empty newVersion, the entry is still read: its download is what gets refused.
    const PackageDigest digest = digestOf("<sha256/><url isFree=\"yes\">https://x.invalid/p.pkg</url>");
    EXPECT_EQ(digest.state, PackageDigest::State::Malformed);
    EXPECT_EQ(digest.problem, QStringLiteral("the sha256 element is empty"));
}

TEST(Sha256, KnownDigestsWholeAndInPieces)
{
    EXPECT_EQ(Sha256::of("test").toHex(), kDigest);
    EXPECT_EQ(Sha256::of("").toHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    // The data is 3,000,007 bytes. Each piece is 65537 bytes, one more than 1024 blocks of 64, so
    // every add leaves a partial block to carry over. The forty-sixth and last piece is only
    // 50,842 bytes.
    QByteArray large(3 * 1000 * 1000 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 131 % 251);
    Sha256 pieces;
    for (qsizetype at = 0; at < large.size(); at += 65537)
        pieces.add(large.mid(at, 65537));
    EXPECT_EQ(pieces.finish(), Sha256::of(large));
    // finish starts a new digest, so a second call without any add gives the digest of nothing.
    EXPECT_EQ(pieces.finish(), Sha256::of("")) << "finish starts afresh";

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("package.pkg"));
    ASSERT_TRUE(test::writeFile(path, large));
    qint64 length = 0;
    // The error pointer may be null, and the byte count comes back through the last argument.
    EXPECT_EQ(sha256OfFile(path, nullptr, &length), Sha256::of(large));
    EXPECT_EQ(length, large.size());
    QString error;
    EXPECT_FALSE(sha256OfFile(folder.filePath(QStringLiteral("missing")), &error));
    EXPECT_FALSE(error.isEmpty());
    // A FIFO without a writer would hold a reader for ever; a folder is no file.
    const QString fifo = folder.filePath(QStringLiteral("fifo.pkg"));
    // Both the FIFO and the folder must be refused with an error rather than read. The FIFO's
    // error names it as not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(sha256OfFile(fifo, &error));
    EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
    EXPECT_FALSE(sha256OfFile(folder.path(), &error));
}

namespace {

// Unlike digestOf, this does not check the product count, and value(0) gives a default entry if
// there is none.
PackageLength lengthOf(const QByteArray &elements)
{
    const CatalogueDocument document
        = parseCatalogue("<catalogue><product name=\"P\"><newVersion>1.0.0</newVersion>" + elements
            + "</product></catalogue>");
    return readEntry(document.products.value(0)).length;
}

} // namespace

// Only plain decimal digits that give a positive value fitting a qint64 are taken, with leading
// zeros and layout allowed. Zero, a sign, units, an exponent, a value past the 64-bit maximum or a
// second element leaves bytes empty. In those cases given stays true and a problem is set. The
// problem is empty exactly when the element is absent or its value was taken, as the last check
// encodes.
TEST(PackageLength, ReadFromTheEntryAndNeverEndingTheEvaluation)
{
    const struct {
        QByteArray elements;
        std::optional<qint64> bytes;
        bool given;
    } table[] = {
        { "", std::nullopt, false },
        { "<length>2254857</length>", 2254857, true },
        { "<LENGTH>\n  17179869184\n</LENGTH>", qint64(16) << 30, true }, // layout around it, beyond 32 bits
        { "<length>0042</length>", 42, true },
        { "<length/>", std::nullopt, true }, // unlike an empty newVersion, the list is still read
        { "<length>0</length>", std::nullopt, true },
        { "<length>-1</length>", std::nullopt, true },
        { "<length>+5</length>", std::nullopt, true },
        { "<length>2.1 GB</length>", std::nullopt, true },
        { "<length>1e6</length>", std::nullopt, true },
        { "<length>99999999999999999999</length>", std::nullopt, true },
        { "<length>5</length><length>5</length>", std::nullopt, true },
    };
    for (const auto &row : table) {
        const PackageLength length = lengthOf(row.elements);
        EXPECT_EQ(length.bytes, row.bytes) << row.elements.constData();
        EXPECT_EQ(length.given, row.given) << row.elements.constData();
        EXPECT_EQ(length.problem.isEmpty(), !row.given || row.bytes.has_value()) << row.elements.constData();
    }
}
