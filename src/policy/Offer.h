#pragma once

#include "Evaluation.h"
#include "Settings.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kestrin {

// What a person said about updates on offer, kept per user: "not this version", "not today".
struct UserChoices {
    QMap<QString, QString> skippedVersions; // product code -> the version skipped
    QMap<QString, QDateTime> remindAfter;   // product code -> when the reminder ends
};

// What a person can say about one row's update from its menu.
enum class PersonChoice {
    SkipVersion,    // "Skip This Version": quiet runs pass this version over until a newer one
    OfferAgain,     // "Offer This Version Again": the skip undone
    RemindTomorrow, // "Remind Me Tomorrow": quiet runs pass the product over for 24 hours
};

// The choices a row's menu offers, in their order: a critical entry only the reminder; a skipped
// version its undoing in place of the skip. None for a row without an update.
QList<PersonChoice> choicesFor(const updateProduct &product, const UserChoices &choices, bool update);

// `choices` with `choice` made for `product` at `now`.
UserChoices withChoice(UserChoices choices, const updateProduct &product, PersonChoice choice, const QDateTime &now);

// What the decision knows of one row besides its catalogue entry and the policy.
struct OfferFacts {
    // When this user's runs first saw the row's version: the start of its staging and deferral
    // when the entry gives no "published". None when unknown (then the decision's `now`).
    std::optional<QDateTime> firstSeen;
    // The installation's place in [0, 1) for this release: it is offered once the rollout's share
    // exceeds it.
    double place = 0.0;
};

// Why a quiet run does not offer an update now; the names are those of `--list --json`'s heldBy.
enum class Hold { Rollout, Paused, Deferred, Pinned, Skipped, Reminder };
QString holdName(Hold hold);

struct Offer {
    bool update = false; // the row has an update a person could start (free or to buy)
    bool pinned = false; // the administrator's pin holds it in every run
    QList<Hold> heldBy;  // every reason a quiet run would not offer it now; empty when it would
    // From when quiet runs here offer it, when a time is known (a pin, a skip or a pause has none).
    std::optional<QDateTime> offeredFrom;

    bool quietOffer() const { return update && heldBy.isEmpty(); }
    // A person asked: staging, deferral and a person's own "not now" give way; a pin does not.
    bool personOffer() const { return update && !pinned; }
};

// The one decision whether `row`'s update is offered. Every caller (the window, --list, the
// schedule, the notification, --download) asks it; none re-derives any part of it.
Offer decideOffer(const ProductRow &row, const Policy &policy, const UserChoices &choices,
    const OfferFacts &facts, const QDateTime &now);

// The decision for every row of an evaluation. A pinned row's status says so from here on, in
// every run (`heldText`, the status text of StatusKind::HeldByAdministrator); `facts` is in the
// rows' order (a row without facts has its release first seen now and the place 0).
struct OfferedRows {
    QList<Offer> offers; // in the rows' order
    bool anyPersonOffer = false;
    bool anyQuietOffer = false;
};
OfferedRows decideOffers(QList<ProductRow> &rows, const Policy &policy, const UserChoices &choices,
    const QList<OfferFacts> &facts, const QString &heldText, const QDateTime &now);

// The rows whose update is offered: to a quiet run (`quiet`) or to a person, in the rows' order.
QList<ProductRow> rowsOffered(const QList<ProductRow> &rows, const OfferedRows &offered, bool quiet);

} // namespace kestrin
