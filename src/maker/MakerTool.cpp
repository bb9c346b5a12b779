/*
 * Runs the maker's tool kestrin-catalogue. runMakerTool takes the first argument as the command
 * and hands the rest to lint, digest, keygen, sign or verify here, or to release and rollout. Each
 * command parses its own command line with parse, writes results to out and reports to err through
 * print, and returns one of the kTool exit codes. Catalogues are read with readCatalogueFile, and
 * sign and verify call the updater's trust checks on what they write or read. Passwords come from
 * an injected PasswordPrompt or from standard input, and passwords and the secret key file's text
 * are wiped with sodium_memzero once used.
 */
#include "MakerTool.h"

#include "AtomicFile.h"
#include "BuildSettings.h"
#include "CatalogueLint.h"
#include "CatalogueSignature.h"
#include "CatalogueTrust.h"
#include "MakerCommandLine.h"
#include "MakerRelease.h"
#include "NetworkCatalogueSource.h"
#include "RegularFile.h"
#include "SecretKeyFile.h"
#include "Sha256.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

using namespace maker;

// Takes an errno value the caller saved, since later calls may change errno. The message is
// decoded from the local 8-bit encoding.
QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// ---- lint -------------------------------------------------------------------------------------

LintReport lintFile(const QString &path, const std::optional<QString> &language)
{
    // Read as `kestrin --list --catalogue FILE` reads it: bounded, and a FIFO cannot hold the run.
    const RetrievalResult file = readCatalogueFile(path);
    if (file.outcome != RetrievalOutcome::Obtained) {
        LintReport report;
        report.findings.append({ LintFinding::Severity::Error, 0, 0, file.errorMessage });
        return report;
    }
    return lintCatalogue(file.text, language);
}


// The shape is {"file": "cat.xml", "errors": 1, "warnings": 0, "findings": [{"severity": "error",
// "line": 3, "column": 5, "message": ...}]}, indented.
QByteArray lintJson(const QString &path, const LintReport &report)
{
    QJsonArray findings;
    for (const LintFinding &finding : report.findings)
        findings.append(QJsonObject { { QStringLiteral("severity"), severityName(finding.severity) },
            { QStringLiteral("line"), finding.line }, { QStringLiteral("column"), finding.column },
            { QStringLiteral("message"), finding.message } });
    return QJsonDocument(QJsonObject { { QStringLiteral("file"), path },
                             { QStringLiteral("errors"), report.errors() },
                             { QStringLiteral("warnings"), report.warnings() },
                             { QStringLiteral("findings"), findings } })
        .toJson(QJsonDocument::Indented);
}

