/*
 * Carries out the release and rollout commands of kestrin-catalogue, which edit a catalogue file
 * in place. Both read the file through readForEditing, which refuses a symbolic link and reads as
 * the updater does. An edit then goes through writeEdited, which lints the result and replaces the
 * file in one step only when the lint finds no error. release hashes the package, asks planRelease
 * for the edited text and prints the changes. rollout may set or lift rolloutPaused for one
 * product, then prints every entry's staging at a chosen moment; "now" comes from the injected
 * Clock, so a run can fix it.
 */
#include "MakerRelease.h"

#include "AtomicFile.h"
#include "CatalogueEdit.h"
#include "CatalogueLint.h"
#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "MakerCommandLine.h"
#include "NetworkCatalogueSource.h"
#include "Rollout.h"
#include "Sha256.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace kestrin {

using namespace maker;

namespace {

// The catalogue to edit, read as the updater reads one; none, with the reason printed. One behind
// a symbolic link is refused: writing the edit in one step would replace the link with a file.
std::optional<QByteArray> readForEditing(const QString &path, FILE *err)
{
    // lstat, not stat, so the link itself is seen. A path that does not exist passes here and is
    // reported by readCatalogueFile below.
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        print(err, QStringLiteral("kestrin-catalogue: %1 is a symbolic link; edit the file it points to\n").arg(path));
        return std::nullopt;
    }
    // Any outcome other than Obtained is a failure, and its message is printed as
    // readCatalogueFile gives it.
    const RetrievalResult file = readCatalogueFile(path);
    if (file.outcome != RetrievalOutcome::Obtained) {
        print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(file.errorMessage));
        return std::nullopt;
    }
    return file.text;
}

// Lints the edited text and writes it in one step with the file's own mode; a result the updater
// could not read is not written.
bool writeEdited(const QString &path, const QByteArray &text, FILE *err)
{
    // The lint runs on the edited text before anything touches the disk, so an edit with errors
    // leaves the file as it was. Warnings do not stop the write and are printed only after it
    // succeeded.
    const LintReport report = lintCatalogue(text);
    if (report.errors() > 0) {
        print(err, lintText(path, report));
        print(err, QStringLiteral("kestrin-catalogue: the result would have errors; %1 is left as it was\n").arg(path));
        return false;
    }
    struct stat status { };
    // The present file's permission bits, setuid, setgid and sticky bits are kept; 07777 drops the
    // file type. When stat fails the new file gets 0644. readForEditing has refused a link, so
    // stat here sees the file itself.
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &status) == 0 ? mode_t(status.st_mode & 07777) : 0644;
    // replaceFileAtomically returns an empty string on success and the reason otherwise.
    if (const QString problem = replaceFileAtomically(path, text, mode); !problem.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(problem));
        return false;
    }
    if (report.warnings() > 0) {
        print(err, lintText(path, report));
        print(err, QStringLiteral("kestrin-catalogue: written, with %1 warning(s)\n").arg(report.warnings()));
    }
    return true;
}

// A time on the command line: the catalogue's form, or "now".
std::optional<QDateTime> timeArgument(const QString &text, const Clock &now)
{
    // Only the exact lower-case word "now" is taken. It is turned to UTC, as dayText prints every
    // time. Anything else goes to parseCatalogueTime, and the callers report its empty optional as
    // a usage error.
    if (text == QLatin1String("now"))
        return now().toUTC();
    return parseCatalogueTime(text);
}

} // namespace

