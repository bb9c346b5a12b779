#pragma once

#include "BuildSettings.h"
#include "DebugPrint.h"
#include "RunModes.h"
#include "Texts.h"

#include <QApplication>
#include <QList>
#include <QPointer>

#include <memory>

namespace kestrin {
class LogSink;
class SystemLogSink;
} // namespace kestrin

// The application object: run modes, version data, the texts of the main window and messages, and
// the diagnostic channel's sinks. One per windowed run.
class App : public QApplication, public AppTexts, public RunModes {
    Q_OBJECT
public:
    static constexpr int MajorVersion = BuildSettings::majorVersion;
    static constexpr int MinorVersion = BuildSettings::minorVersion;
    static constexpr int BugVersion = BuildSettings::bugVersion;
    static constexpr int NonReleaseVersion = BuildSettings::nonReleaseVersion;
    static constexpr int StageCode = BuildSettings::stageCode;

    App(int &argc, char **argv);
    ~App() override;

    static App *instance() { return static_cast<App *>(QCoreApplication::instance()); }

    // The opening handler: globals, automatic quit, and silent mode from the whole command line.
    // `scheduled` for a run the schedule started (--scheduled), which is silent as well.
    void Opening(const QString &commandLine, bool scheduled = false);

    // Where a pre-release build's diagnostic lines go beside the system log: the log window, which
    // lives above the application object and is handed in by the program's entry. Owned from here
    // on; a final release ignores it.
    void setWindowLog(std::unique_ptr<kestrin::LogSink> windowLog);

    // The process ends when the last window it tracks closes. A hidden window still counts as
    // open, which is why this is not Qt's last-visible-window rule.
    void trackWindow(QWidget *window);
    // The same for the main window, which a quit closes first.
    void trackMainWindow(QWidget *window);

protected:
    // The quit event (the application menu's or the Dock's Quit, a logout, a signal) closes every
    // window it tracks, the main window first, visible or not, before Qt closes what is left in an
    // order of its own: a hidden main window would otherwise end without its closing handler (the
    // temporary folder left behind), and a progress window closed before the main window would
    // refresh the list and hold the quit at a message.
    bool event(QEvent *event) override;

private:
    std::unique_ptr<kestrin::SystemLogSink> m_systemLog;
    std::unique_ptr<kestrin::LogSink> m_windowLog;
    std::unique_ptr<kestrin::Logger> m_logger;
    QList<QPointer<QWidget>> m_windows;
};
