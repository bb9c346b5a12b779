#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrin {

class cAutoUpdate;

// Why and for how long the download waits before it tries again.
struct RetryNotice {
    enum class Reason {
        ConnectionLost, // the connection broke, stalled or could not be made
        ServerBusy, // the server answered 408, 429 or 5xx
    };
    Reason reason = Reason::ConnectionLost;
    int seconds = 0; // the wait, rounded up
    int attempt = 0; // the attempt that follows the wait
    int attempts = 0; // of how many in a row
};

// The progress window as the download and the installation see it. The window itself is a widget
// (wAutoUpdate); these steps know only this much of it, so they run and are tested without one.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;

    // Stores the connection whose progress the window shows. The window owns it from then on and
    // ends it when the window goes.
    virtual void Associate(cAutoUpdate *connection) = 0;

    // The window's events, in the order a download meets them.
    virtual void Downloading(const QString &name, const QString &version) = 0;
    virtual void ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes) = 0;
    virtual void TransferFailed(const QString &message) = 0;
    // While the download runs: it waits before the next attempt; it resumes a partial package at
    // `at` bytes (until bytes arrive again).
    virtual void Retrying(const RetryNotice &notice) { Q_UNUSED(notice) }
    virtual void Resuming(qint64 at) { Q_UNUSED(at) }
    // Before it resumes at `at` bytes: the part kept from an earlier run is being read.
    virtual void CheckingKept(qint64 at) { Q_UNUSED(at) }
    virtual void Installing() = 0;
    // The outcome of the whole operation; an empty text means success.
    virtual void UpdateComplete(const QString &errorText) = 0;

    // Closes the window without the button's work: nothing is refreshed and nothing is removed.
    virtual void Close() = 0;
    virtual void BringToFront() = 0;
};

// The progress window exists once: every step reaches the one that is open.
class ProgressWindows {
public:
    virtual ~ProgressWindows() = default;
    // The open window; a new one, created and shown, when none is open.
    virtual ProgressWindow &open() = 0;
    // The open window, or null. A closed window is no longer open, even before it is destroyed.
    virtual ProgressWindow *current() = 0;
};

} // namespace kestrin
