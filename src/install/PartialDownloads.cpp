/*
 * Keeps unfinished downloads between runs as pairs of files in one folder: <key>.partial holds the
 * bytes, and <key>.json holds the record of address, digest, product, validators, length and save
 * time. The key comes only from the address and the digest, so find, keep, takeTo and forget all
 * reach the same pair from those two values. keep moves a file in and writes its record. find
 * accepts a pair only when the file and the record still agree. prune clears old, unnamed,
 * duplicate and stray files at the start of a run.
 */
#include "PartialDownloads.h"

#include "CatalogueReader.h"
#include "ErrorReport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestrin {

namespace {

const QLatin1String kPartialSuffix(".partial");
const QLatin1String kRecordSuffix(".json");

QString partialPath(const QString &folder, const QString &key)
{
    return folder + QLatin1Char('/') + key + kPartialSuffix;
}

QString recordPath(const QString &folder, const QString &key)
{
    return folder + QLatin1Char('/') + key + kRecordSuffix;
}

std::optional<PartialPackage> readRecord(const QString &path)
{
    QFile file(path);
    // A record is a few hundred bytes; anything much larger is not ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return std::nullopt;
    // fromJson gives a null document for bad text, and its object() is empty, so a malformed
    // record ends here as nothing.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.isEmpty())
        return std::nullopt;
    PartialPackage package;
    package.url = object.value(QLatin1String("url")).toString();
    package.sha256 = object.value(QLatin1String("sha256")).toString();
    package.product = object.value(QLatin1String("product")).toString();
    package.etag = object.value(QLatin1String("etag")).toString().toLatin1();
    package.lastModified = object.value(QLatin1String("lastModified")).toString().toLatin1();
    package.total = qint64(object.value(QLatin1String("total")).toDouble(-1));
    package.saved = QDateTime::fromString(object.value(QLatin1String("saved")).toString(), Qt::ISODate);
    // Missing fields read as empty, or -1 for total. Only the address and a valid save time are
    // required, because find and prune both depend on them.
    if (package.url.isEmpty() || !package.saved.isValid())
        return std::nullopt;
    return package;
}

bool writeRecord(const QString &path, const PartialPackage &package)
{
    QJsonObject object;
    object.insert(QLatin1String("url"), package.url);
    object.insert(QLatin1String("sha256"), package.sha256);
    object.insert(QLatin1String("product"), package.product);
    object.insert(QLatin1String("etag"), QString::fromLatin1(package.etag));
    object.insert(QLatin1String("lastModified"), QString::fromLatin1(package.lastModified));
    object.insert(QLatin1String("total"), double(package.total));
    object.insert(QLatin1String("saved"), package.saved.toUTC().toString(Qt::ISODate));
    // QSaveFile writes to a temporary file, and commit puts it in place of the record. A failed
    // write therefore leaves any earlier record as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}

// A rename; `crossed`, when given, says whether it failed because the two lie on different file
// systems.
bool renameFile(const QString &from, const QString &to, QString *problem, bool *crossed = nullptr)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // errno is read at once, before any later call can change it. EXDEV means the two paths lie on
    // different file systems.
    const int number = errno;
    if (crossed)
        *crossed = number == EXDEV;
    if (problem)
        *problem = QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(number)));
    return false;
}

// A rename, or between two file systems (a tmpfs for the run, a /home of its own) a copy beside the
// target that is renamed into place once whole, and the source removed.
bool moveFile(const QString &from, const QString &to, QString *problem)
{
    bool crossed = false;
    if (renameFile(from, to, problem, &crossed))
        return true;
    // Only a failure across file systems is worth a copy. Any other rename error stands, and its
    // message is already in problem.
    if (!crossed)
        return false;
    if (problem)
        problem->clear();
    // The copy goes beside the target so the final rename stays within one file system. A leftover
    // copy is removed first, because QFile::copy does not overwrite an existing file.
    const QString copy = to + QStringLiteral(".copy");
    QFile::remove(copy);
    if (!QFile::copy(from, copy)) {
        if (problem)
            *problem = QStringLiteral("Cannot copy %1 to %2").arg(from, copy);
        QFile::remove(copy);
        return false;
    }
    if (!renameFile(copy, to, problem)) {
        QFile::remove(copy);
        return false;
    }
    // The source is removed only once the target is whole. If this removal fails, the result is a
    // duplicate rather than a loss.
    QFile::remove(from);
    return true;
}

} // namespace

