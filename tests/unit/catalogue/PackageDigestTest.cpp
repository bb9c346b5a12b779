#include "CatalogueReader.h"
#include "Sha256.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// sha256("test")
const QByteArray kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

PackageDigest digestOf(const QByteArray &elements)
{
    const CatalogueDocument document
        = parseCatalogue("<catalogue><product name=\"P\"><newVersion>1.0.0</newVersion>" + elements
            + "</product></catalogue>");
    EXPECT_EQ(document.products.size(), 1);
    return readEntry(document.products.value(0)).sha256;
}

} // namespace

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
        if (digest.state == PackageDigest::State::Given) {
            EXPECT_EQ(digest.hex(), QString::fromLatin1(kDigest));
            EXPECT_EQ(digest.bytes, QByteArray::fromHex(kDigest));
        }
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

    QByteArray large(3 * 1000 * 1000 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 131 % 251);
    Sha256 pieces;
    for (qsizetype at = 0; at < large.size(); at += 65537)
        pieces.add(large.mid(at, 65537));
    EXPECT_EQ(pieces.finish(), Sha256::of(large));
    EXPECT_EQ(pieces.finish(), Sha256::of("")) << "finish starts afresh";

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("package.pkg"));
    ASSERT_TRUE(test::writeFile(path, large));
    EXPECT_EQ(sha256OfFile(path), Sha256::of(large));
    QString error;
    EXPECT_FALSE(sha256OfFile(folder.filePath(QStringLiteral("missing")), &error));
    EXPECT_FALSE(error.isEmpty());
}
