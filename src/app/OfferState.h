#pragma once

#include "Offer.h"
#include "UserState.h"

#include <QByteArray>
#include <QDateTime>

namespace kestrin {

// What the offer decision needs from the user's state folder, and what it keeps there:
//   installation-secret   a random 128-bit value (hex), made on first need: the source of the
//                         installation's place in every staged rollout; never sent anywhere
//   first-seen.json       {"firstSeen": {"<product code> <version>": "2026-12-10T09:00:00Z"}}: when
//                         this user's runs first saw a release, for entries without "published"
//   choices.json          {"skipped": {"<code>": "<version>"}, "remindAfter": {"<code>": "<time>"}}
// Each file is replaced in one step. A file that cannot be read counts as empty, reported: a
// damaged record may offer an update early, never lose the user's list.
class OfferStateFiles {
public:
    static constexpr char secretFileName[] = "installation-secret";
    static constexpr char firstSeenFileName[] = "first-seen.json";
    static constexpr char choicesFileName[] = "choices.json";

    explicit OfferStateFiles(UserStateFolder folder = UserStateFolder());

    // Reads what is kept and writes nothing: a maker's preview (--list --catalogue FILE) must leave
    // the user's state as it found it. Without a kept secret, places come from an empty one.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The facts of each row's release, recording `now` as first seen for a release not met
    // before (one write for all rows).
    QList<OfferFacts> factsFor(const QList<ProductRow> &rows, const QDateTime &now);
    UserChoices choices() const;
    // Replaces what is kept of the person's choices; empty when done, else why not.
    QString keepChoices(const UserChoices &choices) const;

private:
    QByteArray secret();

    UserStateFolder m_folder;
    bool m_readOnly = false;
};

// decideOffers with this user's state: the facts of each release (recording first sightings) and
// the person's choices. Logs what of an entry's staging could not be used
// ("frmMain.LoadXMLData Error (22): ...").
OfferedRows applyPolicy(QList<ProductRow> &rows, const Policy &policy, OfferStateFiles &state,
    const QString &heldText, const QDateTime &now);

// The settings in force for this user: the system's scope, then the user's (SettingsScopes.h).
Policy readRunPolicy();

// The user's own settings file: the last of the files the settings are read from, the one scope
// that is not the system's.
SettingsFile userSettingsFile();

// Writes `values` (setting name -> value) into `file`, leaving its other settings as they are;
// empty when written, else why not.
QString keepUserSettings(const SettingsFile &file, const QVariantMap &values);

} // namespace kestrin
