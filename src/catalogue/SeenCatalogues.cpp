#include "SeenCatalogues.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <optional>

namespace kestrin {

namespace {

const QString kCatalogues = QStringLiteral("catalogues");
const QString kNewest = QStringLiteral("newestTimestamp");

struct Loaded {
    QJsonObject document; // empty when there is none to build on
    FreshnessStore::Seen seen;
};

// The file as a JSON object, with what it says about `address`.
Loaded load(const UserStateFolder &folder, const QString &address)
{
    Loaded loaded;
    const QString path = folder.path() + QLatin1Char('/') + QLatin1String(SeenCataloguesFile::fileName);
    const UserStateFolder::Contents contents
        = folder.read(QLatin1String(SeenCataloguesFile::fileName), SeenCataloguesFile::maxFileSize);
    const auto problem = [&](const QString &why) {
        loaded.seen.problem = QStringLiteral("The record of catalogues seen before cannot be used (%1); it counts as "
                                             "none this time")
                                  .arg(why);
        loaded.seen.problemIsError = true;
        loaded.document = {};
        return loaded;
    };
    switch (contents.status) {
    case UserStateFolder::Contents::Status::Missing:
        loaded.seen.problem = QStringLiteral("No catalogue was seen before by this user (%1 does not exist yet)").arg(path);
        return loaded;
    case UserStateFolder::Contents::Status::Unreadable:
        return problem(contents.error);
    case UserStateFolder::Contents::Status::Read:
        break;
    }
    QJsonParseError error {};
    const QJsonDocument json = QJsonDocument::fromJson(contents.bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return problem(QStringLiteral("%1 is not a JSON object").arg(path));
    loaded.document = json.object();
    const QJsonValue entry = loaded.document.value(kCatalogues).toObject().value(address);
    if (entry.isUndefined())
        return loaded; // the file is fine; this address is new to it
    const QJsonValue newest = entry.toObject().value(kNewest);
    // Whole seconds only; JSON numbers are doubles, which hold every timestamp of the next
    // million years exactly.
    const double value = newest.toDouble(-1);
    if (!newest.isDouble() || value < 0 || value > 9e15 || value != double(qint64(value)))
        return problem(QStringLiteral("%1 has no usable %2 for %3").arg(path, kNewest, address));
    loaded.seen.newest = qint64(value);
    return loaded;
}

} // namespace

SeenCataloguesFile::SeenCataloguesFile(UserStateFolder folder)
    : m_folder(std::move(folder))
{
}

FreshnessStore::Seen SeenCataloguesFile::newestSeen(const QString &address)
{
    return load(m_folder, address).seen;
}

QString SeenCataloguesFile::remember(const QString &address, qint64 timestamp)
{
    // Read again just before writing: another run (a silent check beside the window) may have
    // accepted a newer one meanwhile, and that one must not be set back.
    Loaded loaded = load(m_folder, address);
    if (loaded.seen.newest && *loaded.seen.newest >= timestamp)
        return {};
    QJsonObject catalogues = loaded.document.value(kCatalogues).toObject();
    QJsonObject entry = catalogues.value(address).toObject();
    entry.insert(kNewest, double(timestamp));
    catalogues.insert(address, entry);
    loaded.document.insert(kCatalogues, catalogues);
    const QString problem = m_folder.write(QLatin1String(fileName), QJsonDocument(loaded.document).toJson());
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The catalogue's timestamp could not be kept for the next run: %1").arg(problem);
}

} // namespace kestrin