int lint(const QStringList &arguments, FILE *out, FILE *err)
{
    // --json is a flag and --language takes one value.
    const Arguments command = parse(arguments, { QStringLiteral("--json") }, { QStringLiteral("--language") });
    if (!command.error.isEmpty() || command.operands.size() != 1) {
        print(err, QStringLiteral("kestrin-catalogue lint: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("give one catalogue file") : command.error));
        return kToolUsage;
    }
    const QString path = command.operands.first();
    std::optional<QString> language;
    // Kept as an optional so that an absent --language lints every entry, while a given one limits
    // the lint to that language's entries.
    if (command.has(QStringLiteral("--language")))
        language = command.value(QStringLiteral("--language"));
    const LintReport report = lintFile(path, language);
    if (command.has(QStringLiteral("--json"))) {
        print(out, QString::fromUtf8(lintJson(path, report)));
    } else {
        print(out, lintText(path, report));
        // In text mode a clean file prints nothing, not even the summary line; the JSON form
        // always prints its object.
        if (!report.findings.isEmpty())
            print(out, QStringLiteral("%1: %2 error(s), %3 warning(s)\n").arg(path).arg(report.errors()).arg(report.warnings()));
    }
    // Errors outrank warnings: a file with both exits kToolFailed.
    return report.errors() > 0 ? kToolFailed : report.warnings() > 0 ? kToolWarnings : kToolClean;
}

// ---- digest -----------------------------------------------------------------------------------

int digest(const QStringList &arguments, FILE *out, FILE *err)
{
    // No options are declared, so the operands are the packages.
    const Arguments command = parse(arguments, {}, {});
    if (!command.error.isEmpty() || command.operands.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue digest: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("give one or more packages") : command.error));
        return kToolUsage;
    }
    int status = kToolClean;
    // A package that cannot be hashed is reported and the rest are still done. The exit status is
    // kToolFailed if any package failed.
    for (const QString &package : command.operands) {
        QString error;
        qint64 length = 0;
        const std::optional<QByteArray> sha256 = sha256OfFile(package, &error, &length);
        if (!sha256) {
            print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(package, error));
            status = kToolFailed;
            continue;
        }
        // The elements as the entry takes them, on one line; with several packages, each line says
        // whose it is.
        const QString elements = QStringLiteral("<sha256>%1</sha256><length>%2</length>")
                                     .arg(QString::fromLatin1(sha256->toHex()))
                                     .arg(length);
        // With one package the line is just the elements. With several, two spaces and the package
        // path follow, as in "<sha256>...</sha256><length>1048576</length>  app.tar.gz".
        print(out, command.operands.size() == 1 ? elements + QLatin1Char('\n')
                                                : elements + QStringLiteral("  ") + package + QLatin1Char('\n'));
    }
    return status;
}

// ---- keys -------------------------------------------------------------------------------------

// A key file is created here and now, never over anything that is there (a key, a link, anything):
// a key that is lost or replaced by accident cannot be had back. Empty when written, else why not.
QString createKeyFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // O_CREAT with O_EXCL fails with EEXIST on any existing name, a dangling link included.
    // O_NOFOLLOW keeps a link from being followed, and O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == EEXIST ? QStringLiteral("%1 exists; a key file is never written over").arg(path)
                               : QStringLiteral("%1: %2").arg(path, systemError(errno));
    // fchmod sets the exact mode, since open applies the umask to it.
    bool written = ::fchmod(fd, mode) == 0;
    // Writes until every byte is out, retrying a write that a signal interrupted. A write that
    // returns 0 or fails ends the loop with written false.
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += count;
    }
    const int number = errno;
    // fsync gets the key onto the disk before success is reported.
    written = written && ::fsync(fd) == 0;
    ::close(fd);
    if (written)
        return {};
    ::unlink(name.constData());
    return QStringLiteral("%1: %2").arg(path, systemError(number));
}

// The public key file beside a secret key: "catalogue.key" gives "catalogue.pub", anything else
// gets ".pub" added.
QString publicFileFor(const QString &secret)
{
    // chopped(4) removes exactly the four characters ".key"; a name like "key.secret" becomes
    // "key.secret.pub".
    return secret.endsWith(QLatin1String(".key")) ? secret.chopped(4) + QStringLiteral(".pub")
                                                  : secret + QStringLiteral(".pub");
}

