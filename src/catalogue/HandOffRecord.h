#pragma once

#include "Evaluation.h"
#include "UserState.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace kestrin {

// A package handed to the system installer: which product, the version it brings, and when.
// `told`: a run has said that it did not complete (it is said once).
struct HandOff {
    QString name;
    QString version;
    QDateTime at;
    bool told = false;
};

// A hand-off counts as not completed once this has passed and the product is still older.
inline constexpr qint64 kHandOffSettlesAfterSeconds = 10 * 60;
// Hand-offs older than this are forgotten.
inline constexpr qint64 kHandOffsKeptForSeconds = 30 * 24 * 60 * 60;

// The hand-off whose update did not complete, of the products in `rows`: not told yet, at least
// kHandOffSettlesAfterSeconds and at most kHandOffsKeptForSeconds before `now`, and the row's
// installed version still older than the version handed over. The latest such one; none when
// there is none.
std::optional<HandOff> incompleteHandOff(const QList<HandOff> &handOffs, const QList<ProductRow> &rows,
    const QDateTime &now);

// "The update of Lumora to 12.1.0 started on 12 December did not complete." from the text with
// "[NAME]", "[VERSION]" and "[DATE]"; the date (day and month) as `locale` writes it, in local time.
QString incompleteText(const HandOff &handOff, const QString &text, const QLocale &locale);

// The hand-offs, in a file of the user's state folder:
//   hand-offs.json   {"handOffs": [{"name": "Lumora", "version": "12.1.0", "at": "...Z", "told": false}]}
// Each change is written whole and in one step; hand-offs older than kHandOffsKeptForSeconds go
// with the next change. A file that cannot be read counts as none (reported).
class HandOffsFile {
public:
    static constexpr char fileName[] = "hand-offs.json";

    explicit HandOffsFile(UserStateFolder folder = UserStateFolder());

    QList<HandOff> read() const;
    // A new hand-off of `name`; an earlier one of the same product is replaced.
    void recordHandOff(const QString &name, const QString &version, const QDateTime &now) const;
    // `handOff` has been told of.
    void markTold(const HandOff &handOff, const QDateTime &now) const;

private:
    void write(const QList<HandOff> &handOffs, const QDateTime &now) const;

    UserStateFolder m_folder;
};

} // namespace kestrin
