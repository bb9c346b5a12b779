/*
 * Checks the list output: statusName gives each StatusKind a lowercase, hyphenated name. listText
 * writes one tab-separated line of four fields per row. listJson keeps each text value exactly as
 * given and takes isFree and productCode from the row's product.
 */
#include "ListOutput.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kestrin;

TEST(ListOutput, StatusNames)
{
    EXPECT_EQ(statusName(StatusKind::UpToDate), QStringLiteral("up-to-date"));
    EXPECT_EQ(statusName(StatusKind::UpdateAvailable), QStringLiteral("update-available"));
    EXPECT_EQ(statusName(StatusKind::UpdateToBuy), QStringLiteral("update-to-buy"));
    EXPECT_EQ(statusName(StatusKind::RequiresNewerOS), QStringLiteral("requires-newer-os"));
}

TEST(ListOutput, EveryRowStaysOneLineOfFourFields)
{
    ProductRow row;
    row.name = QStringLiteral("Lumora\tPro");
    row.installedVersion = QStringLiteral("3.1.0");
    row.availableVersion = QStringLiteral("\n3.2.0\r\n"); // catalogue values keep their line breaks
    row.statusText = QStringLiteral("Update available");
    // The tab in the name and each line break in the version become spaces, so "\n3.2.0\r\n" turns
    // into " 3.2.0  ": one leading and two trailing spaces. This keeps every row to one line and
    // four fields. An empty list gives an empty string, with no newline.
    EXPECT_EQ(listText({row, row}), QStringLiteral("Lumora Pro\t3.1.0\t 3.2.0  \tUpdate available\n"
                                                   "Lumora Pro\t3.1.0\t 3.2.0  \tUpdate available\n"));
    EXPECT_EQ(listText({}), QString());
}

TEST(ListOutput, JsonKeepsValuesUnchanged)
{
    ProductRow row;
    row.name = QStringLiteral("Lumora\tPro");
    row.availableVersion = QStringLiteral("\n3.2.0");
    row.status = StatusKind::UpdateToBuy;
    auto product = std::make_shared<updateProduct>();
    product->isFree = false;
    product->productID = QStringLiteral("LUM");
    row.product = product;
    // The JSON keeps the tab and the line break. The product's productID is written under the key
    // "productCode". An empty list still gives a valid, empty array.
    const QJsonArray array = QJsonDocument::fromJson(listJson({row})).array();
    ASSERT_EQ(array.size(), 1);
    const QJsonObject object = array.first().toObject();
    EXPECT_EQ(object.value(QStringLiteral("name")).toString(), row.name);
    EXPECT_EQ(object.value(QStringLiteral("availableVersion")).toString(), row.availableVersion);
    EXPECT_EQ(object.value(QStringLiteral("status")).toString(), QStringLiteral("update-to-buy"));
    EXPECT_EQ(object.value(QStringLiteral("isFree")), QJsonValue(false));
    EXPECT_EQ(object.value(QStringLiteral("productCode")).toString(), QStringLiteral("LUM"));
    EXPECT_EQ(QJsonDocument::fromJson(listJson({})).array().size(), 0);
}