// Checks the command line and both target paths, asks for the password, makes the key pair, then
// writes the secret file and the public file in that order. The public key line goes to out and
// the explanations to err, so out holds only the key.
int keygen(const QStringList &arguments, FILE *out, FILE *err, PasswordPrompt &prompt)
{
    const Arguments command = parse(arguments, { QStringLiteral("--no-password") },
        { QStringLiteral("--secret"), QStringLiteral("--public") });
    if (!command.error.isEmpty() || !command.operands.isEmpty() || !command.has(QStringLiteral("--secret"))) {
        print(err, QStringLiteral("kestrin-catalogue keygen: %1\n")
                       .arg(command.error.isEmpty()
                               ? QStringLiteral("usage: keygen --secret KEYFILE [--public PUBFILE] [--no-password]")
                               : command.error));
        return kToolUsage;
    }
    const QString secretPath = command.value(QStringLiteral("--secret"));
    const QString publicPath = command.has(QStringLiteral("--public")) ? command.value(QStringLiteral("--public"))
                                                                       : publicFileFor(secretPath);
    // Both are looked at before a password is asked for: a refusal then costs nothing.
    for (const QString &path : { secretPath, publicPath }) {
        struct stat status { };
        // lstat sees a link or any other entry under the name. createKeyFile refuses an existing
        // name again when it creates the file, which covers a name that appears in between.
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0) {
            print(err, QStringLiteral("kestrin-catalogue: %1 exists; a key file is never written over\n").arg(path));
            return kToolFailed;
        }
    }

    std::optional<QByteArray> password;
    if (!command.has(QStringLiteral("--no-password"))) {
        print(err, QStringLiteral("Please enter a password to protect the secret key.\n"));
        password = prompt.ask(QStringLiteral("Password: "));
        // Both answers are taken before either is judged. The second is wiped as soon as it is
        // compared, and the first on every failure path.
        std::optional<QByteArray> again = prompt.ask(QStringLiteral("Password (one more time): "));
        const bool same = password && again && *password == *again;
        // An empty password is refused: a key without one comes from --no-password, never from an
        // empty answer.
        const bool empty = password && password->isEmpty();
        if (again)
            sodium_memzero(again->data(), size_t(again->size()));
        // The message follows the same order: a missing answer, then a mismatch, then an empty
        // password.
        if (!password || !again || !same || empty) {
            if (password)
                sodium_memzero(password->data(), size_t(password->size()));
            print(err, QStringLiteral("kestrin-catalogue: %1\n")
                           .arg(!password || !again ? QStringLiteral("no password was given")
                                   : !same          ? QStringLiteral("the passwords do not match")
                                                    : QStringLiteral("the password is empty; give --no-password for "
                                                                     "a key without one")));
            return kToolFailed;
        }
        print(err, QStringLiteral("Deriving a key from the password to encrypt the secret key...\n"));
    }
    const SigningKey key = newSigningKey();
    // secretKeyFileText encrypts with the password when one is given. An empty result is taken as
    // failure below.
    QByteArray secretText = secretKeyFileText(key, password);
    if (password)
        sodium_memzero(password->data(), size_t(password->size()));
    // The public key text is parsed back. If it does not parse, keygen stops before any file is
    // written.
    const std::optional<PublicKey> publicKey = parsePublicKey(key.publicKey);
    if (secretText.isEmpty() || !publicKey) {
        print(err, QStringLiteral("kestrin-catalogue: the key could not be made (not enough memory?)\n"));
        return kToolFailed;
    }
    // The secret key file gets mode 0600 and the public one 0644. The secret text is wiped right
    // after its write, whatever the outcome.
    QString problem = createKeyFile(secretPath, secretText, S_IRUSR | S_IWUSR);
    sodium_memzero(secretText.data(), size_t(secretText.size()));
    if (problem.isEmpty()) {
        problem = createKeyFile(publicPath, publicKeyFile(*publicKey), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
        // If the public file cannot be made, the new secret file is removed too, so no half pair
        // is left.
        if (!problem.isEmpty())
            ::unlink(QFile::encodeName(secretPath).constData());
    }
    if (!problem.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(problem));
        return kToolFailed;
    }
    print(out, key.publicKey + QLatin1Char('\n'));
    print(err, QStringLiteral("Key %1: the secret key is in %2 (readable by you only%3; keep it off the web server and "
                              "a copy offline), the public key in %4.\n"
                              "Build the updater with -DKESTRIN_CATALOGUE_PUBLIC_KEYS=%5\n")
                   .arg(keyIdText(key.id), secretPath,
                       password ? QStringLiteral(", encrypted with your password") : QStringLiteral(", not encrypted"),
                       publicPath, key.publicKey));
    return kToolClean;
}

