/*
 * Each override first updates the shared DownloadProgress and then appends a readable line to
 * events. A test can therefore check both the order of calls and the texts the real state machine
 * derives from them. RecordingWindows hands out one such window at a time, replaces it once it is
 * closed, and counts how many it has made.
 */
#pragma once

// A progress window that records what the download and the hand-off ask of it, and runs the real
// state machine so a test can read the texts the window would show.

#include "DownloadProgress.h"
#include "ProgressWindow.h"
#include "Texts.h"

#include <QStringList>

#include <memory>

namespace kestrin::test {

class RecordingWindow : public ProgressWindow {
public:
    void Associate(cAutoUpdate *connection) override
    {
        associated = connection;
        events << QStringLiteral("Associate");
    }
    void Downloading(const QString &name, const QString &version) override
    {
        progress.downloading(name, version);
        events << QStringLiteral("Downloading ") + name + QLatin1Char(' ') + version;
    }
    // Progress calls add no event line, only counters and the last values, so the event list reads
    // the same however the bytes are split into chunks.
    void ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes) override
    {
        progress.progressed(bytesReceived, totalBytes);
        ++progressEvents;
        if (totalBytes < 0)
            sawUnknownTotal = true;
        lastReceived = bytesReceived;
        lastTotal = totalBytes;
    }
    // The title is read after progress is updated, so titles holds the text shown for this notice
    // rather than the one before it.
    void Retrying(const RetryNotice &notice) override
    {
        progress.retrying(notice);
        events << QStringLiteral("Retrying %1 of %2 in %3 s").arg(notice.attempt).arg(notice.attempts).arg(notice.seconds);
        titles << texts().title;
    }
    void Resuming(qint64 at) override
    {
        progress.resuming(at);
        events << QStringLiteral("Resuming %1").arg(at);
        titles << texts().title;
    }
    void CheckingKept(qint64 at) override
    {
        progress.checkingKept(at);
        events << QStringLiteral("Checking %1").arg(at);
        titles << texts().title;
    }
    void TransferFailed(const QString &message) override
    {
        progress.failed(message);
        events << QStringLiteral("TransferFailed ") + message;
    }
    void Installing() override
    {
        progress.installing();
        events << QStringLiteral("Installing");
    }
    void UpdateComplete(const QString &errorText) override
    {
        progress.finished(errorText);
        events << QStringLiteral("UpdateComplete ") + errorText;
    }
    // Setting closed makes RecordingWindows treat this window as gone: current() returns nullptr
    // and the next open() builds a new one.
    void Close() override
    {
        progress.closed();
        closed = true;
        events << QStringLiteral("Close");
    }
    void BringToFront() override { events << QStringLiteral("BringToFront"); }

    ProgressTexts texts() const
    {
        return progress.texts(progressWords());
    }

    QStringList events;
    QStringList titles; // what the title said at each retry or resumption
    DownloadProgress progress;
    cAutoUpdate *associated = nullptr;
    bool closed = false;
    int progressEvents = 0;
    bool sawUnknownTotal = false;
    // -2 marks that no progress call has arrived yet; any negative total that does arrive is
    // recorded separately in sawUnknownTotal.
    qint64 lastReceived = -2;
    qint64 lastTotal = -2;
};

class RecordingWindows : public ProgressWindows {
public:
    // A live window is reused. Replacing a closed one destroys it, so its records are lost and
    // only created keeps count.
    ProgressWindow &open() override
    {
        if (!window || window->closed) {
            window = std::make_unique<RecordingWindow>();
            ++created;
        }
        return *window;
    }
    ProgressWindow *current() override { return window && !window->closed ? window.get() : nullptr; }

    std::unique_ptr<RecordingWindow> window;
    int created = 0;
};

} // namespace kestrin::test
