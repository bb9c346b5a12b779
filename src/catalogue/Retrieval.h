#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

enum class RetrievalOutcome {
    Obtained,        // `text` holds the catalogue text (possibly empty, or no catalogue at all)
    HostUnreachable, // the reachability probe said no: the window shows the offline message
    Failed,          // anything else (time-out, TLS, unreadable debug file): reported, no message
};

// A line for the log about a retrieval that leaves its outcome as it is (the memory of catalogues
// seen before could not be read or kept).
struct RetrievalNote {
    bool isError = false; // an error report ("... Error (number): message"), else a plain line
    qint64 number = 0;
    QString message;
};

struct RetrievalResult {
    RetrievalOutcome outcome = RetrievalOutcome::Failed;
    QByteArray text;
    // For Failed: what the report line carries ("frmMain.DownloadXML Error (number): message").
    qint64 errorNumber = 0;
    QString errorMessage;
    QList<RetrievalNote> notes; // for the log, whatever the outcome
    // For Obtained: the signed timestamp (Unix seconds) of a catalogue whose signature was checked.
    std::optional<qint64> signedTimestamp;
};

// The log line of a note, under the caller's place ("frmMain.DownloadXML").
QString noteLine(const QString &where, const RetrievalNote &note);

// Where the catalogue text comes from: the debug file "KestrinDEBUG.xml" in `appFolder` when in
// debug mode and the file is there, otherwise the network (reachability probe, then one HTTPS GET
// with a 5-second time-out and a bounded body).
class CatalogueSource {
public:
    virtual ~CatalogueSource() = default;
    virtual RetrievalResult retrieve(bool debugMode, const QString &appFolder) = 0;
    // Ends a retrieve() that is under way (the run that asked for it is closing): it returns at
    // once, as a failure. Nothing happens when none runs.
    virtual void abort() {}
};

// The file next to the application whose existence switches debug mode on.
inline constexpr char kDebugCatalogueName[] = "KestrinDEBUG.xml";

} // namespace kestrin