// The secret key in `path`, or nothing with the refusal printed. A key file that others may read
// is refused, as ssh refuses such a private key: the key may already be out.
std::optional<SigningKey> readSecretKey(const QString &path, PasswordPrompt &prompt, FILE *err)
{
    // refuse prints the path with the reason and returns no key, so each failure is a single
    // return.
    const auto refuse = [&](const QString &why) -> std::optional<SigningKey> {
        print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(path, why));
        return std::nullopt;
    };
    // O_NONBLOCK keeps open from waiting on a FIFO. The checks below use fstat on this descriptor,
    // so they apply to the very file that is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return refuse(systemError(errno));
    struct stat status { };
    // errno is saved at once, so the message names fstat's failure even after read and close.
    const bool stated = ::fstat(fd, &status) == 0;
    const int number = errno;
    QByteArray text;
    // Only a regular file of at most 4096 bytes is read, in a single read call. A short read
    // empties the text, and the size check below then reports it.
    if (stated && S_ISREG(status.st_mode) && status.st_size <= 4096) {
        text.resize(qsizetype(status.st_size));
        if (::read(fd, text.data(), size_t(text.size())) != ssize_t(text.size()))
            text.clear();
    }
    ::close(fd);
    if (!stated)
        return refuse(systemError(number));
    if (!S_ISREG(status.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    // Any group or other bit counts, execute included. The mode is shown as four octal digits,
    // such as 0640.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return refuse(QStringLiteral("others may read or change this secret key (mode %1); make it readable by you "
                                     "only (chmod 600) and consider the key exposed")
                          .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    // A file over 4096 bytes and one not fully read both end here.
    if (status.st_size > 4096 || text.size() != status.st_size)
        return refuse(QStringLiteral("cannot read it as a secret key (%1 bytes)").arg(status.st_size));
    QString problem;
    const std::optional<SecretKeyFile> file = parseSecretKeyFile(text, &problem);
    // The file's text is wiped once parsed, whether or not it parsed.
    sodium_memzero(text.data(), size_t(text.size()));
    if (!file)
        return refuse(problem);
    // An unencrypted key leaves the password empty, and openSecretKey gets it that way.
    QByteArray password;
    if (file->encrypted) {
        std::optional<QByteArray> given = prompt.ask(QStringLiteral("Password: "));
        if (!given)
            return refuse(QStringLiteral("the key is encrypted and no password was given"));
        password = std::move(*given);
        print(err, QStringLiteral("Deriving a key from the password to decrypt the secret key...\n"));
    }
    std::optional<SigningKey> key = openSecretKey(*file, password, &problem);
    // The password is wiped whether or not the key opened.
    sodium_memzero(password.data(), size_t(password.size()));
    if (!key)
        return refuse(problem);
    return key;
}

// What a verdict's trusted comment says, for the maker: the key, the signing date and the expiry.
QString signedByText(const QByteArray &keyId, const TrustedComment &fields)
{
    // Example: a timestamp with no expires field reads "signed by key ... on D, counts as expired
    // on" D plus kImplicitLifetime. With neither field it reads "an unknown date, never expires".
    return QStringLiteral("signed by key %1 on %2, %3")
        .arg(keyIdText(keyId),
            fields.timestamp ? signingDateText(*fields.timestamp) : QStringLiteral("an unknown date"),
            fields.expires  ? QStringLiteral("expires on %1").arg(signingDateText(*fields.expires))
                : fields.timestamp ? QStringLiteral("counts as expired on %1 (no expires field: 90 days after signing)")
                                       .arg(signingDateText(*fields.timestamp + kImplicitLifetime))
                                   : QStringLiteral("never expires"));
}

// The timestamp in the trusted comment of the signature file at `path`, when there is one that
// reads; its signature is not checked (the maker's own file, about to be replaced).
std::optional<qint64> replacedTimestamp(const QString &path)
{
    // Reading stops at kMaxSignatureSize. A missing, oversized or unreadable file, or one that
    // does not parse, gives no timestamp and so no clock check.
    const std::optional<QByteArray> text = readRegularFile(path, kMaxSignatureSize);
    if (!text)
        return std::nullopt;
    const std::optional<SignatureFile> file = parseSignatureFile(*text);
    return file ? readTrustedComment(file->trustedComment).timestamp : std::nullopt;
}

