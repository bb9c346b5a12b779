#include "MakerTool.h"

#include "BuildSettings.h"
#include "CatalogueLint.h"
#include "CatalogueSignature.h"
#include "NetworkCatalogueSource.h"
#include "Sha256.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// The command line of one command: its operands, and the values of the options it knows. An option
// may stand anywhere; one that takes values takes every argument up to the next option.
struct Arguments {
    QStringList operands;
    QHash<QString, QStringList> options;
    QString error; // not empty when the command line is wrong

    bool has(const QString &option) const { return options.contains(option); }
    QString value(const QString &option) const { return options.value(option).value(0); }
};

// `flags` take no value, `single` exactly one, `multiple` one or more (every argument up to the
// next option).
Arguments parse(const QStringList &arguments, const QStringList &flags, const QStringList &single,
    const QStringList &multiple = {})
{
    Arguments result;
    const auto isOption = [](const QString &argument) { return argument.startsWith(QLatin1String("--")); };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!isOption(argument)) {
            result.operands << argument;
        } else if (flags.contains(argument)) {
            result.options.insert(argument, {});
        } else if (single.contains(argument) || multiple.contains(argument)) {
            if (single.contains(argument) && result.options.contains(argument))
                result.error = QStringLiteral("%1 is given twice").arg(argument);
            QStringList &values = result.options[argument];
            const qsizetype first = values.size();
            while (i + 1 < arguments.size() && !isOption(arguments.at(i + 1))
                && (multiple.contains(argument) || values.size() == first))
                values << arguments.at(++i);
            if (values.size() == first)
                result.error = QStringLiteral("%1 needs a value").arg(argument);
        } else {
            result.error = QStringLiteral("unknown option %1").arg(argument);
        }
    }
    return result;
}

QString severityName(LintFinding::Severity severity)
{
    return severity == LintFinding::Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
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

QString lintText(const QString &path, const LintReport &report)
{
    QString text;
    for (const LintFinding &finding : report.findings)
        text += QStringLiteral("%1:%2:%3: %4: %5\n")
                    .arg(path)
                    .arg(finding.line)
                    .arg(finding.column)
                    .arg(severityName(finding.severity), finding.message);
    return text;
}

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
    const Arguments command = parse(arguments, { QStringLiteral("--json") }, { QStringLiteral("--language") });
    if (!command.error.isEmpty() || command.operands.size() != 1) {
        print(err, QStringLiteral("kestrin-catalogue lint: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("give one catalogue file") : command.error));
        return kToolUsage;
    }
    const QString path = command.operands.first();
    std::optional<QString> language;
    if (command.has(QStringLiteral("--language")))
        language = command.value(QStringLiteral("--language"));
    const LintReport report = lintFile(path, language);
    if (command.has(QStringLiteral("--json"))) {
        print(out, QString::fromUtf8(lintJson(path, report)));
    } else {
        print(out, lintText(path, report));
        if (!report.findings.isEmpty())
            print(out, QStringLiteral("%1: %2 error(s), %3 warning(s)\n").arg(path).arg(report.errors()).arg(report.warnings()));
    }
    return report.errors() > 0 ? kToolFailed : report.warnings() > 0 ? kToolWarnings : kToolClean;
}

// ---- digest -----------------------------------------------------------------------------------

int digest(const QStringList &arguments, FILE *out, FILE *err)
{
    const Arguments command = parse(arguments, {}, {});
    if (!command.error.isEmpty() || command.operands.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue digest: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("give one or more packages") : command.error));
        return kToolUsage;
    }
    int status = kToolClean;
    for (const QString &package : command.operands) {
        QString error;
        const std::optional<QByteArray> sha256 = sha256OfFile(package, &error);
        if (!sha256) {
            print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(package, error));
            status = kToolFailed;
            continue;
        }
        // The element as the entry takes it; with several packages, each line says whose it is.
        const QString element = QStringLiteral("<sha256>%1</sha256>").arg(QString::fromLatin1(sha256->toHex()));
        print(out, command.operands.size() == 1 ? element + QLatin1Char('\n')
                                                : element + QStringLiteral("  ") + package + QLatin1Char('\n'));
    }
    return status;
}

// ---- keys -------------------------------------------------------------------------------------

