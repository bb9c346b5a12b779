/*
 * Decides, for each catalogue row, whether its update is offered to a quiet run or to a person,
 * and what holds it back. decideOffer gathers the holds (pin, rollout or pause, deferral, skip,
 * reminder) and takes the latest of the times that would lift them. decideOffers runs it over
 * every row, rewrites pinned rows in place and sums up the result. rowsOffered then filters rows
 * by that result, so it needs the OfferedRows built from the same list in the same order.
 * choicesFor and withChoice build a row's menu and apply a pick as a new UserChoices value.
 */
#include "Offer.h"

#include <algorithm>

namespace kestrin {

QString holdName(Hold hold)
{
    switch (hold) {
    case Hold::Rollout:
        return QStringLiteral("rollout");
    case Hold::Paused:
        return QStringLiteral("paused");
    case Hold::Deferred:
        return QStringLiteral("deferred");
    case Hold::Pinned:
        return QStringLiteral("pinned");
    case Hold::Skipped:
        return QStringLiteral("skipped");
    case Hold::Reminder:
        return QStringLiteral("reminder");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

Offer decideOffer(const ProductRow &row, const Policy &policy, const UserChoices &choices,
    const OfferFacts &facts, const QDateTime &now)
{
    Offer offer;
    offer.update = row.status == StatusKind::UpdateAvailable || row.status == StatusKind::UpdateToBuy
        || row.status == StatusKind::HeldByAdministrator;
    // A row with no update, or with no catalogue entry, comes back with no holds and no
    // offeredFrom, so neither quietOffer nor personOffer is true.
    if (!offer.update || !row.product)
        return offer;
    const updateProduct &product = *row.product;
    const EntryStaging &staging = product.staging;

    // An administrator's pin is a statement about versions, not time: nothing lifts it.
    const QMap<QString, QString> pins = policy.pinnedVersions();
    // The early return lists only Pinned and leaves offeredFrom empty. For example, latest version
    // "13.0" against the pin "12" fails the prefix, so the row is held.
    if (const auto pin = pins.constFind(product.productID);
        pin != pins.constEnd() && !versionAllowedByPrefix(product.latestVersion, *pin)) {
        offer.pinned = true;
        offer.heldBy << Hold::Pinned;
        return offer;
    }

    // Staging and deferral count from the release, or from when this user first met it.
    const QDateTime start = staging.published.value_or(facts.firstSeen.value_or(now));
    // Seeding with start means max_element always has at least one element.
    QList<QDateTime> waits { start };
    bool timeless = false; // a hold that no clock lifts

    // A critical entry skips staging and the pause check entirely; only deferral can still hold
    // it.
    if (!staging.critical) {
        QDateTime from = start;
        if (staging.rollout) {
            switch (policy.rolloutRing()) {
            case RolloutRing::Early:
                from = rolloutExceeds(*staging.rollout, start, 0.0);
                break;
            case RolloutRing::Normal:
                // The place is clamped and turned into a percentage: place 0.37 gives 37.0. Early
                // passes 0, and Late waits for the rollout's completion instead.
                from = rolloutExceeds(*staging.rollout, start, std::clamp(facts.place, 0.0, 1.0) * 100.0);
                break;
            case RolloutRing::Late:
                from = rolloutCompletes(*staging.rollout, start);
                break;
            }
        }
        // If this installation would be reached only after the rollout was paused, no time is
        // known to lift the hold.
        if (staging.rolloutPaused && from > *staging.rolloutPaused) {
            offer.heldBy << Hold::Paused;
            timeless = true;
        } else if (now < from) {
            offer.heldBy << Hold::Rollout;
        }
        // from joins waits even when paused; timeless alone keeps it out of offeredFrom.
        waits << from;
    }

    // With DeferDays 7, a release whose start is noon is deferred until noon seven days later. A
    // critical one is deferred only when DeferCritical is set.
    if (policy.deferDays() > 0 && (!staging.critical || policy.deferCritical())) {
        const QDateTime deferredTo = start.addDays(policy.deferDays());
        if (now < deferredTo)
            offer.heldBy << Hold::Deferred;
        waits << deferredTo;
    }

    // A skip matches only the exact current latestVersion, and an empty version never matches, so
    // a newer release ends the skip by itself.
    if (!staging.critical && choices.skippedVersions.value(product.productID) == product.latestVersion
        && !product.latestVersion.isEmpty()) {
        offer.heldBy << Hold::Skipped;
        timeless = true;
    }
    // An absent reminder reads as an invalid QDateTime and is ignored. An expired one adds nothing
    // to waits.
    if (const QDateTime until = choices.remindAfter.value(product.productID); until.isValid() && now < until) {
        offer.heldBy << Hold::Reminder;
        waits << until;
    }

    if (!timeless)
        offer.offeredFrom = *std::max_element(waits.begin(), waits.end());
    return offer;
}

// A row without an update gets no menu. Otherwise the skip or its undoing comes first, then the
// reminder.
QList<PersonChoice> choicesFor(const updateProduct &product, const UserChoices &choices, bool update)
{
    if (!update)
        return {};
    // A critical entry is offered whatever was skipped: a skip of it would promise what is not kept.
    if (product.staging.critical)
        return {PersonChoice::RemindTomorrow};
    const bool skipped = !product.latestVersion.isEmpty()
        && choices.skippedVersions.value(product.productID) == product.latestVersion;
    return {skipped ? PersonChoice::OfferAgain : PersonChoice::SkipVersion, PersonChoice::RemindTomorrow};
}

// choices is taken by value and returned changed. The caller keeps the old value unless it stores
// the result. A new reminder replaces any earlier one for the product.
UserChoices withChoice(UserChoices choices, const updateProduct &product, PersonChoice choice, const QDateTime &now)
{
    switch (choice) {
    case PersonChoice::SkipVersion:
        choices.skippedVersions.insert(product.productID, product.latestVersion);
        break;
    case PersonChoice::OfferAgain:
        choices.skippedVersions.remove(product.productID);
        break;
    case PersonChoice::RemindTomorrow:
        choices.remindAfter.insert(product.productID, now.addSecs(24 * 60 * 60));
        break;
    }
    return choices;
}

OfferedRows decideOffers(QList<ProductRow> &rows, const Policy &policy, const UserChoices &choices,
    const QList<OfferFacts> &facts, const QString &heldText, const QDateTime &now)
{
    OfferedRows result;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ProductRow &row = rows[i];
        // facts.value(i) yields a default OfferFacts when facts is shorter than rows.
        const Offer offer = decideOffer(row, policy, choices, facts.value(i), now);
        // The status is rewritten in the caller's list, which is why rows is not const.
        if (offer.pinned) {
            row.status = StatusKind::HeldByAdministrator;
            row.statusText = heldText;
        }
        result.anyPersonOffer = result.anyPersonOffer || offer.personOffer();
        result.anyQuietOffer = result.anyQuietOffer || offer.quietOffer();
        result.offers.append(offer);
    }
    return result;
}

QList<ProductRow> rowsOffered(const QList<ProductRow> &rows, const OfferedRows &offered, bool quiet)
{
    QList<ProductRow> result;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A missing offer reads as a default Offer (update false), so that row is left out.
        const Offer offer = offered.offers.value(i);
        if (quiet ? offer.quietOffer() : offer.personOffer())
            result << rows[i];
    }
    return result;
}

} // namespace kestrin