constexpr int kDefaultValidDays = 30;
// --valid-for must lie from 1 to kMaxValidDays, both bounds included.
constexpr int kMaxValidDays = 3660;

int sign(const QStringList &arguments, FILE *out, FILE *err, PasswordPrompt &prompt)
{
    const Arguments command = parse(
        arguments, {}, { QStringLiteral("--secret"), QStringLiteral("--valid-for"), QStringLiteral("--timestamp") });
    bool daysRead = true;
    // A --valid-for that is not a whole number sets daysRead false; "30" gives 30 days.
    const int days = command.has(QStringLiteral("--valid-for"))
        ? command.value(QStringLiteral("--valid-for")).toInt(&daysRead)
        : kDefaultValidDays;
    // A timestamp the maker chooses: the recovery after signing with a clock that ran ahead.
    std::optional<qint64> chosen;
    if (command.has(QStringLiteral("--timestamp"))) {
        const QString given = command.value(QStringLiteral("--timestamp"));
        bool read = false;
        const qint64 value = given.toLongLong(&read);
        // Only plain digits are taken, so "-5" and "+5" are refused. A value too large for qint64
        // does not read.
        if (read && !given.isEmpty() && std::all_of(given.begin(), given.end(), [](QChar c) { return c.isDigit(); }))
            chosen = value;
    }
    // A timestamp past kMaxUnixSeconds is refused like one that does not read.
    const bool chosenBad = command.has(QStringLiteral("--timestamp")) && (!chosen || *chosen > kMaxUnixSeconds);
    if (!command.error.isEmpty() || command.operands.size() != 1 || !command.has(QStringLiteral("--secret"))
        || !daysRead || days < 1 || days > kMaxValidDays || chosenBad) {
        // One message is chosen, in order: a parse error, the days, the timestamp, then the
        // general usage.
        print(err, QStringLiteral("kestrin-catalogue sign: %1\n")
                       .arg(!command.error.isEmpty() ? command.error
                               : !daysRead || days < 1 || days > kMaxValidDays
                               ? QStringLiteral("--valid-for takes a number of days from 1 to %1").arg(kMaxValidDays)
                               : chosenBad ? QStringLiteral("--timestamp takes Unix seconds, as date +%s prints them")
                               : QStringLiteral("usage: sign FILE --secret KEYFILE [--valid-for DAYS] [--timestamp SECONDS]")));
        return kToolUsage;
    }
    const QString path = command.operands.first();
    // The name the updater's address ends in: the signature vouches that it is this catalogue.
    const QString name = QFileInfo(path).fileName();
    if (name.contains(QLatin1Char('\t')) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) {
        print(err, QStringLiteral("kestrin-catalogue: the file name of %1 holds a tab or a line break\n").arg(path));
        return kToolFailed;
    }
    const RetrievalResult file = readCatalogueFile(path);
    if (file.outcome != RetrievalOutcome::Obtained) {
        print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(file.errorMessage));
        return kToolFailed;
    }
    // A catalogue the updater cannot read must not go out with the maker's word on it.
    const LintReport report = lintCatalogue(file.text);
    // Only errors stop signing. Warnings are mentioned after the signature is written.
    if (report.errors() > 0) {
        print(err, lintText(path, report));
        print(err, QStringLiteral("kestrin-catalogue: %1 has errors and is not signed\n").arg(path));
        return kToolFailed;
    }
    const QString signaturePath = path + QLatin1String(kSignatureSuffix);
    struct stat existing { };
    // lstat looks at the name itself, so a missing signature file passes and only a link is
    // refused.
    if (::lstat(QFile::encodeName(signaturePath).constData(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
        print(err, QStringLiteral("kestrin-catalogue: %1 is a symbolic link; it is neither written through nor "
                                  "replaced: remove it first\n")
                       .arg(signaturePath));
        return kToolFailed;
    }
    // Read from the system clock, not from the injected Clock of release and rollout. This one
    // value dates the signature, starts its validity and is the moment of the self-check.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The updater refuses a catalogue older than the newest it has seen: a signature dated before
    // the one it replaces would be refused by every user who has that one. A clock set back (or one
    // that ran ahead before) is the maker's to settle; --timestamp is the deliberate way past.
    if (!chosen) {
        // Example: an old signature dated 1700000000 with a clock reading 1699999000 stops here. A
        // clock equal to it or later passes.
        if (const std::optional<qint64> replaced = replacedTimestamp(signaturePath); replaced && now < *replaced) {
            print(err, QStringLiteral("kestrin-catalogue: this computer's clock (%1) is earlier than the signature it "
                                      "would replace (%2): users who have that one would refuse the new one. Set the "
                                      "clock right, or give --timestamp SECONDS if the old signature's date is the "
                                      "wrong one; nothing written\n")
                           .arg(signingDateText(now), signingDateText(*replaced)));
            return kToolFailed;
        }
    }
    // The key is read only after every check on the catalogue and the old signature, so the
    // password is not asked for in vain.
    const std::optional<SigningKey> key = readSecretKey(command.value(QStringLiteral("--secret")), prompt, err);
    if (!key)
        return kToolFailed;

    const qint64 timestamp = chosen.value_or(now);
    // The expiry counts from now even when --timestamp sets another date. With 30 days and now at
    // 1700000000 it is 1702592000.
    const qint64 expires = now + qint64(days) * 24 * 60 * 60;
    // Example: "timestamp:1700000000\tfile:cat.xml\texpires:1702592000\thashed".
    const QByteArray trustedComment = "timestamp:" + QByteArray::number(timestamp) + "\tfile:" + name.toUtf8()
        + "\texpires:" + QByteArray::number(expires) + "\thashed";
    const QByteArray signature = signCatalogue(file.text, *key, trustedComment);
    // The new signature is checked against its own public key at now before it replaces anything.
    // A failure leaves the old signature in place.
    const TrustVerdict check = checkDebugCatalogue(file.text, signature, { key->publicKey }, now);
    if (!check.accepted) {
        print(err, QStringLiteral("kestrin-catalogue: the signature does not verify (%1); nothing written\n").arg(check.reason));
        return kToolFailed;
    }
    // Written in one step with mode 0644.
    if (const QString problem = replaceFileAtomically(signaturePath, signature, 0644); !problem.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(problem));
        return kToolFailed;
    }
    // The printed line comes from the trusted comment just signed, read back by
    // readTrustedComment.
    print(out, QStringLiteral("%1: %2\n").arg(signaturePath, signedByText(key->id, readTrustedComment(trustedComment))));
    if (report.warnings() > 0)
        print(err, QStringLiteral("kestrin-catalogue: signed, with %1 warning(s): see lint %2\n").arg(report.warnings()).arg(path));
    return kToolClean;
}