int keygen(const QStringList &arguments, FILE *out, FILE *err)
{
    const Arguments command = parse(arguments, {}, { QStringLiteral("--secret") });
    if (!command.error.isEmpty() || !command.operands.isEmpty() || !command.has(QStringLiteral("--secret"))) {
        print(err, QStringLiteral("kestrin-catalogue keygen: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("usage: keygen --secret FILE") : command.error));
        return kToolUsage;
    }
    const QString path = command.value(QStringLiteral("--secret"));
    // Created here and now, never over anything that is there (a key, a link, anything): a key
    // that is lost or replaced by accident cannot be had back.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
        S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int number = errno;
        print(err, number == EEXIST
                ? QStringLiteral("kestrin-catalogue: %1 exists; a secret key is never written over\n").arg(path)
                : QStringLiteral("kestrin-catalogue: %1: %2\n").arg(path, systemError(number)));
        return kToolFailed;
    }
    SigningKey key = newSigningKey();
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && key.secret.size() == kSecretKeySize;
    for (qsizetype done = 0; written && done < key.secret.size();) {
        const ssize_t count = ::write(fd, key.secret.constData() + done, size_t(key.secret.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += count;
    }
    const int number = errno;
    written = written && ::fsync(fd) == 0;
    ::close(fd);
    key.secret.fill('\0');
    if (!written) {
        ::unlink(QFile::encodeName(path).constData());
        print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(path, systemError(number)));
        return kToolFailed;
    }
    print(out, key.publicKey + QLatin1Char('\n'));
    print(err, QStringLiteral("Secret key written to %1 (readable by you only; keep it off the web server).\n"
                              "Build the updater with -DKESTRIN_CATALOGUE_PUBLIC_KEYS=%2\n")
                   .arg(path, key.publicKey));
    return kToolClean;
}

// The secret key in `path`, or nothing with the refusal printed. A key file that others may read
// is refused, as ssh refuses such a private key: the key may already be out.
std::optional<QByteArray> readSecretKey(const QString &path, FILE *err)
{
    const auto refuse = [&](const QString &why) -> std::optional<QByteArray> {
        print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(path, why));
        return std::nullopt;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return refuse(systemError(errno));
    struct stat status { };
    const bool stated = ::fstat(fd, &status) == 0;
    std::optional<QByteArray> key;
    if (!stated) {
        key = refuse(systemError(errno));
    } else if (!S_ISREG(status.st_mode)) {
        key = refuse(QStringLiteral("not a regular file"));
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        key = refuse(QStringLiteral("others may read or change this secret key (mode %1); make it readable by you "
                                    "only (chmod 600) and consider the key exposed")
                         .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    } else if (status.st_size != kSecretKeySize) {
        key = refuse(QStringLiteral("%1 bytes: a secret key made by keygen has %2").arg(status.st_size).arg(kSecretKeySize));
    } else {
        QByteArray bytes(kSecretKeySize, Qt::Uninitialized);
        const ssize_t count = ::read(fd, bytes.data(), size_t(bytes.size()));
        if (count != kSecretKeySize)
            key = refuse(QStringLiteral("cannot read the whole key"));
        else if (publicKeyOf(bytes).isEmpty())
            key = refuse(QStringLiteral("not an Ed25519 secret key"));
        else
            key = std::move(bytes);
    }
    ::close(fd);
    return key;
}

int sign(const QStringList &arguments, FILE *out, FILE *err)
{
    const Arguments command = parse(arguments, {}, { QStringLiteral("--secret") });
    if (!command.error.isEmpty() || command.operands.size() != 1 || !command.has(QStringLiteral("--secret"))) {
        print(err, QStringLiteral("kestrin-catalogue sign: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("usage: sign FILE --secret KEYFILE") : command.error));
        return kToolUsage;
    }
    const QString path = command.operands.first();
    const RetrievalResult file = readCatalogueFile(path);
    if (file.outcome != RetrievalOutcome::Obtained) {
        print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(file.errorMessage));
        return kToolFailed;
    }
    // A catalogue the updater cannot read must not go out with the maker's word on it.
    const LintReport report = lintCatalogue(file.text);
    if (report.errors() > 0) {
        print(err, lintText(path, report));
        print(err, QStringLiteral("kestrin-catalogue: %1 has errors and is not signed\n").arg(path));
        return kToolFailed;
    }
    std::optional<QByteArray> secret = readSecretKey(command.value(QStringLiteral("--secret")), err);
    if (!secret)
        return kToolFailed;
    const QByteArray signature = signCatalogue(file.text, *secret);
    const QString publicKey = publicKeyOf(*secret);
    secret->fill('\0');
    if (!verifyCatalogueSignature(file.text, signature, { publicKey }).valid) {
        print(err, QStringLiteral("kestrin-catalogue: the signature does not verify; nothing written\n"));
        return kToolFailed;
    }
    const QString signaturePath = path + QStringLiteral(".sig");
    QSaveFile output(signaturePath);
    if (!output.open(QIODevice::WriteOnly) || output.write(signature) != signature.size() || !output.commit()) {
        print(err, QStringLiteral("kestrin-catalogue: %1: %2\n").arg(signaturePath, output.errorString()));
        return kToolFailed;
    }
    print(out, QStringLiteral("%1 (public key %2)\n").arg(signaturePath, publicKey));
    if (report.warnings() > 0)
        print(err, QStringLiteral("kestrin-catalogue: signed, with %1 warning(s): see lint %2\n").arg(report.warnings()).arg(path));
    return kToolClean;
}

int verify(const QStringList &arguments, FILE *out, FILE *err)
{
    const Arguments command = parse(arguments, {}, {}, { QStringLiteral("--public-key") });
    QStringList keys;
    for (const QString &setting : command.options.value(QStringLiteral("--public-key")))
        keys += publicKeysFromSetting(setting);
    if (!command.error.isEmpty() || command.operands.size() != 1 || keys.isEmpty()) {
        print(err, QStringLiteral("kestrin-catalogue verify: %1\n")
                       .arg(command.error.isEmpty() ? QStringLiteral("usage: verify FILE --public-key KEY...") : command.error));
        return kToolUsage;
    }
    for (const QString &key : std::as_const(keys)) {
        if (decodePublicKey(key).isEmpty()) {
            print(err, QStringLiteral("kestrin-catalogue verify: \"%1\" is no base64 Ed25519 public key\n").arg(key));
            return kToolUsage;
        }
    }
    const QString path = command.operands.first();
    const RetrievalResult catalogue = readCatalogueFile(path);
    const RetrievalResult signature = readCatalogueFile(path + QStringLiteral(".sig"));
    for (const RetrievalResult *file : { &catalogue, &signature }) {
        if (file->outcome != RetrievalOutcome::Obtained) {
            print(err, QStringLiteral("kestrin-catalogue: %1\n").arg(file->errorMessage));
            return kToolFailed;
        }
    }
    // The very check the updater makes on what it fetched.
    const SignatureCheck check = verifyCatalogueSignature(catalogue.text, signature.text, keys);
    if (!check.valid) {
        print(err, QStringLiteral("%1: %2\n").arg(path, check.reason));
        return kToolFailed;
    }
    print(out, QStringLiteral("%1: the signature holds\n").arg(path));
    return kToolClean;
}

} // namespace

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
        "      Prints each package's <sha256> element for its catalogue entry.\n"
        "  keygen --secret FILE\n"
        "      Writes a new secret signing key to FILE (readable by you only; never over an existing\n"
        "      file) and prints its public key for the build setting KESTRIN_CATALOGUE_PUBLIC_KEYS.\n"
        "  sign FILE --secret KEYFILE\n"
        "      Writes FILE.sig, the signature to publish beside the catalogue. Refuses a catalogue\n"
        "      with lint errors and a key file that others may read.\n"
        "  verify FILE --public-key KEY...\n"
        "      Checks FILE.sig against the keys as the updater does. Exit 0 when it holds, 2 when not.\n"
        "  --help, --version\n"
        "\n"
        "Exit status 64: the command line is wrong.\n");
}

int runMakerTool(const QStringList &arguments, FILE *out, FILE *err)
{
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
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
        return keygen(rest, out, err);
    if (command == QLatin1String("sign"))
        return sign(rest, out, err);
    if (command == QLatin1String("verify"))
        return verify(rest, out, err);
    print(err,
        (command.isEmpty() ? QStringLiteral("kestrin-catalogue: no command\n\n")
                           : QStringLiteral("kestrin-catalogue: unknown command \"%1\"\n\n").arg(command))
            + makerToolUsage());
    return kToolUsage;
}

} // namespace kestrin
