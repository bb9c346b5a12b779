/*
 * Turns a status cell's text into its kind, and from the kind and the row's product record derives
 * what a screen reader hears for the icons and the row, what Return does, where the icons sit and
 * how wide the columns are. statusCellKind comes first: its result feeds statusIconsMeaning and
 * returnActionFor, and returnActionWords turns the latter into the last part of rowReading.
 * listWidthFor searches over columnWidthsFor, so the two always agree on the column shares.
 */
#include "StatusCell.h"

#include "PackageRoute.h"
#include "Texts.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

StatusCellKind statusCellKind(const QString &cellText)
{
    const auto is = [&](const QString &status) { return cellText.compare(status, Qt::CaseInsensitive) == 0; };
    if (is(AppTexts::strUpToDate()))
        return StatusCellKind::UpToDate;
    if (is(AppTexts::strUpdateAvailable()) || is(AppTexts::strUpdateAvailableToPurchase()))
        return StatusCellKind::Update;
    return StatusCellKind::Other;
}

QString statusIconsMeaning(StatusCellKind kind, bool hasReleaseNotes)
{
    QStringList words;
    switch (kind) {
    case StatusCellKind::UpToDate:
        words << AppTexts::strIconUpToDate();
        break;
    case StatusCellKind::Update:
        words << AppTexts::strIconUpdate();
        break;
    case StatusCellKind::Other:
        break;
    }
    if (hasReleaseNotes)
        words << AppTexts::strIconReleaseNotes();
    return words.join(QLatin1String("; "));
}

ReturnAction returnActionFor(StatusCellKind kind, const updateProduct *product)
{
    // With no product record Return does nothing, whatever the kind of the cell.
    if (!product)
        return ReturnAction::Nothing;
    if (kind == StatusCellKind::Update) {
        if (routeFor(*product) == UpdateRoute::Download)
            return ReturnAction::StartUpdate;
        // An update that is not taken by download opens a page in the browser: the download page
        // when the product is free, the shop otherwise.
        return product->isFree ? ReturnAction::OpenDownloadPage : ReturnAction::OpenShopPage;
    }
    return product->releaseNotesURL.isEmpty() ? ReturnAction::Nothing : ReturnAction::OpenReleaseNotes;
}

QString returnActionWords(ReturnAction action)
{
    switch (action) {
    case ReturnAction::Nothing:
        break;
    case ReturnAction::StartUpdate:
        return AppTexts::strReturnStartsUpdate();
    case ReturnAction::OpenShopPage:
        return AppTexts::strReturnOpensShop();
    case ReturnAction::OpenDownloadPage:
        return AppTexts::strReturnOpensDownloadPage();
    case ReturnAction::OpenReleaseNotes:
        return AppTexts::strReturnOpensReleaseNotes();
    }
    return {};
}

QString rowReading(const QStringList &cells, const QStringList &headings, ReturnAction onReturn)
{
    const auto versionPart = [&](int column) {
        // Trimming drops the joining space when the heading or the cell is empty; value() gives an
        // empty text for a missing entry.
        return (headings.value(column) + QLatin1Char(' ') + cells.value(column)).trimmed();
    };
    QStringList parts{cells.value(0), versionPart(1), versionPart(2), cells.value(3)};
    const QString action = returnActionWords(onReturn);
    if (!action.isEmpty())
        parts << action;
    return parts.join(QLatin1String(", "));
}

StatusCellGeometry statusCellGeometry(int statusColumnWidth, int infoWidth, int downloadWidth)
{
    // With C 200, I 16 and D 16 the status icon sits at 152 and the info icon at 176, leaving 8
    // points between the two pictures and 8 after the info one.
    return {statusColumnWidth - infoWidth - downloadWidth - 16, statusColumnWidth - infoWidth - 8};
}

QList<int> columnWidthsFor(int width)
{
    width = std::max(width, 0);
    // For 101 points a fifth rounds to 20, and the last column takes 101 - 60 = 41.
    const int fifth = int(std::lround(width * 0.2));
    return {fifth, fifth, fifth, width - 3 * fifth};
}

int listWidthFor(const QList<int> &needed)
{
    const auto fits = [&](int width) {
        const QList<int> widths = columnWidthsFor(width);
        for (qsizetype column = 0; column < std::min(widths.size(), needed.size()); ++column)
            if (widths.at(column) < needed.at(column))
                return false;
        return true;
    };
    int width = 0;
    // Tries each width from 0 upward, so the first that fits is the smallest; columns beyond the
    // shorter of the two lists are not checked.
    while (!fits(width))
        ++width;
    return width;
}

} // namespace kestrin