// The keys of --public-key: base64 lines (several in one argument separated by ";", as the build
// setting has them) or minisign .pub files.
std::optional<QStringList> publicKeysOf(const QStringList &given, FILE *err)
{
    // Each argument may hold several keys. Each piece is tried first as a base64 key line, then as
    // a path to a .pub file of at most 4096 bytes, whose key is turned into its line form so every
    // key in the list has one form.
    QStringList keys;
    for (const QString &argument : given) {
        for (const QString &piece : publicKeysFromSetting(argument)) {
            QString problem;
            if (parsePublicKey(piece, &problem)) {
                keys << piece;
                continue;
            }
            const std::optional<QByteArray> file = readRegularFile(piece, 4096);
            if (file && parsePublicKey(QString::fromLatin1(*file))) {
                keys << publicKeyLine(*parsePublicKey(QString::fromLatin1(*file)));
                continue;
            }
            // The reason shown is the base64 parse's. The first piece that fits neither form stops
            // the whole list.
            print(err, QStringLiteral("kestrin-catalogue verify: \"%1\" is no minisign public key (%2) nor a .pub file\n")
                           .arg(piece, problem));
            return std::nullopt;
        }
    }
    return keys;
}

int verify(const QStringList &arguments, FILE *out, FILE *err)
{
    // --public-key takes every argument up to the next option, so "--public-key a.pub b.pub" gives
    // two keys.
    const Arguments command = parse(arguments, {}, {}, { QStringLiteral("--public-key") });
    if (!command.error.isEmpty() || command.operands.size() != 1 || !command.has(QStringLiteral("--public-key"))) {
        print(err, QStringLiteral("kestrin-catalogue verify: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("usage: verify FILE --public-key KEY...") : command.error));
        return kToolUsage;
    }
    const std::optional<QStringList> keys = publicKeysOf(command.options.value(QStringLiteral("--public-key")), err);
    // A key that does not read is a command-line problem, so the exit is kToolUsage.
    if (!keys)
        return kToolUsage;
    const QString path = command.operands.first();
    const RetrievalResult catalogue = readCatalogueFile(path);
    const RetrievalResult signature = readCatalogueFile(path + QLatin1String(kSignatureSuffix));
    // Both files are read before either is reported; the first that failed is the one printed.
    for (const RetrievalResult *file : { &catalogue, &signature }) {
        if (file->outcome != RetrievalOutcome::Obtained) {
            print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(file->errorMessage));
            return kToolFailed;
        }
    }
    // The very check the updater makes on what it fetched from an address ending in this file's
    // name, for a user who has seen no catalogue before.
    const TrustVerdict check = checkPublishedCatalogue(catalogue.text, signature.text, *keys,
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), QDateTime::currentSecsSinceEpoch(), std::nullopt);
    // The address is the file's absolute path as a file URL, so the name check sees this file's
    // name, and no earlier catalogue time is passed.
    if (!check.accepted) {
        print(err, QStringLiteral("%1: %2\n").arg(path, check.reason));
        return kToolFailed;
    }
    // Verified again with the same keys to get the key id and the trusted comment for the printed
    // line.
    const SignatureCheck holds = verifyCatalogueSignature(catalogue.text, signature.text, *keys);
    print(out, QStringLiteral("%1: the signature holds: %2\n")
                   .arg(path, signedByText(holds.keyId, readTrustedComment(holds.trustedComment))));
    return kToolClean;
}



} // namespace

