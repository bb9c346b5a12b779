#pragma once

#include "CatalogueTrust.h"
#include "UserState.h"

#include <chrono>

namespace kestrin {

// The newest signed timestamp accepted per catalogue file name, kept in the file
// "seen-catalogues.json" of the user's state folder (see UserState.h):
//
//   { "catalogues": { "Kestrin.xml": { "newestTimestamp": 1797140377 } } }
//
// Keyed by the file's name, not its address: a mirror, or another host serving the maker's path,
// must not start a memory of its own from which to replay what the maker's host superseded. An
// older file keyed the entries by address; such an entry counts for the last segment of its address
// and is replaced by the name at the next write.
//
// Read when a signed catalogue arrives; read again, changed and written under a lock when one is
// accepted with a newer timestamp, so that two runs at once keep the newer of theirs. A file that
// is missing, unreadable or not in this form counts as no memory at all: that weakens the
// protection from replayed catalogues for one run, which is better than refusing every catalogue
// for good. Other members of the file are kept as they are.
class SeenCataloguesFile : public FreshnessStore {
public:
    explicit SeenCataloguesFile(UserStateFolder folder = UserStateFolder());

    static constexpr char fileName[] = "seen-catalogues.json";
    static constexpr qint64 maxFileSize = 64 * 1024;

    // How long a run waits for another one's write to the record.
    static constexpr std::chrono::milliseconds lockPatience { 5000 };

    Seen newestSeen(const QString &catalogueName) override;
    QString remember(const QString &catalogueName, qint64 timestamp) override;

private:
    UserStateFolder m_folder;
};

} // namespace kestrin