std::optional<QList<NamedPackage>> namedPackages(const QByteArray &catalogue)
{
    // There are two levels of catching. An entry that readEntry rejects is skipped, but a
    // catalogue that parseCatalogue rejects gives no list at all. prune treats a missing list
    // differently from an empty one.
    try {
        QList<NamedPackage> named;
        for (const CatalogueProduct &product : parseCatalogue(catalogue).products) {
            try {
                const CatalogueEntry entry = readEntry(product);
                // An entry with no address names nothing. A digest that is not in the Given state
                // is stored as empty, which matches a partial kept without a digest.
                if (!entry.url.isEmpty())
                    named.append({ entry.url,
                        entry.sha256.state == PackageDigest::State::Given ? entry.sha256.hex() : QString() });
            } catch (const Error &) {
                // An entry the evaluation would stop at names no package.
            }
        }
        return named;
    } catch (const Error &) {
        return std::nullopt;
    }
}

PartialDownloads::PartialDownloads(QString folder)
    : m_folder(std::move(folder))
{
    // Trailing slashes are dropped so that paths join with one slash. The size > 1 test keeps a
    // lone "/" intact.
    while (m_folder.size() > 1 && m_folder.endsWith(QLatin1Char('/')))
        m_folder.chop(1);
}

bool PartialDownloads::exists() const
{
    return enabled() && QFileInfo(m_folder).isDir();
}

QString PartialDownloads::defaultFolder(const QString &bundleIdentifier)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // An empty cache location or identifier gives an empty folder, and an empty folder turns the
    // store off.
    if (cache.isEmpty() || bundleIdentifier.isEmpty())
        return QString();
    return cache + QLatin1Char('/') + bundleIdentifier + QStringLiteral("/Partial downloads");
}

QString PartialDownloads::keyOf(const QString &url, const QString &sha256) const
{
    const QByteArray identity = url.toUtf8() + '\n' + sha256.toLower().toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(32));
}

std::optional<PartialPackage> PartialDownloads::find(const QString &url, const QString &sha256) const
{
    if (!enabled())
        return std::nullopt;
    const QString key = keyOf(url, sha256);
    std::optional<PartialPackage> package = readRecord(recordPath(m_folder, key));
    if (!package)
        return std::nullopt;
    const QFileInfo file(partialPath(m_folder, key));
    // The pair is accepted only if the record names this address and digest, and the bytes are a
    // plain, non-empty file. When total is known, the file must also be shorter than total.
    // Example: with total 1000, a 400-byte file is resumed, while a 1000-byte file has nothing
    // left to fetch and the pair is removed.
    if (package->url != url || package->sha256.compare(sha256, Qt::CaseInsensitive) != 0 || !file.isFile()
        || file.isSymLink() || file.size() <= 0 || (package->total >= 0 && file.size() >= package->total)) {
        remove(key);
        return std::nullopt;
    }
    package->file = file.filePath();
    package->size = file.size();
    return package;
}

bool PartialDownloads::keep(const QString &path, PartialPackage package, QString *problem) const
{
    // When there is no usable folder, the file is still removed, which keeps the rule that path is
    // gone either way.
    if (!enabled() || !QDir().mkpath(m_folder)) {
        QFile::remove(path);
        if (problem)
            *problem = QStringLiteral("No folder for partial downloads at %1").arg(m_folder);
        return false;
    }
    // Owner-only access is applied to the folder on every keep, not only when mkpath has just
    // created it.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString key = keyOf(package.url, package.sha256);
    // An older pair under the same key is removed before the move, so the new record never
    // describes older bytes.
    remove(key);
    package.file = partialPath(m_folder, key);
    package.size = QFileInfo(path).size();
    if (package.saved.isNull())
        package.saved = QDateTime::currentDateTimeUtc();
    if (!moveFile(path, package.file, problem)) {
        QFile::remove(path);
        return false;
    }
    // Without a record the partial could never be found, so its bytes are removed as well.
    if (!writeRecord(recordPath(m_folder, key), package)) {
        if (problem)
            *problem = QStringLiteral("Cannot write the record of %1").arg(package.file);
        remove(key);
        return false;
    }
    // One partial per product: the newest stands for it.
    if (!package.product.isEmpty()) {
        // This runs after the new record is written, so all() lists the new partial too. The key
        // comparison spares it.
        for (const PartialPackage &other : all()) {
            if (other.product == package.product && keyOf(other.url, other.sha256) != key)
                remove(keyOf(other.url, other.sha256));
        }
    }
    return true;
}

