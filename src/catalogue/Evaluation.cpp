/*
 * Turns catalogue text into the rows of the product list. evaluateCatalogue parses the document,
 * skips products that do not serve the user's language, and reads each remaining one into an
 * entry. evaluateEntry then tests that entry against the installation through the context's
 * InstallationLookup and builds a row only when every test passes. noteRow raises the flags from
 * each kept row. A thrown error ends the walk, leaving the rows made so far plus an error record.
 * sortRows orders the rows by name afterwards.
 */
#include "Evaluation.h"

#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "Installations.h"
#include "Versions.h"

#include <QDir>

#include <algorithm>
#include <new>

namespace kestrin {

namespace {

bool hasThreeParts(const QString &version)
{
    return version.count(QLatin1Char('.')) == 2;
}

// Steps from the installation lookup to the row; no row when any test fails.
std::optional<ProductRow> evaluateEntry(
    const CatalogueEntry &entry, const EvaluationContext &context, const StatusTexts &texts)
{
    const InstallationLookup &installations = *context.installations;

    // The installation. A path that is not absolute names nothing we could find reliably.
    const QString written = pathFromShellPath(entry.path);
    // A result that is empty or relative drops the entry.
    if (written.isEmpty() || !QDir::isAbsolutePath(written))
        return std::nullopt;
    // The tests below look at the resolved item, so a symbolic link is judged by its target's name
    // and contents.
    const QString bundle = installations.resolvedPath(written);
    if (!installations.exists(bundle))
        return std::nullopt;
    // Compares the last seven characters without regard to case, so "Tool usb.app" is dropped as
    // well.
    if (bundle.right(7).compare(QLatin1String("USB.app"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (installations.exists(bundle + QStringLiteral("/Contents/PkgInfoExtra")))
        return std::nullopt;

    // The edition.
    if (entry.auth != installations.exists(bundle + QStringLiteral("/Contents/Resources/.kestrin_list.txt")))
        return std::nullopt;

    // The installed version and the range the entry updates.
    QString installed = installations.appVersion(bundle);
    // An empty version counts as 1.0.0. The "0.0" an unreadable bundle gives is not empty, fails
    // the three-part test, and drops the row.
    if (installed.isEmpty())
        installed = QStringLiteral("1.0.0");
    // The installed version must lie between minVersion and newVersion inclusive. With min 2.0.0
    // and new 2.3.0, installed 2.3.0 yields an up-to-date row, while 2.4.0 yields none.
    if (!hasThreeParts(installed) || GlobalMod::CompareVersionNumbers(entry.minVersion, installed) > 0
        || GlobalMod::CompareVersionNumbers(installed, entry.newVersion) > 0)
        return std::nullopt;

    ProductRow row;
    row.name = entry.name;
    row.installedVersion = installed;
    row.availableVersion = entry.newVersion;
    if (GlobalMod::CompareVersionNumbers(entry.newVersion, installed) > 0) {
        // An OS number equal to osMin qualifies.
        if (context.osVersionNumber >= entry.osMin) {
            row.status = entry.isFree ? StatusKind::UpdateAvailable : StatusKind::UpdateToBuy;
            row.statusText = entry.isFree ? texts.updateAvailable : texts.updateToBuy;
        } else {
            row.status = StatusKind::RequiresNewerOS;
            // Copies minReq before replacing, so the shared texts stay untouched. "[version]" in
            // any letter case is filled in.
            row.statusText = QString(texts.minReq)
                                 .replace(QStringLiteral("[VERSION]"), osVersionDisplayText(entry.osMin),
                                     Qt::CaseInsensitive);
        }
    } else {
        row.status = StatusKind::UpToDate;
        row.statusText = texts.upToDate;
    }

    // A fresh shared product per row, carried as the row's tag for later installing.
    auto product = std::make_shared<updateProduct>();
    product->productID = entry.productCode;
    product->installedPath = bundle;
    product->installedVersion = installed;
    product->latestVersion = entry.newVersion;
    product->name = entry.name;
    product->OSMin = entry.osMin;
    product->updateURL = entry.url;
    product->releaseNotesURL = entry.releaseNotesURL;
    product->isFree = entry.isFree;
    product->sha256 = entry.sha256;
    product->length = entry.length.bytes;
    product->staging = entry.staging;
    row.product = std::move(product);
    return row;
}

void noteRow(const ProductRow &row, EvaluationFlags &flags)
{
    // A RequiresNewerOS row does not count as an offered update.
    if (row.status == StatusKind::UpdateAvailable || row.status == StatusKind::UpdateToBuy)
        flags.updateOffered = true;
    // Only the exact name "Lumora Scanning" is excluded; "Lumora Scanning Pro" still sets
    // mainProduct.
    if (row.name.startsWith(QLatin1String("Lumora"), Qt::CaseInsensitive)
        && row.name.compare(QLatin1String("Lumora Scanning"), Qt::CaseInsensitive) != 0)
        flags.mainProduct = true;
    if (row.name.startsWith(QLatin1String("Skarvo"), Qt::CaseInsensitive))
        flags.partnerProduct = true;
}

} // namespace

Evaluation evaluateCatalogue(const QByteArray &catalogueText, const EvaluationContext &context)
{
    Evaluation result;
    try {
        // Thrown so that the catch below turns a missing lookup into an evaluation error rather
        // than a null dereference.
        if (!context.installations)
            throw Error(QStringLiteral("No installation lookup was given"));
        const CatalogueDocument document = parseCatalogue(catalogueText);
        const StatusTexts &texts = context.statusTexts;
        for (const CatalogueProduct &product : document.products) {
            if (!servesLanguage(product.language, context.language))
                continue; // its elements are not read at all
            const CatalogueEntry entry = readEntry(product);
            if (auto row = evaluateEntry(entry, context, texts)) {
                noteRow(*row, result.flags);
                result.rows.append(std::move(*row));
            }
        }
    } catch (const Error &e) {
        // Error is caught first. bad_alloc must precede std::exception, since it derives from it.
        result.error = EvaluationError { e.number(), e.message() };
    } catch (const std::bad_alloc &) {
        result.error = EvaluationError { 0, QStringLiteral("out of memory") };
    } catch (const std::exception &e) {
        result.error = EvaluationError { 0, QString::fromUtf8(e.what()) };
    }
    return result;
}

void sortRows(QList<ProductRow> &rows)
{
    // A stable sort keeps catalogue order among names that differ only in case.
    std::stable_sort(rows.begin(), rows.end(), [](const ProductRow &left, const ProductRow &right) {
        return left.name.compare(right.name, Qt::CaseInsensitive) < 0;
    });
}

} // namespace kestrin
