/*
 * Decides whether a signed catalogue may be used. Both public checks first run the shared
 * signature-and-expiry step: it verifies the signature, reads the tab-separated trusted comment
 * through readTrustedComment, and refuses an unreadable comment or a passed expiry. The published
 * check then adds the rules the debug check skips. These are a required timestamp, a file name
 * that matches the address, an implied lifetime when no expiry is given, and no going back behind
 * the newest timestamp seen. Results travel as TrustVerdict, whose timestamp the published check
 * clamps to the clock so the caller can remember it.
 */
#include "CatalogueTrust.h"

#include "CatalogueSignature.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace kestrin {

namespace {

// Unix seconds as minisign and `date +%s` write them: decimal digits only.
std::optional<qint64> seconds(const QByteArray &value)
{
    // The digit test comes first because toLongLong would also take a leading sign such as "-5" or
    // "+5". An empty value is refused as well.
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // ok is false when the digits overflow qint64 (twenty nines, say), so such a value counts as
    // unreadable rather than wrapping.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Builds a verdict that holds only the reason: accepted stays false, and timestamp and mismatch
// keep their defaults.
TrustVerdict refused(const QString &reason)
{
    TrustVerdict verdict;
    verdict.reason = reason;
    return verdict;
}

// The signature, then the fields both kinds of catalogue need; the verdict carries the fields'
// timestamp when they pass.
TrustVerdict checkSignatureAndExpiry(const QByteArray &catalogue, const QByteArray &signatureText,
    const QStringList &publicKeys, qint64 now, TrustedComment *fields)
{
    const SignatureCheck signature = verifyCatalogueSignature(catalogue, signatureText, publicKeys);
    if (!signature.valid) {
        TrustVerdict verdict = refused(signature.reason);
        // mismatch is copied only on this path, so a caller can tell a catalogue and signature
        // that do not belong together from every other refusal.
        verdict.mismatch = signature.mismatch;
        return verdict;
    }
    *fields = readTrustedComment(signature.trustedComment);
    const QString comment = QString::fromUtf8(signature.trustedComment);
    // Any problem refuses, including one in a field the caller never uses. A debug catalogue with
    // "file" given twice is therefore refused too.
    if (!fields->problem.isEmpty())
        return refused(QStringLiteral("The trusted comment of the catalogue's signature (\"%1\") cannot be read: %2")
                           .arg(comment, fields->problem));
    // Expiry is inclusive: with expires 1000 and now 1000 the catalogue is already refused. With
    // no expires nothing is refused here, because the implied lifetime belongs to the published
    // check only.
    if (fields->expires && *fields->expires <= now)
        return refused(QStringLiteral("The catalogue's signature expired on %1 (trusted comment \"%2\"): sign the "
                                      "catalogue again")
                           .arg(signingDateText(*fields->expires), comment));
    TrustVerdict verdict;
    verdict.accepted = true;
    // The raw signed timestamp, not yet clamped. The debug check returns it as it stands.
    verdict.timestamp = fields->timestamp;
    return verdict;
}

} // namespace

// Splits on tabs and records only the first problem. Later pieces are still parsed, and for a
// field given twice the first value is kept.
TrustedComment readTrustedComment(const QByteArray &comment)
{
    TrustedComment fields;
    const auto noteProblem = [&](const QString &problem) {
        if (fields.problem.isEmpty())
            fields.problem = problem;
    };
    for (const QByteArray &piece : comment.split('\t')) {
        const qsizetype colon = piece.indexOf(':');
        if (colon < 0)
            continue; // a bare word, such as minisign's "hashed"
        const QByteArray key = piece.left(colon);
        // The key ends at the first colon, so "file:a:b" yields the value "a:b".
        const QByteArray value = piece.mid(colon + 1);
        const auto twice = [&] { noteProblem(QStringLiteral("the field \"%1\" is given twice").arg(QString::fromUtf8(key))); };
        if (key == "timestamp" || key == "expires") {
            std::optional<qint64> &field = key == "timestamp" ? fields.timestamp : fields.expires;
            if (field) {
                twice();
                continue;
            }
            // An unreadable value leaves the field empty. A second copy of that key is then parsed
            // instead of being reported as given twice.
            field = seconds(value);
            if (!field)
                noteProblem(QStringLiteral("%1 \"%2\" is not a number of seconds since 1970")
                                .arg(QString::fromUtf8(key), QString::fromUtf8(value)));
            else if (*field > kMaxUnixSeconds)
                noteProblem(QStringLiteral("%1 \"%2\" is too large for seconds since 1970: it looks like "
                                           "nanoseconds or microseconds written by mistake")
                                .arg(QString::fromUtf8(key), QString::fromUtf8(value)));
        } else if (key == "file") {
            // "file:" with nothing after it still sets an empty name. The published check then
            // compares that name with the address.
            if (fields.file)
                twice();
            else
                fields.file = QString::fromUtf8(value);
        }
    }
    return fields;
}

QString signingDateText(qint64 unixSeconds)
{
    // The fixed UTC zone gives the same text whatever the machine's time zone.
    return QDateTime::fromSecsSinceEpoch(unixSeconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

TrustVerdict checkPublishedCatalogue(const QByteArray &catalogue, const QByteArray &signatureText,
    const QStringList &publicKeys, const QUrl &address, qint64 now, std::optional<qint64> newestSeen)
{
    TrustedComment fields;
    TrustVerdict verdict = checkSignatureAndExpiry(catalogue, signatureText, publicKeys, now, &fields);
    if (!verdict.accepted)
        return verdict;
    // Checked only after the shared step, so an unreadable timestamp has already been refused
    // there with its own reason.
    if (!fields.timestamp)
        return refused(QStringLiteral("The catalogue's signature has no timestamp in its trusted comment, so a replayed "
                                      "old catalogue could not be told apart: sign it with kestrin-catalogue sign, or "
                                      "with minisign and a trusted comment that holds \"timestamp:\" and "
                                      "\"expires:\" fields"));
    // The address's own name, as the storage service names the object (letter case counts there).
    const QString name = address.fileName();
    // When the address path ends in a slash, fileName() is empty, and any given "file" is refused.
    if (fields.file && *fields.file != name)
        return refused(QStringLiteral("The catalogue's signature was made for the file \"%1\", not for \"%2\" at %3")
                           .arg(*fields.file, name, address.toDisplayString()));
    // Example: timestamp 0 and now 7776000 (90 days) gives 0 <= 0, so the catalogue is refused; a
    // catalogue signed one second later would pass.
    if (!fields.expires && *fields.timestamp <= now - kImplicitLifetime)
        return refused(QStringLiteral("The catalogue's signature has no \"expires\" field and was made on %1, so it "
                                      "counts as expired on %2, 90 days later: sign the catalogue again, with an "
                                      "\"expires\" field")
                           .arg(signingDateText(*fields.timestamp), signingDateText(*fields.timestamp + kImplicitLifetime)));
    // Equal timestamps pass, so the same catalogue fetched again at the next run is accepted.
    if (newestSeen && *fields.timestamp < *newestSeen)
        return refused(QStringLiteral("The catalogue at %1 was signed on %2, older than the catalogue of %3 already seen: "
                                      "an old catalogue is being served in place of the current one")
                           .arg(address.toDisplayString(), signingDateText(*fields.timestamp),
                               signingDateText(*newestSeen)));
    // Only a note: the verdict stays accepted.
    if (*fields.timestamp > now + kClockAheadNoted)
        verdict.note = QStringLiteral("The catalogue was signed on %1, more than a day ahead of this computer's clock "
                                      "(%2): one of the two clocks is wrong; the clock's time is kept as the newest "
                                      "seen")
                           .arg(signingDateText(*fields.timestamp), signingDateText(now));
    // A timestamp five days ahead becomes now, so the value the caller remembers never runs ahead
    // of this clock.
    verdict.timestamp = std::min(*fields.timestamp, now);
    return verdict;
}

TrustVerdict checkDebugCatalogue(
    const QByteArray &catalogue, const QByteArray &signatureText, const QStringList &publicKeys, qint64 now)
{
    TrustedComment fields;
    // The fields are discarded: only the signature, a readable comment and an explicit expires
    // count here.
    return checkSignatureAndExpiry(catalogue, signatureText, publicKeys, now, &fields);
}

} // namespace kestrin
