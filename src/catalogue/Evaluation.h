#pragma once

#include "UpdateProduct.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// What a row's status cell says.
enum class StatusKind {
    UpToDate,        // App.strUpToDate
    UpdateAvailable, // App.strUpdateAvailable: a free update the user may install
    UpdateToBuy,     // App.strUpdateAvailableToPurchase
    RequiresNewerOS, // App.strMinReq with the macOS version filled in
    // App.strHeldByAdministrator: an update the administrator's pin holds back in every run. Set
    // after the evaluation, by the offer decision; the catalogue alone never gives it.
    HeldByAdministrator,
};

struct ProductRow {
    QString name;             // column 0
    QString installedVersion; // column 1
    QString availableVersion; // column 2
    QString statusText;       // column 3, the localized status text
    StatusKind status = StatusKind::UpToDate;
    ProductRef product; // the row's tag
};

struct EvaluationFlags {
    bool updateOffered = false;  // some row got an installable update, free or to buy
    bool mainProduct = false;    // some row's name begins with "Lumora", other than "Lumora Scanning"
    bool partnerProduct = false; // some row's name begins with "Skarvo"
};

// The failure that stopped an evaluation (a document that cannot be walked). The window reports it
// as "frmMain.LoadXMLData Error (number): message"; the headless list prints it.
struct EvaluationError {
    qint64 number = 0;
    QString message;
};

struct Evaluation {
    QList<ProductRow> rows; // in catalogue order; after a failure, the rows made before it
    EvaluationFlags flags;
    std::optional<EvaluationError> error;

    bool ranToItsEnd() const { return !error.has_value(); }
};

// How the evaluation looks at an installation. The real one asks the file system and the platform's
// bundle-version seam; a test states any installation it likes.
class InstallationLookup {
public:
    virtual ~InstallationLookup() = default;
    // Whether anything exists at `path` (a symbolic link is followed).
    virtual bool exists(const QString &path) const = 0;
    // GlobalMod::GetAppVersion of the bundle at `path`: "0.0" when it cannot be read.
    virtual QString appVersion(const QString &bundlePath) const = 0;
    // The item `path` names once a symbolic link (or a chain of them) at `path` itself is followed;
    // the row's bundle is that item. `path` unchanged where nothing is to be followed.
    virtual QString resolvedPath(const QString &path) const { return path; }
};

// What a row's status cell says, in the user's language: the application's texts, handed in so the
// catalogue knows no translations.
struct StatusTexts {
    QString upToDate;        // App.strUpToDate
    QString updateAvailable; // App.strUpdateAvailable
    QString updateToBuy;     // App.strUpdateAvailableToPurchase
    QString minReq;          // App.strMinReq: "[VERSION]" in it becomes the macOS version
    QString heldByAdministrator; // App.strHeldByAdministrator
};

struct EvaluationContext {
    QString language;             // GlobalMod.strLanguage: which entries serve the user
    double osVersionNumber = 0.0; // the running macOS in the OS version encoding
    const InstallationLookup *installations = nullptr;
    StatusTexts statusTexts;
};

// Reads the catalogue text and evaluates every entry that serves the user's language against what
// is installed. A plain function of its inputs: no window, no network, no log.
Evaluation evaluateCatalogue(const QByteArray &catalogueText, const EvaluationContext &context);

// The rows in the order the window shows them (column 0, ascending).
void sortRows(QList<ProductRow> &rows);

// The window takes the partner firm's title and logo when it lists the partner's product but not
// the maker's main product.
inline bool usesPartnerBranding(const EvaluationFlags &flags)
{
    return flags.partnerProduct && !flags.mainProduct;
}

} // namespace kestrin
