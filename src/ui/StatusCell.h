#pragma once

#include "UpdateProduct.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrin {

// What a row's status cell allows, read from the cell's text.
enum class StatusCellKind {
    UpToDate, // App.strUpToDate: the ok icon, no update
    Update,   // App.strUpdateAvailable or App.strUpdateAvailableToPurchase: bold, the download icon
    Other,    // anything else, in practice the macOS requirement: no icon
};

// The kind of a status cell, by comparing its text with the status texts looked up afresh, letter
// case ignored. The cell text decides, not the record, so the list behaves as it looks.
StatusCellKind statusCellKind(const QString &cellText);

// The icons of a status cell in words, for those who do not see them: what the status icon means
// for a cell of `kind` and whether release notes are available. Empty where the row offers neither.
QString statusIconsMeaning(StatusCellKind kind, bool hasReleaseNotes);

// What Return does on a row of the list: what the Update button does where the row has an update
// (the button is the window's default); on any other row, the release notes where there are some.
enum class ReturnAction {
    Nothing,
    StartUpdate,      // a free package: downloaded and installed
    OpenShopPage,     // an update to buy: the shop in the browser
    OpenDownloadPage, // a free update whose address is no package: that page in the browser
    OpenReleaseNotes,
};
ReturnAction returnActionFor(StatusCellKind kind, const updateProduct *product);

// The action in words, for a screen reader ("Return starts the update"); empty for Nothing.
QString returnActionWords(ReturnAction action);

// A row read as one line: the name, each version after its column heading, the status, and what
// Return does there when it does anything ("Lumora Photo, Installed version 4.1.0, Available
// version 4.2.0, Update available, Return starts the update").
QString rowReading(const QStringList &cells, const QStringList &headings, ReturnAction onReturn);

// Where the icons of the status cell sit and where clicks on it land, in points from the cell's
// left edge. C is the status column's current width, I the width of the info picture, D that of the
// download picture.
struct StatusCellGeometry {
    int statusIconX = 0; // C - I - D - 16: the download or ok icon
    int infoIconX = 0;   // C - I - 8: the release-notes icon

    // Strictly between the two icon positions: the status icon and the gap after it.
    bool inStatusIconArea(int x) const { return x > statusIconX && x < infoIconX; }
    // Strictly right of the release-notes icon's left edge, to the end of the cell.
    bool inReleaseNotesArea(int x) const { return x > infoIconX; }
};

StatusCellGeometry statusCellGeometry(int statusColumnWidth, int infoWidth, int downloadWidth);

// The widths of the list's four columns for a list `width` points wide: 20, 20, 20 and 40 per cent,
// the last taking what rounding leaves so that they always fill the width exactly.
QList<int> columnWidthsFor(int width);

// The narrowest list in which each column, at its share, is at least as wide as `needed` says.
int listWidthFor(const QList<int> &needed);

} // namespace kestrin
