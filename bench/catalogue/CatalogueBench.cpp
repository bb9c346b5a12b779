// Cost of reading and evaluating a catalogue, bundle look-ups included, at 1,000, 10,000 and
// 100,000 entries. The figure that matters is the ratio of the per-entry costs between sizes: near
// 1 means the cost grows linearly with the entries.
//
// Then the same as the installed bundles grow as well: 10, 100 and 1,000 bundles with catalogues of
// 1,000 and 10,000 entries, each as a ratio against the smallest run (10 bundles, 1,000 entries)
// measured in the same process. More bundles mean more distinct bundles to look at, never more
// work per entry: the per-entry ratio stays near 1 unless some step scans the bundles per entry.
//
// Run: build/bench/catalogue/bench_catalogue (a Release or RelWithDebInfo build gives the figures
// worth quoting).
#include "Evaluation.h"
#include "Installations.h"
#include "ProcessRunner.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace kestrin;

namespace {

// The installed bundles of the first part; the second part also uses 10 and 100.
constexpr int kBundles = 1000;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A folder laid out as an application bundle with the given short version; every tenth carries
// the edition marker.
void makeBundle(const QString &path, const QString &version, bool editionMarker)
{
    writeFile(path + QStringLiteral("/Contents/Info.plist"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>CFBundleName</key>\n\t<string>Bench</string>\n"
        "\t<key>CFBundleShortVersionString</key>\n\t<string>"
            + version.toUtf8() + "</string>\n</dict>\n</plist>\n");
    if (editionMarker)
        writeFile(path + QStringLiteral("/Contents/Resources/.kestrin_list.txt"), {});
}

// Entries in a fixed mix, the same at every size: most name an installed bundle (with an update,
// up to date, or of the other edition), some a missing one, some serve another language.
QByteArray makeCatalogue(int entries, const QString &root, int bundles = kBundles)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n";
    text.reserve(qsizetype(entries) * 400);
    for (int i = 0; i < entries; ++i) {
        const int bundle = i % bundles;
        const bool otherLanguage = i % 20 == 19;
        const bool missing = i % 10 == 9;
        text += "  <product name=\"Product " + QByteArray::number(i) + "\" language=\""
            + (otherLanguage ? "fr-FR" : "en-GB,de-DE") + "\">\n    <productCode>P" + QByteArray::number(i)
            + "</productCode>\n    <path>" + root.toUtf8() + "/Product\\ " + QByteArray::number(bundle)
            + (missing ? "-missing" : "") + ".app</path>\n    <newVersion>3." + QByteArray::number(i % 3)
            + ".0</newVersion>\n    <minVersion>2.0.0</minVersion>\n    <OSMin>10.913</OSMin>\n"
            + (bundle % 10 == 0 ? "    <auth>true</auth>\n" : "")
            + "    <url isFree=\"yes\">https://example.invalid/p.pkg</url>\n"
              "    <releaseNotesURL>https://example.invalid/notes</releaseNotesURL>\n  </product>\n";
    }
    return text + "</catalogue>\n";
}

struct Measurement {
    int bundles = kBundles;
    int entries = 0;
    double seconds = 0; // best of the repetitions
    qsizetype rows = 0;
};

Measurement measure(int entries, int repetitions, const QString &root,
    const InstallationLookup &installations, int bundles = kBundles)
{
    const QByteArray text = makeCatalogue(entries, root, bundles);
    EvaluationContext context;
    context.language = QStringLiteral("en-GB");
    context.osVersionNumber = 14.4;
    context.installations = &installations;
    context.statusTexts = statusTexts();
    Measurement result;
    result.bundles = bundles;
    result.entries = entries;
    result.seconds = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Evaluation evaluation = evaluateCatalogue(text, context);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        result.seconds = std::min(result.seconds, elapsed.count());
        result.rows = evaluation.rows.size();
        if (!evaluation.ranToItsEnd()) {
            std::fprintf(stderr, "evaluation failed: %s\n", qPrintable(evaluation.error->message));
            std::exit(1);
        }
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    // One folder per number of installed bundles: Applications-10, -100 and -1000.
    const auto bundleFolder = [&](int bundles) {
        const QString root = folder.filePath(QStringLiteral("Applications-%1").arg(bundles));
        for (int i = 0; i < bundles; ++i)
            makeBundle(root + QStringLiteral("/Product %1.app").arg(i), QStringLiteral("3.%1.0").arg(i % 2),
                i % 10 == 0);
        return root;
    };
    const QString root = bundleFolder(kBundles);

    const ProcessRunner runner;
    const FileInstallationLookup installations(runner);
    measure(1000, 1, root, installations); // warm the file system's caches

    const Measurement sizes[] = {
        measure(1000, 7, root, installations),
        measure(10000, 5, root, installations),
        measure(100000, 3, root, installations),
    };
    std::printf(
        "Catalogue evaluation (reading + evaluation, bundle look-ups included; best of several runs)\n");
    std::printf("%10s %8s %12s %16s\n", "entries", "rows", "total ms", "us per entry");
    for (const Measurement &m : sizes)
        std::printf("%10d %8lld %12.1f %16.2f\n", m.entries, static_cast<long long>(m.rows), m.seconds * 1e3,
            m.seconds * 1e6 / m.entries);
    const auto perEntry = [](const Measurement &m) { return m.seconds / m.entries; };
    std::printf("per-entry cost ratio 10,000 / 1,000:   %.2f\n", perEntry(sizes[1]) / perEntry(sizes[0]));
    std::printf("per-entry cost ratio 100,000 / 10,000: %.2f\n", perEntry(sizes[2]) / perEntry(sizes[1]));
    std::printf("10,000 entries: %.0f ms wall time\n", sizes[1].seconds * 1e3);

    // The second part: catalogues and installed bundles growing together.
    const QString fewer[] = { bundleFolder(10), bundleFolder(100) };
    measure(1000, 1, fewer[0], installations, 10);
    QList<Measurement> grid;
    for (const int bundles : { 10, 100, 1000 }) {
        const QString &bundleRoot = bundles == 10 ? fewer[0] : bundles == 100 ? fewer[1] : root;
        grid << measure(1000, 7, bundleRoot, installations, bundles)
             << measure(10000, 5, bundleRoot, installations, bundles);
    }
    const Measurement &smallest = grid.first();
    std::printf("\nGrowth with catalogue and installed bundles (best of several runs; ratios against\n"
                "the smallest run, %d bundles and %d entries, in this process)\n",
        smallest.bundles, smallest.entries);
    std::printf("%8s %8s %8s %10s %13s %12s %16s\n", "bundles", "entries", "rows", "total ms", "us per entry",
        "total ratio", "per-entry ratio");
    for (const Measurement &m : grid)
        std::printf("%8d %8d %8lld %10.1f %13.2f %12.2f %16.2f\n", m.bundles, m.entries,
            static_cast<long long>(m.rows), m.seconds * 1e3, m.seconds * 1e6 / m.entries,
            m.seconds / smallest.seconds, perEntry(m) / perEntry(smallest));
    return 0;
}