// Printed for --help on out, and after a missing or unknown command on err.
QString makerToolUsage()
{
    return QStringLiteral(
        "Usage: kestrin-catalogue COMMAND ...\n"
        "The maker's tool for the update catalogue: it reads a catalogue exactly as the updater does.\n"
        "\n"
        "  lint FILE [--json] [--language CODE]\n"
        "      Reports every problem with its line and column: errors (the updater would stop and show\n"
        "      no list) and warnings (the updater reads it, most likely not as meant). With --language,\n"
        "      only the entries a user of that language sees. Exit 0 clean, 1 warnings, 2 errors.\n"
        "  digest PACKAGE...\n"
        "      Prints each package's <sha256> and <length> elements for its catalogue entry.\n"
        "  keygen --secret KEYFILE [--public PUBFILE] [--no-password]\n"
        "      Writes a new minisign key pair: the secret key (readable by you only, encrypted with a\n"
        "      password asked twice, or read from standard input when that is no terminal) and the\n"
        "      public key (PUBFILE, by default KEYFILE with .pub for .key), never over an existing\n"
        "      file, and prints the public key for the build setting KESTRIN_CATALOGUE_PUBLIC_KEYS.\n"
        "  sign FILE --secret KEYFILE [--valid-for DAYS] [--timestamp SECONDS]\n"
        "      Writes FILE.minisig, the minisign signature to publish beside the catalogue, dated now,\n"
        "      or at SECONDS (a recovery after signing with a clock that ran ahead; without it, a clock\n"
        "      earlier than the signature being replaced is refused),\n"
        "      naming the file and expiring after DAYS (30 by default). Takes secret keys of keygen\n"
        "      and of minisign -G; refuses a catalogue with lint errors and a key file others may read.\n"
        "  verify FILE --public-key KEY...\n"
        "      Checks FILE.minisig as the updater does (KEY: the base64 line or a .pub file) and prints\n"
        "      the key id, the signing date and the expiry. Exit 0 when it holds, 2 when not.\n"
        "  release CATALOGUE --product CODE --version X.Y.Z --package FILE --url URL\n"
        "          [--published TIME|now] [--rollout PERCENTAGES] [--critical] [--notes URL]\n"
        "          [--language LIST] [--allow-older]\n"
        "      Puts a new release into every entry of product CODE (with --language, only those serving\n"
        "      one of the languages): newVersion, url, sha256 and length of FILE, published, rollout\n"
        "      (\"1,2,5,10,20,50,100\": per cent by day), critical, releaseNotesURL. Every other byte\n"
        "      stays. Not given: the notes and rollout stay, published, rolloutPaused and critical go.\n"
        "      Refuses a version not above the entry's unless --allow-older; lints, writes in one step,\n"
        "      prints what changed. It does not sign.\n"
        "  rollout CATALOGUE [--at TIME] [--pause CODE | --resume CODE]\n"
        "      Prints each entry's staging at TIME (now by default): the share quiet runs offer it to\n"
        "      and when it reaches all. --pause sets rolloutPaused of product CODE to TIME (the ramp\n"
        "      stops there), --resume removes it (the ramp goes on where the clock is); then sign.\n"
        "  --help, --version\n"
        "\n"
        "Exit status 64: the command line is wrong.\n");
}

