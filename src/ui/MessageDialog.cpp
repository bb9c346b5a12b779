#include "MessageDialog.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kestrin {

DialogMessagePresenter::DialogMessagePresenter(std::chrono::milliseconds pause) : m_pause(pause) {}

void DialogMessagePresenter::present(QWidget *mainWindow, const QString &message, const QString &explanation,
                                     const QString &buttonCaption)
{
    show(mainWindow, message, explanation, {buttonCaption});
}

bool DialogMessagePresenter::ask(QWidget *mainWindow, const QString &message, const QString &explanation,
                                 const QString &accept, const QString &decline)
{
    return show(mainWindow, message, explanation, {accept, decline}) == 0;
}

int DialogMessagePresenter::show(QWidget *mainWindow, const QString &message, const QString &explanation,
                                 const QStringList &captions)
{
    // The pause and the dialog run the event loop: the main window may close and go, the
    // application may quit, and another message may start meanwhile.
    QPointer<QWidget> parent(mainWindow);
    const int dismissals = m_dismissals;
    if (m_pause.count() > 0) {
        QEventLoop pause;
        bool ranItsCourse = false;
        QTimer::singleShot(m_pause, &pause, [&] {
            ranItsCourse = true;
            pause.quit();
        });
        m_pauses.append(&pause);
        pause.exec();
        m_pauses.removeAll(&pause);
        if (!ranItsCourse)
            return -1;
    }
    // The pause may have run its course in the same turn of the event loop as the dismissal.
    if (m_dismissals != dismissals || (mainWindow && !parent))
        return -1;

    // On the heap, owned by the main window: a dialog on this stack would be freed a second time
    // by a parent deleted while it is open.
    const QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("frmMainMessage"));
    box->setIcon(QMessageBox::Information);
    QList<QPushButton *> buttons;
    for (const QString &caption : captions) {
        QPushButton *button =
            box->addButton(caption, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        button->setObjectName(buttons.isEmpty() ? QStringLiteral("btnMessage") : QStringLiteral("btnMessageDecline"));
        buttons << button;
    }
    box->setDefaultButton(buttons.constFirst());
    box->setEscapeButton(buttons.constLast());
    box->setText(message);
    if (!explanation.isEmpty())
        box->setInformativeText(explanation);
    // The dialog has no title: a screen reader announces it by its message and explanation.
    box->setAccessibleName(message);
    box->setAccessibleDescription(explanation);
    box->setWindowModality(parent && parent->isVisible() ? Qt::WindowModal : Qt::ApplicationModal);
    m_dialogs.append(box.data());
    box->exec();
    m_dialogs.removeAll(box.data());
    // The main window may have taken the dialog with it.
    const int pressed = box ? int(buttons.indexOf(qobject_cast<QPushButton *>(box->clickedButton()))) : -1;
    delete box.data();
    return pressed;
}

void DialogMessagePresenter::dismiss()
{
    ++m_dismissals;
    for (const QPointer<QEventLoop> &pause : std::as_const(m_pauses))
        if (pause)
            pause->quit();
    for (const QPointer<QDialog> &dialog : std::as_const(m_dialogs))
        if (dialog)
            dialog->reject();
}

} // namespace kestrin
