#include "SeenCatalogues.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

namespace kestrin {

namespace {

const QString kCatalogues = QStringLiteral("catalogues");
const QString kNewest = QStringLiteral("newestTimestamp");

struct Loaded {
    QJsonObject document; // empty when there is none to build on
    FreshnessStore::Seen seen;
};

// An entry of an older file, keyed by the catalogue's address: the name it stands for.
QString nameOfAddressKey(const QString &key)
{
    if (!key.contains(QLatin1String("://")))
        return {};
    return QUrl(key).fileName();
}

// The entries that speak for `name`: its own, and those of addresses that end in it.
QStringList keysFor(const QJsonObject &catalogues, const QString &name)
{
    QStringList keys;
    for (auto it = catalogues.begin(); it != catalogues.end(); ++it)
        if (it.key() == name || nameOfAddressKey(it.key()) == name)
            keys << it.key();
    return keys;
}

// The file as a JSON object, with what it says about the catalogue `name`.
Loaded load(const UserStateFolder &folder, const QString &name)
{
    Loaded loaded;
    const QString path = folder.path() + QLatin1Char('/') + QLatin1String(SeenCataloguesFile::fileName);
    const UserStateFolder::Object read
        = folder.readObject(QLatin1String(SeenCataloguesFile::fileName), SeenCataloguesFile::maxFileSize);
    const auto problem = [&](const QString &why) {
        loaded.seen.problem = QStringLiteral("The record of catalogues seen before cannot be used (%1); it counts as "
                                             "none this time")
                                  .arg(why);
        loaded.seen.problemIsError = true;
        loaded.document = {};
        return loaded;
    };
    switch (read.status) {
    case UserStateFolder::Object::Status::Missing:
        loaded.seen.problem = QStringLiteral("No catalogue was seen before by this user (%1 does not exist yet)").arg(path);
        return loaded;
    case UserStateFolder::Object::Status::Unreadable:
        return problem(read.error);
    case UserStateFolder::Object::Status::NotAnObject:
        return problem(QStringLiteral("%1 is not a JSON object").arg(path));
    case UserStateFolder::Object::Status::Read:
        break;
    }
    loaded.document = read.object;
    const QJsonObject catalogues = loaded.document.value(kCatalogues).toObject();
    // The newest of the entries for this name (the file is fine when there is none: the name is
    // new to it).
    for (const QString &key : keysFor(catalogues, name)) {
        const QJsonValue newest = catalogues.value(key).toObject().value(kNewest);
        // Whole seconds only; JSON numbers are doubles, which hold every timestamp of the next
        // million years exactly.
        const double value = newest.toDouble(-1);
        if (!newest.isDouble() || value < 0 || value > 9e15 || value != double(qint64(value)))
            return problem(QStringLiteral("%1 has no usable %2 for %3").arg(path, kNewest, key));
        loaded.seen.newest = std::max(loaded.seen.newest.value_or(0), qint64(value));
    }
    return loaded;
}

} // namespace

SeenCataloguesFile::SeenCataloguesFile(UserStateFolder folder)
    : m_folder(std::move(folder))
{
}

FreshnessStore::Seen SeenCataloguesFile::newestSeen(const QString &catalogueName)
{
    return load(m_folder, catalogueName).seen;
}

QString SeenCataloguesFile::remember(const QString &catalogueName, qint64 timestamp)
{
    // Read again under the lock just before writing: another run (a silent check beside the
    // window) may have accepted a newer one meanwhile, and that one must not be set back.
    QString locked;
    const std::unique_ptr<UserStateFolder::Lock> lock = m_folder.lock(QLatin1String(fileName), lockPatience, &locked);
    if (!lock)
        return QStringLiteral("The catalogue's timestamp could not be kept for the next run: %1").arg(locked);
    Loaded loaded = load(m_folder, catalogueName);
    if (loaded.seen.newest && *loaded.seen.newest >= timestamp)
        return {};
    QJsonObject catalogues = loaded.document.value(kCatalogues).toObject();
    QJsonObject entry = catalogues.value(catalogueName).toObject();
    for (const QString &key : keysFor(catalogues, catalogueName)) {
        if (key == catalogueName)
            continue;
        // An older file's entry by address: its other members go over to the name.
        const QJsonObject old = catalogues.take(key).toObject();
        for (auto it = old.begin(); it != old.end(); ++it)
            if (!entry.contains(it.key()))
                entry.insert(it.key(), it.value());
    }
    entry.insert(kNewest, double(timestamp));
    catalogues.insert(catalogueName, entry);
    loaded.document.insert(kCatalogues, catalogues);
    const QString problem = m_folder.write(QLatin1String(fileName), QJsonDocument(loaded.document).toJson());
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The catalogue's timestamp could not be kept for the next run: %1").arg(problem);
}

} // namespace kestrin
