// The catalogue text, the one input that comes from the network: read and evaluated as a run does,
// against installations made up from the entries' own paths so every branch of the evaluation is
// reachable without a file system.

#include "FuzzSupport.h"

#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "Evaluation.h"
#include "Rollout.h"
#include "Versions.h"

#include <algorithm>
#include <optional>

using namespace kestrin;

namespace {

// Installations by the look of their path: anything exists except a path that mentions "Missing";
// a bundle whose path mentions "Extra" carries the exclusion marker and one that mentions "Auth"
// the edition marker; the version is the bundle's name after its last "_" ("Lumora_3.2.1.app" is
// 3.2.1; no "_" reads as "0.0", as an unreadable bundle does); "->" stands for a symbolic link to
// what follows it.
class PathInstallations : public InstallationLookup {
public:
    bool exists(const QString &path) const override
    {
        static const QString exclusion = QStringLiteral("/Contents/PkgInfoExtra");
        static const QString edition = QStringLiteral("/Contents/Resources/.kestrin_list.txt");
        if (path.endsWith(exclusion))
            return path.chopped(exclusion.size()).contains(QLatin1String("Extra"));
        if (path.endsWith(edition))
            return path.chopped(edition.size()).contains(QLatin1String("Auth"));
        return !path.contains(QLatin1String("Missing"));
    }

    QString appVersion(const QString &bundlePath) const override
    {
        QString name = bundlePath.section(QLatin1Char('/'), -1);
        if (name.endsWith(QLatin1String(".app")))
            name.chop(4);
        const qsizetype mark = name.lastIndexOf(QLatin1Char('_'));
        return mark < 0 ? QStringLiteral("0.0") : name.mid(mark + 1);
    }

    QString resolvedPath(const QString &path) const override
    {
        const qsizetype link = path.indexOf(QLatin1String("->"));
        return link < 0 ? path : path.mid(link + 2);
    }
};

bool offersUpdate(StatusKind status)
{
    return status == StatusKind::UpdateAvailable || status == StatusKind::UpdateToBuy;
}

void checkEvaluation(const Evaluation &evaluation, const EvaluationContext &context,
                     const std::optional<qsizetype> &products)
{
    if (evaluation.error) {
        FUZZ_CHECK(!evaluation.error->message.isEmpty());
    } else {
        // A document that cannot be read stops the evaluation.
        FUZZ_CHECK(products.has_value());
    }
    if (!products) {
        FUZZ_CHECK(evaluation.error.has_value());
        FUZZ_CHECK(evaluation.rows.isEmpty());
        return;
    }
    FUZZ_CHECK(evaluation.rows.size() <= *products);

    bool offered = false;
    for (const ProductRow &row : evaluation.rows) {
        FUZZ_CHECK(row.product != nullptr);
        FUZZ_CHECK(!row.statusText.isEmpty());
        FUZZ_CHECK(row.product->name == row.name);
        FUZZ_CHECK(row.product->installedVersion == row.installedVersion);
        FUZZ_CHECK(row.product->latestVersion == row.availableVersion);
        FUZZ_CHECK(!row.product->installedPath.isEmpty());
        FUZZ_CHECK(row.installedVersion.count(QLatin1Char('.')) == 2);

        // The status follows from the two versions, the free flag and the OS requirement.
        const int order = GlobalMod::CompareVersionNumbers(row.availableVersion, row.installedVersion);
        switch (row.status) {
        case StatusKind::UpToDate:
            FUZZ_CHECK(order == 0);
            break;
        case StatusKind::UpdateAvailable:
            FUZZ_CHECK(order > 0 && row.product->isFree && context.osVersionNumber >= row.product->OSMin);
            break;
        case StatusKind::UpdateToBuy:
            FUZZ_CHECK(order > 0 && !row.product->isFree && context.osVersionNumber >= row.product->OSMin);
            break;
        case StatusKind::RequiresNewerOS:
            FUZZ_CHECK(order > 0 && context.osVersionNumber < row.product->OSMin);
            break;
        case StatusKind::HeldByAdministrator:
            // Only the offer decision, after the evaluation, says so; the catalogue alone never does.
            FUZZ_CHECK(false);
            break;
        }
        offered = offered || offersUpdate(row.status);
    }
    FUZZ_CHECK(evaluation.flags.updateOffered == offered);

    QList<ProductRow> sorted = evaluation.rows;
    sortRows(sorted);
    FUZZ_CHECK(sorted.size() == evaluation.rows.size());
    FUZZ_CHECK(std::is_sorted(sorted.cbegin(), sorted.cend(), [](const ProductRow &left, const ProductRow &right) {
        return left.name.compare(right.name, Qt::CaseInsensitive) < 0;
    }));
}

// A staging that was read is one the ramp can follow: a plan as its parser promises, a share that
// stays between 0 and 100 and never falls as time goes on, and a moment for each share.
void checkStaging(const EntryStaging &staging)
{
    if (!staging.rollout)
        return;
    const QList<double> &days = staging.rollout->dailyPercentages;
    FUZZ_CHECK(!days.isEmpty() && days.size() <= kMaxRolloutDays && days.last() == 100.0);
    FUZZ_CHECK(std::is_sorted(days.cbegin(), days.cend()) && days.first() > 0.0);
    const QDateTime start = staging.published.value_or(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    double before = 0.0;
    for (const int hours : {-1, 0, 5, 24, 100, 24 * 31}) {
        const double share = rolloutShare(*staging.rollout, start, start.addSecs(qint64(hours) * 3600));
        FUZZ_CHECK(share >= before && share <= 100.0);
        before = share;
    }
    FUZZ_CHECK(before == 100.0);
    FUZZ_CHECK(rolloutExceeds(*staging.rollout, start, 50.0) <= rolloutCompletes(*staging.rollout, start));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray catalogue = fuzz::bytes(data, size);

    // The reader alone: how many entries a readable document has, or nothing.
    std::optional<qsizetype> products;
    try {
        const CatalogueDocument document = parseCatalogue(catalogue);
        products = document.products.size();
        for (const CatalogueProduct &product : document.products) {
            try {
                const CatalogueEntry entry = readEntry(product);
                FUZZ_CHECK(!entry.minVersion.isEmpty());
                FUZZ_CHECK(entry.osMin == entry.osMin); // never NaN
                checkStaging(entry.staging);
            } catch (const Error &) {
                // an empty element of ours: the evaluation stops there
            }
        }
    } catch (const Error &) {
    }

    // Evaluated as an English user on macOS 10.15 and a German one on macOS 13: both sides of the
    // language filter and of most OS requirements.
    const PathInstallations installations;
    const StatusTexts texts{QStringLiteral("Up-to-date"), QStringLiteral("Update available"),
                            QStringLiteral("Update available to buy"), QStringLiteral("Requires macOS [VERSION]")};
    for (const EvaluationContext &context :
         {EvaluationContext{QStringLiteral("en-US"), 10.915, &installations, texts},
          EvaluationContext{QStringLiteral("de-DE"), 13.0, &installations, texts}}) {
        checkEvaluation(evaluateCatalogue(catalogue, context), context, products);
    }
    return 0;
}