// Returns kToolUsage for a wrong command line. Returns kToolFailed when the catalogue, the package
// or the edit fails. Returns kToolClean both when the catalogue was written and when there was
// nothing to change.
int releaseCommand(const QStringList &arguments, FILE *out, FILE *err, const Clock &now)
{
    const Arguments command = parse(arguments, { QStringLiteral("--critical"), QStringLiteral("--allow-older") },
        { QStringLiteral("--product"), QStringLiteral("--version"), QStringLiteral("--package"), QStringLiteral("--url"),
            QStringLiteral("--published"), QStringLiteral("--rollout"), QStringLiteral("--notes"),
            QStringLiteral("--language") });
    // Exactly three dot-separated runs of digits: "1.2.0" and "10.0.15" match, "1.2" and "v1.2.0"
    // do not.
    static const QRegularExpression threeNumbers(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"));
    ReleaseRequest request;
    request.productCode = command.value(QStringLiteral("--product"));
    request.version = command.value(QStringLiteral("--version"));
    request.url = command.value(QStringLiteral("--url"));
    // Parsed before the checks so that a --published which does not read can be reported. It is
    // reported only when every earlier check passes.
    std::optional<QDateTime> published;
    if (command.has(QStringLiteral("--published")))
        published = timeArgument(command.value(QStringLiteral("--published")), now);
    QString usage;
    // The checks stop at the first that fails, so one run reports one problem: a parse error, then
    // a missing operand or option, then the version's form, then the time.
    if (!command.error.isEmpty())
        usage = command.error;
    else if (command.operands.size() != 1 || request.productCode.isEmpty() || request.version.isEmpty()
        || !command.has(QStringLiteral("--package")) || request.url.isEmpty())
        usage = QStringLiteral("usage: release CATALOGUE --product CODE --version X.Y.Z --package FILE --url URL ...");
    else if (!threeNumbers.match(request.version).hasMatch())
        usage = QStringLiteral("--version takes three numbers such as 1.2.0");
    else if (command.has(QStringLiteral("--published")) && !published)
        usage = QStringLiteral("--published takes \"now\" or a time such as 2026-12-10T09:00:00Z");
    if (!usage.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue release: %1\n").arg(usage));
        return kToolUsage;
    }
    request.published = published;
    if (command.has(QStringLiteral("--rollout")))
        request.rollout = command.value(QStringLiteral("--rollout"));
    if (command.has(QStringLiteral("--notes")))
        request.releaseNotesURL = command.value(QStringLiteral("--notes"));
    // An absent --language gives an empty value and so no languages. "en,de" gives two, each
    // trimmed of spaces.
    for (const QString &language : command.value(QStringLiteral("--language")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        request.languages << language.trimmed();
    request.critical = command.has(QStringLiteral("--critical"));
    request.allowOlder = command.has(QStringLiteral("--allow-older"));

    const QString path = command.operands.first();
    // The catalogue is read before the package is hashed, so a wrong catalogue path fails without
    // reading a large package.
    const std::optional<QByteArray> text = readForEditing(path, err);
    if (!text)
        return kToolFailed;
    const QString package = command.value(QStringLiteral("--package"));
    QString problem;
    // sha256OfFile also fills request.length with the package's size in bytes. The digest goes
    // into the entry as lower-case hex.
    const std::optional<QByteArray> sha256 = sha256OfFile(package, &problem, &request.length);
    if (!sha256) {
        print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(package, problem));
        return kToolFailed;
    }
    request.sha256 = QString::fromLatin1(sha256->toHex());
    // planRelease makes the edit in memory. A non-empty refusal means nothing is written, and an
    // empty change list means no edit is needed and the file is not touched.
    const ReleaseEdit edit = planRelease(*text, request);
    if (!edit.refusal.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue: %1: %2; nothing written\n").arg(path, edit.refusal));
        return kToolFailed;
    }
    if (edit.changes.isEmpty()) {
        print(out, QStringLiteral("%1: nothing to change\n").arg(path));
        return kToolClean;
    }
    if (!writeEdited(path, edit.text, err))
        return kToolFailed;
    // The changes go to out, one per line, only after the write succeeded.
    print(out, edit.changes.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    print(out, QStringLiteral("%1: written; sign it before it is published\n").arg(path));
    return kToolClean;
}

namespace {

// Minute precision in UTC; seconds are dropped, not rounded, so 09:00:59 shows as 09:00.
QString dayText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC");
}

// A share as the maker reads it: whole per cents, tenths below 10, never rounded up to a figure
// not yet reached.
QString percentText(double share)
{
    // Example: 37.9 shows as "37 %". 2.37 shows as "2.3 %" (23.7 floored to 23, then divided by
    // 10). 99.95 shows as "99 %", so a ramp is never shown complete before it is.
    const double shown = share >= 10.0 ? std::floor(share) : std::floor(share * 10.0) / 10.0;
    return QString::number(shown) + QStringLiteral(" %");
}

// Where an entry's staging stands at `at`, as quiet runs see it.
QString stagingText(const EntryStaging &staging, const QDateTime &at)
{
    // The cases are tried in order: critical beats everything, then a missing rollout, then a
    // missing published time, then a pause already in force.
    if (staging.critical)
        return QStringLiteral("critical, offered to all");
    if (!staging.rollout) {
        return staging.problems.isEmpty() ? QStringLiteral("not staged, offered to all")
                                          : QStringLiteral("offered to all: %1").arg(staging.problems.join(QStringLiteral("; ")));
    }
    // Without a published time there is no fixed start, so no share can be given for `at`.
    if (!staging.published)
        return QStringLiteral("staged from each installation's first sight of it (no published time)");
    const QDateTime start = *staging.published;
    const QDateTime complete = rolloutCompletes(*staging.rollout, start);
    // A pause at or before `at` freezes the share at the pause time. A pause still to come is only
    // named in the suffix below, and the share is worked out at `at`.
    if (staging.rolloutPaused && *staging.rolloutPaused <= at)
        return QStringLiteral("%1 offered, paused since %2")
            .arg(percentText(rolloutShare(*staging.rollout, start, *staging.rolloutPaused)), dayText(*staging.rolloutPaused));
    const QString pauses = staging.rolloutPaused ? QStringLiteral(", pauses on %1").arg(dayText(*staging.rolloutPaused)) : QString();
    // Reached only when any pause lies after `at`. At or past completion the ramp is shown
    // complete, without the pause suffix.
    if (at >= complete)
        return QStringLiteral("100 % offered, all since %1").arg(dayText(complete));
    if (at < start)
        return QStringLiteral("0 % offered until %1, all on %2%3").arg(dayText(start), dayText(complete), pauses);
    return QStringLiteral("%1 offered, all on %2%3")
        .arg(percentText(rolloutShare(*staging.rollout, start, at)), dayText(complete), pauses);
}

} // namespace

// Returns kToolUsage for a wrong command line. Returns kToolFailed when reading, editing or
// writing fails or when the code names no entry. Otherwise returns kToolClean after the listing.
int rolloutCommand(const QStringList &arguments, FILE *out, FILE *err, const Clock &now)
{
    const Arguments command = parse(arguments, {}, { QStringLiteral("--at"), QStringLiteral("--pause"), QStringLiteral("--resume") });
    // Defaults to now in UTC. --at replaces it, and an --at that does not read leaves it empty,
    // which the check below reports.
    std::optional<QDateTime> at = now().toUTC();
    if (command.has(QStringLiteral("--at")))
        at = timeArgument(command.value(QStringLiteral("--at")), now);
    // Giving both --pause and --resume is refused with the general usage line.
    if (!command.error.isEmpty() || command.operands.size() != 1 || !at
        || (command.has(QStringLiteral("--pause")) && command.has(QStringLiteral("--resume")))) {
        print(err, QStringLiteral("kestrin-catalogue rollout: %1\n")
                       .arg(!command.error.isEmpty() ? command.error
                               : !at ? QStringLiteral("--at takes \"now\" or a time such as 2026-12-10T09:00:00Z")
                                     : QStringLiteral("usage: rollout CATALOGUE [--at TIME] [--pause CODE | --resume CODE]")));
        return kToolUsage;
    }
    const QString path = command.operands.first();
    const std::optional<QByteArray> read = readForEditing(path, err);
    if (!read)
        return kToolFailed;
    QByteArray text = *read;
    CatalogueDocument document;
    QList<CatalogueEntry> entries;
    // readAll parses `text` into document and entries, filling both afresh. It runs once on the
    // file and again after a write, so the listing shows what is now on disk. A parse Error is
    // printed with the path and makes it return false.
    const auto readAll = [&]() -> bool {
        try {
            document = parseCatalogue(text);
            entries.clear();
            for (const CatalogueProduct &product : std::as_const(document.products))
                entries << readEntry(product);
        } catch (const Error &e) {
            print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(path, e.message()));
            return false;
        }
        return true;
    };
    if (!readAll())
        return kToolFailed;

    const bool pause = command.has(QStringLiteral("--pause"));
    if (pause || command.has(QStringLiteral("--resume"))) {
        const QString code = command.value(pause ? QStringLiteral("--pause") : QStringLiteral("--resume"));
        QList<EntryEdit> edits;
        // i is the entry's position in entries, which follow document.products in order; each
        // EntryEdit carries that position.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const CatalogueEntry &entry = entries.at(i);
            if (entry.productCode != code)
                continue;
            // A pause stays where it was set: setting it again would move the point the ramp halted.
            if (pause && entry.staging.rolloutPaused)
                continue;
            // Resuming an entry with no pause is skipped as well, so neither a pause nor a resume
            // writes when there is nothing to do.
            if (!pause && !entry.staging.rolloutPaused)
                continue;
            // A pause stores `at` in the catalogue's time form. A resume passes no value for
            // rolloutPaused, which the usage text describes as removing it.
            edits.append({ i, { { QStringLiteral("rolloutPaused"),
                                 pause ? std::optional<QString>(catalogueTimeText(*at)) : std::nullopt } } });
        }
        // Checked after the loop and before any write. A code that names no entry is an error,
        // while a code whose entries need no change is only reported as such below.
        if (std::none_of(entries.begin(), entries.end(), [&](const CatalogueEntry &entry) { return entry.productCode == code; })) {
            print(err, QStringLiteral("kestrin-catalogue: %1: no entry has the productCode \"%2\"\n").arg(path, code));
            return kToolFailed;
        }
        if (!edits.isEmpty()) {
            const EditedCatalogue edited = editCatalogue(text, edits);
            if (!edited.problem.isEmpty()) {
                print(err, QStringLiteral("kestrin-catalogue: %1: %2; nothing written\n").arg(path, edited.problem));
                return kToolFailed;
            }
            if (!writeEdited(path, edited.text, err))
                return kToolFailed;
            // The edited text replaces the text that was read before it is read again, so later
            // output agrees with the file just written.
            text = edited.text;
            if (!readAll())
                return kToolFailed;
        }
        // Example: "cat.xml: app paused at ..." when edits were written, or "cat.xml: app was
        // paused already, nothing changed" when none were needed.
        print(out, QStringLiteral("%1: %2 %3 %4; sign it before it is published\n")
                       .arg(path, code,
                           edits.isEmpty() ? (pause ? QStringLiteral("was paused already,") : QStringLiteral("was not paused,"))
                                           : (pause ? QStringLiteral("paused at") : QStringLiteral("resumed at")),
                           edits.isEmpty() ? QStringLiteral("nothing changed") : dayText(*at)));
    }
    for (const CatalogueEntry &entry : std::as_const(entries)) {
        // Entries without a product code or a new version have no release to stage and are left
        // out of the listing.
        if (entry.productCode.isEmpty() || entry.newVersion.isEmpty())
            continue;
        // A language of "*" or none gets no bracket; any other is shown as, for example, " [de]".
        const QString language = entry.language.isEmpty() || entry.language == QLatin1String("*")
            ? QString()
            : QStringLiteral(" [%1]").arg(entry.language);
        print(out, QStringLiteral("%1%2 %3: %4\n")
                       .arg(entry.name.isEmpty() ? entry.productCode : entry.name, language, entry.newVersion,
                           stagingText(entry.staging, *at)));
    }
    return kToolClean;
}

} // namespace kestrin
