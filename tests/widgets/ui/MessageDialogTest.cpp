/*
 * Tests the dialog presenter and checks four things: `present` shows an informational box with the
 * given texts and button over the window; `ask` returns true on Return and false on Escape; a
 * configured pause runs first while the event loop keeps running; and the main window logs an
 * error thrown by its presenter and then carries on. `present` and `ask` block in the dialog's own
 * modal loop, so each test arms a polling timer before the call. That timer finds the active
 * QMessageBox, records it or presses a key, and so lets the call return.
 */
#include "ErrorReport.h"
#include "MessageDialog.h"
#include "TestSupport.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A snapshot of what a message box showed, taken while it is open, since the box is gone by the
// time the presenter returns.
struct SeenDialog {
    QString text;
    QString informativeText;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    QString title;
};

// Waits for the next modal message box, notes what it shows and presses its button.
void dismissNextDialog(QList<SeenDialog> &seen)
{
    // Has no parent so it outlives this function and fires inside the dialog's nested loop; it
    // handles one box and then deletes itself, so each dialog needs its own call.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Until the box is up there is no modal widget, or it is not a message box; keep polling.
        if (!box)
            return;
        SeenDialog dialog{box->text(), box->informativeText(), {}, box->icon(), box->windowModality(),
                          box->parentWidget(), box->windowTitle()};
        for (QAbstractButton *button : box->buttons())
            dialog.buttons << button->text();
        seen << dialog;
        // Clicking closes the box so the presenter's call returns; with one button the first is
        // the only one.
        box->buttons().constFirst()->click();
        // deleteLater, not delete, because this runs inside the timer's own timeout slot.
        poll->deleteLater();
    });
    // `seen` is captured by reference, so the list must outlive the dialog; the tests declare it
    // before calling.
    poll->start(5);
}

} // namespace

TEST(MessageDialog, OneInformationalButtonWithTheTextsModalOverTheWindow)
{
    kestrin::DialogMessagePresenter presenter(std::chrono::milliseconds(0));
    QWidget window;
    QList<SeenDialog> seen;

    // Armed before the window is shown, so the first message goes over a hidden window.
    dismissNextDialog(seen);
    presenter.present(&window, QStringLiteral("Error"), QStringLiteral("Check you are online."), QStringLiteral("OK"));
    window.show();
    // The first timer deleted itself, so the second message needs a new one; the window is now
    // shown and a window-modal box is expected.
    dismissNextDialog(seen);
    presenter.present(&window, QStringLiteral("No updates"), QString(), QStringLiteral("I understand"));

    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].text, QStringLiteral("Error"));
    EXPECT_EQ(seen[0].informativeText, QStringLiteral("Check you are online."));
    EXPECT_EQ(seen[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[0].parent, &window);
    // Over a hidden window the message holds the whole application.
    EXPECT_EQ(seen[0].modality, Qt::ApplicationModal);
    // Accepts either an empty title or the application's display name.
    EXPECT_TRUE(seen[0].title.isEmpty() || seen[0].title == QGuiApplication::applicationDisplayName());

    EXPECT_EQ(seen[1].text, QStringLiteral("No updates"));
    EXPECT_TRUE(seen[1].informativeText.isEmpty());
    EXPECT_EQ(seen[1].buttons, QStringList{QStringLiteral("I understand")});
    EXPECT_EQ(seen[1].modality, Qt::WindowModal);
}

TEST(MessageDialog, AQuestionHasTwoButtonsTheFirstTheDefaultEscapeTheSecond)
{
    // A zero pause, so the box appears without delay.
    kestrin::DialogMessagePresenter presenter(std::chrono::milliseconds(0));
    QWidget window;
    window.show();
    const QString question = QStringLiteral("The update of Lumora to 12.1.0 started on 12 December did not complete.");
    // The same question is asked twice: Return takes the default button and must yield true,
    // Escape takes the escape button and must yield false.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        QStringList buttons;
        // On the stack and stopped at first sight of the box, so only one key is sent per pass.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            QTest::keyClick(box, Qt::Key(key));
        });
        poll.start(5);
        const bool accepted =
            presenter.ask(&window, question, QString(), QStringLiteral("Try Again"), QStringLiteral("Not Now"));
        EXPECT_EQ(accepted, key == Qt::Key_Return);
        EXPECT_EQ(buttons.size(), 2);
        // Checks both buttons without relying on the order in which the box lists them.
        EXPECT_TRUE(buttons.contains(QStringLiteral("Try Again")) && buttons.contains(QStringLiteral("Not Now")));
    }
}

TEST(MessageDialog, ThePauseComesFirstAndKeepsTheEventLoopRunning)
{
    // A 150 ms pause before the dialog.
    kestrin::DialogMessagePresenter presenter(std::chrono::milliseconds(150));
    QWidget window;
    QList<SeenDialog> seen;
    bool ranDuringPause = false;
    // Fires at 10 ms only if the pause spins the event loop, and finds `seen` empty only if the
    // dialog has not appeared yet.
    QTimer::singleShot(10, [&] { ranDuringPause = seen.isEmpty(); });
    dismissNextDialog(seen);
    QElapsedTimer clock;
    clock.start();
    presenter.present(&window, QStringLiteral("a"), QString(), QStringLiteral("OK"));
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_TRUE(ranDuringPause);
    EXPECT_EQ(seen.size(), 1);
}

TEST(MessageDialog, TheWindowReportsAFailingPresenterAndCarriesOn)
{
    // A presenter whose `present` always throws, with code 9.
    class Failing : public kestrin::MessagePresenter {
    public:
        void present(QWidget *, const QString &, const QString &, const QString &) override
        {
            throw kestrin::Error(9, QStringLiteral("no dialog"));
        }
    };
    // The harness window keeps its own recording presenter.
    kestrin::test::WindowHarness harness;
    frmMain &window = harness.make();
    kestrin::test::LogCapture log;
    // The window's own seam is the recording one; a failing one shows the report.
    Failing failing;
    kestrin::MainWindowServices services{.catalogue = harness.catalogue,
                                         .installations = harness.installations,
                                         .launcher = harness.launcher,
                                         .messages = failing};
    RunModes modes;
    // A second window is built around the failing presenter; the test owns it and deletes it
    // below.
    auto *other = new frmMain(modes, services);
    // Its launch timer is stopped so it cannot fire while the test runs.
    other->tmrLaunch->stop();
    other->ShowMessage(QStringLiteral("m"), QString(), QStringLiteral("OK"));
    // The log line joins the method, the error code and the message, and must appear exactly once.
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.ShowMessage Error (9): no dialog")).size(), 1);
    delete other;

    // The harness window still shows messages through its recording presenter.
    window.ShowMessage(QStringLiteral("m"), QStringLiteral("e"), QStringLiteral("OK"));
    ASSERT_EQ(harness.messages.shown.size(), 1);
    EXPECT_EQ(harness.messages.shown[0].explanation, QStringLiteral("e"));
}
