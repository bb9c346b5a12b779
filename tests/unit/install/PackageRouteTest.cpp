/*
 * Table-driven checks of the free functions that decide how an update is fetched. routeFor picks a
 * download or the browser from a product's price flag and address, and packageFileName derives the
 * saved file's name from an address. isUpdaterItself recognises the updater's own product name,
 * and packageCacheAddress rewrites a package address so it goes through a cache. Each test
 * compares results row by row against expected values and prints the input on a mismatch, so a
 * failing row can be told apart.
 */
#include "PackageRoute.h"
#include "cAutoUpdate.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrin;

namespace {
// Builds a product with only the two fields the routing rows vary; every other field keeps its
// default.
updateProduct product(bool isFree, const QString &url)
{
    updateProduct p;
    p.isFree = isFree;
    p.updateURL = url;
    return p;
}
} // namespace

TEST(UpdateRoute, DownloadsOnlyFreePackages)
{
    // Rows expect Download only for a free product whose address ends in ".pkg", in any letter
    // case, with nothing after it. A query, a fragment, a trailing space or a product that is not
    // free sends the user to the browser. A bare ".pkg" still counts, and a bare "pkg" does not.
    const struct {
        bool isFree;
        const char *url;
        UpdateRoute route;
    } table[] = {
        { true, "https://h.example/a/Lumora.pkg", UpdateRoute::Download },
        { true, "https://h.example/a/Lumora.PKG", UpdateRoute::Download },
        { true, "https://h.example/a/Lumora.Pkg", UpdateRoute::Download },
        { false, "https://h.example/a/Lumora.pkg", UpdateRoute::Browser }, // to buy, even as a package
        { true, "https://h.example/a/Lumora.pkg?x=1", UpdateRoute::Browser },
        { true, "https://h.example/a/Lumora.pkg#top", UpdateRoute::Browser },
        { true, "https://h.example/a/Lumora.dmg", UpdateRoute::Browser },
        { true, "https://h.example/a/Lumora.mpkg", UpdateRoute::Browser }, // "mpkg" are the last four
        { true, "https://h.example/buy", UpdateRoute::Browser },
        { true, "https://h.example/a/Lumora.pkg ", UpdateRoute::Browser },
        { true, "", UpdateRoute::Browser },
        { true, "pkg", UpdateRoute::Browser },
        { true, ".pkg", UpdateRoute::Download },
    };
    for (const auto &row : table)
        EXPECT_EQ(routeFor(product(row.isFree, QString::fromUtf8(row.url))), row.route) << row.url;
}

TEST(PackageFileName, IsTheLastPieceOfTheAddressAndAlwaysAPlainName)
{
    // Each expected name is the text after the last '/', with percent escapes and backslashes kept
    // as written. Control characters, including NUL, 0x7F and 0x85, are replaced by "_".
    // std::nullopt marks addresses whose last piece is empty, "." or "..".
    const struct {
        QString url;
        std::optional<QString> name;
    } table[] = {
        { QStringLiteral("https://h.example/mac/Lumora-2.1.0.pkg"), QStringLiteral("Lumora-2.1.0.pkg") },
        { QStringLiteral("Lumora.pkg"), QStringLiteral("Lumora.pkg") },
        { QStringLiteral("https://h.example/a b/Lumora 2.pkg"), QStringLiteral("Lumora 2.pkg") },
        // Escapes stay as they are: "%2F" is three plain characters, never a separator.
        { QStringLiteral("https://h.example/..%2F..%2Fetc%2Fx.pkg"),
            QStringLiteral("..%2F..%2Fetc%2Fx.pkg") },
        { QStringLiteral("https://h.example/a/%2e%2e.pkg"), QStringLiteral("%2e%2e.pkg") },
        { QStringLiteral("https://h.example/../../x.pkg"), QStringLiteral("x.pkg") },
        { QStringLiteral("https://h.example/a\\..\\x.pkg"), QStringLiteral("a\\..\\x.pkg") },
        // Characters a shell treats specially are kept: no path reaches a shell.
        { QStringLiteral("https://h.example/$(rm -rf ~)`x`;|&\"'.pkg"),
            QStringLiteral("$(rm -rf ~)`x`;|&\"'.pkg") },
        { QStringLiteral("https://h.example/-rf.pkg"), QStringLiteral("-rf.pkg") },
        { QStringLiteral("https://h.example/.pkg"), QStringLiteral(".pkg") },
        // NUL and other control characters become "_".
        { QStringLiteral("https://h.example/a") + QChar(0) + QStringLiteral("b.pkg"),
            QStringLiteral("a_b.pkg") },
        { QStringLiteral("https://h.example/a\nb\rc\td\x1b.pkg"), QStringLiteral("a_b_c_d_.pkg") },
        { QStringLiteral("https://h.example/a") + QChar(0x7F) + QChar(0x85) + QStringLiteral(".pkg"),
            QStringLiteral("a__.pkg") },
        { QStringLiteral("https://h.example/L\u00fcmora.pkg"), QStringLiteral("L\u00fcmora.pkg") },
        // Nothing usable.
        { QStringLiteral("https://h.example/"), std::nullopt },
        { QStringLiteral("https://h.example/."), std::nullopt },
        { QStringLiteral("https://h.example/.."), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto &row : table) {
        const std::optional<QString> name = packageFileName(row.url);
        EXPECT_EQ(name.has_value(), row.name.has_value()) << row.url.toStdString();
        // Names are compared only when both sides exist, since a mismatch in presence has already
        // failed above. The '/' and NUL checks then apply to every name the table accepts.
        if (name && row.name) {
            EXPECT_EQ(*name, *row.name);
            EXPECT_FALSE(name->contains(QLatin1Char('/')));
            EXPECT_FALSE(name->contains(QChar(0)));
        }
    }
}

TEST(PackageRoute, TheUpdatersOwnPackage)
{
    // The match ignores letter case but nothing else: one trailing space is enough to reject the
    // name.
    EXPECT_TRUE(isUpdaterItself(QStringLiteral("Kestrin")));
    EXPECT_TRUE(isUpdaterItself(QStringLiteral("kESTRIN")));
    EXPECT_FALSE(isUpdaterItself(QStringLiteral("Kestrin ")));
    EXPECT_FALSE(isUpdaterItself(QStringLiteral("Lumora")));
}

TEST(PackageCacheAddress, TheCachesSchemeHostPortAndPathBeforeThePackagesPath)
{
    const struct {
        const char *package;
        const char *cache;
        const char *expected;
    } table[] = {
        {"https://cdn.example/lumora/p.pkg", "http://cache.lan:8080/orvala", "http://cache.lan:8080/orvala/lumora/p.pkg"},
        {"https://cdn.example:8443/lumora/p.pkg", "https://cache.lan/", "https://cache.lan/lumora/p.pkg"},
        {"https://cdn.example/a%20b/p.pkg?v=2", "http://cache.lan/orvala/", "http://cache.lan/orvala/a%20b/p.pkg?v=2"},
        {"https://user@cdn.example/p.pkg", "http://cache.lan:3128", "http://cache.lan:3128/p.pkg"},
    };
    // FullyEncoded keeps "%20" as the package address had it, so the comparison sees escapes
    // exactly as sent.
    for (const auto &row : table)
        EXPECT_EQ(packageCacheAddress(QUrl(QLatin1String(row.package)), QUrl(QLatin1String(row.cache))).toString(QUrl::FullyEncoded),
            QLatin1String(row.expected))
            << row.package << " through " << row.cache;
}
