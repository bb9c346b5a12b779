/*
 * Turns evaluated rows into the --list output. The plain form is one tab-separated line per row,
 * with oneField blanking tabs and line breaks inside values. The JSON form is an indented array in
 * which each row's product fields are joined with the Offer at the same index. A row without a
 * product uses a default-constructed updateProduct, so its product fields come out as that type's
 * defaults.
 */
#include "ListOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestrin {

namespace {
// Works on its own copy and replaces each tab, line feed and carriage return by a blank: "A\tB"
// becomes "A B".
QString oneField(QString value)
{
    for (QChar &c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return value;
}
} // namespace

// Any value outside the listed cases gives an empty name.
QString statusName(StatusKind status)
{
    switch (status) {
    case StatusKind::UpToDate:
        return QStringLiteral("up-to-date");
    case StatusKind::UpdateAvailable:
        return QStringLiteral("update-available");
    case StatusKind::UpdateToBuy:
        return QStringLiteral("update-to-buy");
    case StatusKind::RequiresNewerOS:
        return QStringLiteral("requires-newer-os");
    case StatusKind::HeldByAdministrator:
        return QStringLiteral("held-by-administrator");
    }
    return {};
}

// Every row ends with a line feed; no rows gives an empty text.
QString listText(const QList<ProductRow> &rows)
{
    QString text;
    for (const ProductRow &row : rows) {
        text += oneField(row.name) + QLatin1Char('\t') + oneField(row.installedVersion) + QLatin1Char('\t')
            + oneField(row.availableVersion) + QLatin1Char('\t') + oneField(row.statusText)
            + QLatin1Char('\n');
    }
    return text;
}

QByteArray listJson(const QList<ProductRow> &rows, const QList<Offer> &offers)
{
    QJsonArray array;
    // A present time becomes ISO 8601 text in UTC; an absent one becomes JSON null.
    const auto time = [](const std::optional<QDateTime> &when) {
        return when ? QJsonValue(when->toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ProductRow &row = rows[i];
        // value() gives a default Offer when `offers` is shorter than the rows, as with the
        // default empty list.
        const Offer offer = offers.value(i);
        const updateProduct empty;
        const updateProduct &product = row.product ? *row.product : empty;
        QJsonObject object {
            { QStringLiteral("name"), row.name },
            { QStringLiteral("productCode"), product.productID },
            { QStringLiteral("installedVersion"), row.installedVersion },
            { QStringLiteral("availableVersion"), row.availableVersion },
            { QStringLiteral("status"), statusName(row.status) },
            { QStringLiteral("statusText"), row.statusText },
            { QStringLiteral("path"), product.installedPath },
            { QStringLiteral("isFree"), product.isFree },
            { QStringLiteral("updateURL"), product.updateURL },
            { QStringLiteral("releaseNotesURL"), product.releaseNotesURL },
        };
        // Only where the entry gives a digest, so listings of catalogues without one stay as they were.
        if (product.sha256.state == PackageDigest::State::Given) {
            object.insert(QStringLiteral("sha256"), product.sha256.hex());
        } else if (product.sha256.state == PackageDigest::State::Malformed) {
            // A malformed digest is listed as it was written, together with the reason it cannot
            // be used.
            object.insert(QStringLiteral("sha256"), product.sha256.written);
            object.insert(QStringLiteral("sha256Problem"), product.sha256.problem);
        }
        if (product.length)
            object.insert(QStringLiteral("length"), double(*product.length));
        QJsonArray heldBy;
        // Each hold is listed by its name, in the order the offer gives.
        for (Hold hold : offer.heldBy)
            heldBy.append(holdName(hold));
        object.insert(QStringLiteral("published"), time(product.staging.published));
        object.insert(QStringLiteral("critical"), product.staging.critical);
        object.insert(QStringLiteral("quietOffer"), offer.quietOffer());
        object.insert(QStringLiteral("heldBy"), heldBy);
        object.insert(QStringLiteral("offeredFrom"), time(offer.offeredFrom));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace kestrin
