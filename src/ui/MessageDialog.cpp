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
    QPointer<QWidget> parent(mainWindow);
    if (m_pause.count() > 0) {
        QEventLoop pause;
        QTimer::singleShot(m_pause, &pause, &QEventLoop::quit);
        pause.exec();
    }

    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("frmMainMessage"));
    box.setIcon(QMessageBox::Information);
    QPushButton *button = box.addButton(buttonCaption, QMessageBox::AcceptRole);
    button->setObjectName(QStringLiteral("btnMessage"));
    box.setDefaultButton(button);
    box.setEscapeButton(button);
    box.setText(message);
    if (!explanation.isEmpty())
        box.setInformativeText(explanation);
    // The dialog has no title: a screen reader announces it by its message and explanation.
    box.setAccessibleName(message);
    box.setAccessibleDescription(explanation);
    box.setWindowModality(parent && parent->isVisible() ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace kestrin
