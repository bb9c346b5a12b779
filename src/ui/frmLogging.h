#pragma once

#include "LogSink.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class App;
class QListWidget;
class QPushButton;

// The log window of a pre-release build: every diagnostic line in order of arrival, with buttons to
// clear them, copy them all and save them as a text file on the desktop.
class frmLogging : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit frmLogging(Clock now = &QDateTime::currentDateTime, QWidget *parent = nullptr);

    // Appends one row and scrolls it into view.
    void Log(const QString &text);
    // All rows, each followed by a line feed; empty when there are none.
    QString GetListboxString() const;

    QListWidget *lstLogs;
    QPushButton *btnSave;
    QPushButton *btnCopy;
    QPushButton *btnClear;

    static constexpr QSize designSize{600, 400};

    // The file name "Save to Desktop" uses: the title, a blank, the SQL date-time text with every
    // ":" replaced by ".", and ".txt" (Kestrin 2023-05-01 14.03.22.txt).
    static QString saveFileName(const QString &title, const QDateTime &when);

private:
    void btnClear_Pressed();
    void btnCopy_Pressed();
    void btnSave_Pressed();
    void Opening();

    Clock m_now;
};

namespace kestrin {

// The log window as a place for diagnostic lines: the open window, or a new one when none is open
// (the user may close it; the next line opens a fresh one).
class LogWindowSink : public LogSink {
public:
    // `opened` hears of every new window, so the application can count it as one of its own.
    explicit LogWindowSink(std::function<void(QWidget *)> opened = {}) : m_opened(std::move(opened)) {}
    // The window it opened goes with it.
    ~LogWindowSink() override;
    LogWindowSink(const LogWindowSink &) = delete;
    LogWindowSink &operator=(const LogWindowSink &) = delete;

    void write(const QString &line) override;
    frmLogging *window() const { return m_window; }

private:
    std::function<void(QWidget *)> m_opened;
    QPointer<frmLogging> m_window;
};

// Hands `app` the log window as its window log, each window it opens counted as one of the
// application's own. A final release keeps no log window.
void attachLogWindow(App &app);

} // namespace kestrin
