#pragma once

#include "CatalogueTrust.h"
#include "UserState.h"

namespace kestrin {

// The newest signed timestamp accepted per catalogue address, kept in the file
// "seen-catalogues.json" of the user's state folder (see UserState.h):
//
//   { "catalogues": { "https://host/bucket/lumora/mac/kestrin/Kestrin.xml": { "newestTimestamp": 1797140377 } } }
//
// Read when a signed catalogue arrives, written when it is accepted with a newer timestamp. A file
// that is missing, unreadable or not in this form counts as no memory at all: that weakens the
// protection from replayed catalogues for one run, which is better than refusing every catalogue
// for good. Other members of the file are kept as they are.
class SeenCataloguesFile : public FreshnessStore {
public:
    explicit SeenCataloguesFile(UserStateFolder folder = UserStateFolder());

    static constexpr char fileName[] = "seen-catalogues.json";
    static constexpr qint64 maxFileSize = 64 * 1024;

    Seen newestSeen(const QString &address) override;
    QString remember(const QString &address, qint64 timestamp) override;

private:
    UserStateFolder m_folder;
};

} // namespace kestrin
