#pragma once

#include "DownloadProgress.h"
#include "ProgressWindow.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestrin {
class cAutoUpdate;
}

// The progress window of a package download: what is being fetched, how far it has come, and
// the outcome of the installation. Its one button cancels (stops the transfer, removes the partial
// package) until the outcome is shown, and then reads "OK" and refreshes the product list.
//
// It stands in front of the main window (a dialog of it) without blocking it, so a further update
// request can reach it and bring it to the front. Its title names the product being updated; each
// change of its state is told to a screen reader, and the keyboard rests on the button at the end.
class wAutoUpdate : public QDialog, public kestrin::ProgressWindow {
    Q_OBJECT
public:
    // `refreshList` evaluates the catalogue again with the main window's selected row kept.
    explicit wAutoUpdate(std::function<void()> refreshList, QWidget *parent = nullptr);
    ~wAutoUpdate() override;

    QLabel *stTitle;
    QProgressBar *pbDownload;
    QLabel *stProgress;
    QPushButton *btnCancel;

    // The connection whose progress the window shows; the window owns it.
    kestrin::cAutoUpdate *Updater() const;

    void Associate(kestrin::cAutoUpdate *connection) override;
    void UpdateComplete(const QString &errorText) override;
    void btnCancel_Pressed();

    void Downloading(const QString &name, const QString &version) override;
    void ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes) override;
    void TransferFailed(const QString &message) override;
    void Retrying(const kestrin::RetryNotice &notice) override;
    void Resuming(qint64 at) override;
    void CheckingKept(qint64 at) override;
    void Installing() override;
    void Close() override;
    void BringToFront() override;

    kestrin::ProgressState state() const { return m_progress.state(); }

    static constexpr QSize designSize { 400, 121 };
    // The most the window widens to for its texts, and the progress line's width in a window of
    // `windowWidth`.
    static int widestWidth();
    static int progressLineWidth(int windowWidth);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape: the button's own work, whatever its role.
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Cancelled: the user gave the operation up before its outcome, and is told so.
    enum class Closing { Plain, Cancelled };

    void render();
    // Widens the window where the title, in the user's language, needs more than the design's line.
    void fitToTexts();
    // Tells a screen reader of a new state of the window.
    void announce(const QString &announcement);
    void closeWindow(Closing how);

    std::function<void()> m_refreshList;
    kestrin::DownloadProgress m_progress;
    QPointer<kestrin::cAutoUpdate> m_updater;
    bool m_closing = false;
    bool m_inCloseEvent = false;
    QString m_announced;
    bool m_closedByProgram = false; // a close event the window system did not send
};

namespace kestrin {

// The one progress window: the open one, or a new one in front of the main window.
class wAutoUpdateWindows : public ProgressWindows {
public:
    wAutoUpdateWindows(QWidget *mainWindow, std::function<void()> refreshList);

    ProgressWindow &open() override;
    ProgressWindow *current() override;
    // The open window, or null.
    wAutoUpdate *window() const;

private:
    QPointer<QWidget> m_mainWindow;
    std::function<void()> m_refreshList;
    QPointer<wAutoUpdate> m_window;
};

} // namespace kestrin