int runMakerTool(const QStringList &arguments, FILE *out, FILE *err, PasswordPrompt *prompt, const Clock &clock)
{
    // Without an injected clock, release and rollout use the current UTC time.
    const Clock now = clock ? clock : Clock([] { return QDateTime::currentDateTimeUtc(); });
    // The standard-input prompt is built with err on every run, but it is used only when no prompt
    // is passed in.
    StandardInputPasswordPrompt standardInput(err);
    PasswordPrompt &passwords = prompt ? *prompt : standardInput;
    // value(0) gives an empty string when there are no arguments, which ends in "no command"
    // below.
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    // Help answers to --help, -h or help. Only --version, not a short form, prints the version.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        print(out, makerToolUsage());
        return kToolClean;
    }
    if (command == QLatin1String("--version")) {
        print(out, QStringLiteral("kestrin-catalogue %1\n").arg(QLatin1String(BuildSettings::shortVersion)));
        return kToolClean;
    }
    if (command == QLatin1String("lint"))
        return lint(rest, out, err);
    if (command == QLatin1String("digest"))
        return digest(rest, out, err);
    if (command == QLatin1String("keygen"))
        return keygen(rest, out, err, passwords);
    if (command == QLatin1String("sign"))
        return sign(rest, out, err, passwords);
    if (command == QLatin1String("verify"))
        return verify(rest, out, err);
    if (command == QLatin1String("release"))
        return releaseCommand(rest, out, err, now);
    if (command == QLatin1String("rollout"))
        return rolloutCommand(rest, out, err, now);
    // A missing or unknown command prints the reason and then the whole usage text on err.
    print(err,
        (command.isEmpty() ? QStringLiteral("kestrin-catalogue: no command\n\n")
                           : QStringLiteral("kestrin-catalogue: unknown command \"%1\"\n\n").arg(command))
            + makerToolUsage());
    return kToolUsage;
}

} // namespace kestrin
