#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>

class QDialog;
class QEventLoop;
class QWidget;

namespace kestrin {

// How the main window shows a one-button message. The real one is a dialog; a test records.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows `message` with `explanation` under it (nothing when empty) and one button captioned
    // `buttonCaption`, modal over `mainWindow`, and returns when the user has dismissed it.
    virtual void present(QWidget *mainWindow, const QString &message, const QString &explanation,
                         const QString &buttonCaption) = 0;
    // As present(), with two buttons: `accept` (the default button) and `decline` (Escape). True when
    // the user chose `accept`; false for `decline`, and when nothing was shown.
    virtual bool ask(QWidget *mainWindow, const QString &message, const QString &explanation, const QString &accept,
                     const QString &decline)
    {
        Q_UNUSED(mainWindow)
        Q_UNUSED(message)
        Q_UNUSED(explanation)
        Q_UNUSED(accept)
        Q_UNUSED(decline)
        return false;
    }
    // Ends every message still waiting or open at once (the main window has closed): each present()
    // returns without showing anything more.
    virtual void dismiss() {}
};

// The message as a dialog: after a pause (half a second in the program), during which the event
// loop keeps running, an information alert with exactly one button. It is modal over the main
// window while that is visible, and modal over the whole application while it is hidden, so that a
// message at launch still blocks what would follow it. No title is set. Nothing is shown when the
// pause did not run its course (dismissed, or the application is quitting) or the main window has
// gone meanwhile.
class DialogMessagePresenter : public MessagePresenter {
public:
    explicit DialogMessagePresenter(std::chrono::milliseconds pause = std::chrono::milliseconds(500));

    void present(QWidget *mainWindow, const QString &message, const QString &explanation,
                 const QString &buttonCaption) override;
    bool ask(QWidget *mainWindow, const QString &message, const QString &explanation, const QString &accept,
             const QString &decline) override;
    void dismiss() override;

private:
    // The pause and the dialog with `captions` (the first the default, the last Escape's); the
    // index of the button pressed, -1 when nothing was shown or pressed.
    int show(QWidget *mainWindow, const QString &message, const QString &explanation, const QStringList &captions);

    std::chrono::milliseconds m_pause;
    // The pauses and dialogs under way: a message may start while another waits.
    QList<QPointer<QEventLoop>> m_pauses;
    QList<QPointer<QDialog>> m_dialogs;
    int m_dismissals = 0;
};

} // namespace kestrin
