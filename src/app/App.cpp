#include "App.h"

#include "AppStartup.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "SystemLog.h"

#include <QLocale>
#include <QWidget>

App::App(int &argc, char **argv)
    : QApplication(argc, argv), m_systemLog(std::make_unique<kestrin::SystemLogSink>())
{
    m_logger = std::make_unique<kestrin::Logger>(StageCode, m_systemLog.get());
    kestrin::installLogger(m_logger.get());
    kestrin::installTranslations(QLocale::system().uiLanguages());
    setApplicationName(QStringLiteral("Kestrin"));
    setApplicationVersion(QString::fromLatin1(BuildSettings::shortVersion));
    // The process ends when our last window closes, hidden ones included (trackWindow).
    setQuitOnLastWindowClosed(false);
}

App::~App()
{
    kestrin::installLogger(nullptr);
    // The log window goes with its sink, while the windows this object tracks are still known.
    m_windowLog.reset();
}

void App::setWindowLog(std::unique_ptr<kestrin::LogSink> windowLog)
{
    // Only a pre-release build has a log window.
    if (StageCode == 3)
        return;
    auto logger = std::make_unique<kestrin::Logger>(StageCode, m_systemLog.get(), windowLog.get());
    kestrin::installLogger(logger.get());
    m_logger = std::move(logger);
    m_windowLog = std::move(windowLog);
}

void App::Opening(const QString &commandLine, bool scheduled)
{
    // Whatever fails below, a scheduled run stays quiet.
    isScheduled = scheduled;
    isSilent = scheduled;
    kestrin::guarded("App.Opening", [&] {
        GlobalMod::AppStartup();
        isSilent = kestrin::readSilentMode(commandLine, scheduled);
    });
}

void App::trackMainWindow(QWidget *window)
{
    trackWindow(window);
    m_windows.move(m_windows.size() - 1, 0);
}

void App::trackWindow(QWidget *window)
{
    m_windows.append(window);
    connect(window, &QObject::destroyed, this, [this, window] {
        // Queued: the window is still being destroyed here, and quit() closes every window that is
        // left at once, its own child windows among them. The progress window's close, showing its
        // outcome, refreshes the main window's list: from inside that window's destructor, a crash.
        // By address: a widget is still being destroyed here, so its guard may not be clear yet.
        m_windows.removeIf([window](const QPointer<QWidget> &tracked) { return tracked.isNull() || tracked == window; });
        if (m_windows.isEmpty())
            QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}

bool App::event(QEvent *event)
{
    if (event->type() == QEvent::Quit) {
        // The main window first, so that what its children do as they close finds the run ending.
        const QList<QPointer<QWidget>> windows = m_windows;
        for (const QPointer<QWidget> &window : windows)
            if (window)
                window->close();
    }
    return QApplication::event(event);
}