bool PartialDownloads::takeTo(const PartialPackage &package, const QString &path) const
{
    const QString key = keyOf(package.url, package.sha256);
    // This is a plain rename with no copy across file systems. The record, and any bytes a failed
    // rename left behind, are removed next either way, so a failed take is not tried again.
    const bool moved = renameFile(partialPath(m_folder, key), path, nullptr);
    remove(key);
    return moved;
}

void PartialDownloads::forget(const QString &url, const QString &sha256) const
{
    if (enabled())
        remove(keyOf(url, sha256));
}

void PartialDownloads::remove(const QString &key) const
{
    // QFile::remove just fails on a missing file, so either half of the pair may already be gone.
    QFile::remove(partialPath(m_folder, key));
    QFile::remove(recordPath(m_folder, key));
}

QList<PartialPackage> PartialDownloads::all() const
{
    QList<PartialPackage> packages;
    const QStringList records = QDir(m_folder).entryList({ QLatin1Char('*') + kRecordSuffix }, QDir::Files | QDir::Hidden);
    for (const QString &name : records) {
        // The partial's path is rebuilt from the record's file name, not from its address and
        // digest. QFileInfo gives size 0 when that file is missing.
        std::optional<PartialPackage> package = readRecord(m_folder + QLatin1Char('/') + name);
        if (!package)
            continue;
        package->file = partialPath(m_folder, name.chopped(kRecordSuffix.size()));
        package->size = QFileInfo(package->file).size();
        packages << *package;
    }
    return packages;
}

int PartialDownloads::prune(const std::optional<QList<NamedPackage>> &named, const QDateTime &now,
    std::chrono::hours maxAge) const
{
    if (!exists())
        return 0;
    // Example: with now at noon and maxAge 168 hours, oldest is noon seven days earlier, and a
    // partial saved before that moment goes.
    const QDateTime oldest = now.addSecs(-qint64(std::chrono::seconds(maxAge).count()));
    QSet<QString> namedKeys;
    if (named) {
        for (const NamedPackage &package : *named)
            namedKeys.insert(keyOf(package.url, package.sha256));
    }
    int removed = 0;
    QList<PartialPackage> current;
    for (const PartialPackage &package : all()) {
        const QString key = keyOf(package.url, package.sha256);
        const QFileInfo file(package.file);
        // With no named list, only the age and file checks apply. With an empty list, every
        // partial counts as unnamed and goes.
        if (package.saved < oldest || !file.isFile() || file.isSymLink() || (named && !namedKeys.contains(key))) {
            remove(key);
            ++removed;
        } else {
            current << package;
        }
    }
    // One per product: the newest.
    std::sort(current.begin(), current.end(),
        [](const PartialPackage &left, const PartialPackage &right) { return left.saved > right.saved; });
    QSet<QString> kept;
    QSet<QString> products;
    // current is sorted newest first, so the first partial met for a product is the one kept.
    // Partials with an empty product are each kept.
    for (const PartialPackage &package : std::as_const(current)) {
        const QString key = keyOf(package.url, package.sha256);
        if (!package.product.isEmpty() && products.contains(package.product)) {
            remove(key);
            ++removed;
            continue;
        }
        products.insert(package.product);
        kept.insert(key);
    }
    // Whatever else lies here (a record whose partial is gone, a file left by a crash) goes too.
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        QString key = name;
        if (name.endsWith(kPartialSuffix))
            key.chop(kPartialSuffix.size());
        else if (name.endsWith(kRecordSuffix))
            key.chop(kRecordSuffix.size());
        if (!kept.contains(key))
            QFile::remove(m_folder + QLatin1Char('/') + name);
    }
    return removed;
}

} // namespace kestrin
