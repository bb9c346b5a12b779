#pragma once

// One download through a real connection into a recording progress window, and what the download
// tests share.

#include "RecordingWindows.h"
#include "TestSupport.h"
#include "cAutoUpdate.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <vector>

namespace kestrin::test {

using namespace std::chrono_literals;

// Settings that retry at once: the tests wait for no back-off.
inline cAutoUpdate::Settings fast()
{
    cAutoUpdate::Settings settings;
    settings.retry.firstDelay = 5ms;
    settings.retry.longestDelay = 20ms;
    settings.random = [] { return 0.0; };
    return settings;
}

// What a folder holds, hidden files included.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// One download through a real connection into a recording progress window.
struct Download {
    explicit Download(cAutoUpdate::Settings settings = fast())
        : connection(std::make_unique<cAutoUpdate>(
            windows, [this](bool isSelf) { installs.push_back(isSelf); }, std::move(settings)))
    {
        connection->UpdateName = QStringLiteral("Lumora");
        connection->UpdateVersion = QStringLiteral("2.1.0");
    }

    // Starts the transfer and waits for its end.
    bool run(const QString &url, const QString &destination, int ms = 30'000)
    {
        QSignalSpy ended(connection.get(), &cAutoUpdate::ended);
        connection->UpdateURL = url;
        connection->Update(destination);
        return !ended.isEmpty() || ended.wait(ms);
    }

    RecordingWindow &window() { return *windows.window; }
    QString title() { return window().texts().title; }

    RecordingWindows windows;
    std::vector<bool> installs;
    std::unique_ptr<cAutoUpdate> connection;
};

} // namespace kestrin::test
