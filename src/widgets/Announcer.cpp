#include "Announcer.h"

#include "AccessibleRole.h"

#include <QAccessible>
#include <QEvent>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kestrin {

namespace {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// How long a notification stays: a screen reader reads its text when it handles the event, which
// may be well after the event was sent.
constexpr int kNotificationLifetimeMs = 30000;
#endif
} // namespace

void announce(QWidget *within, const QString &text)
{
    if (!within || text.isEmpty() || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(within, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    // In the outermost window: a notification inside a dialog is read after the dialog's name, and
    // it outlives a dialog that closes as it tells (a cancelled download). No size, so nothing
    // shows on screen. Each announcement gets its own object: a reader that asks late must read
    // this text, not a later one.
    QWidget *host = within->window();
    while (host->windowType() == Qt::Dialog && host->parentWidget())
        host = host->parentWidget()->window();
    auto *notification = new QWidget(host);
    notification->setObjectName(QStringLiteral("announcement"));
    setAccessibleRole(notification, QAccessible::Notification);
    notification->setAccessibleName(text);
    notification->setFocusPolicy(Qt::NoFocus);
    notification->setGeometry(0, 0, 0, 0);
    notification->show();
    QTimer::singleShot(kNotificationLifetimeMs, notification, &QObject::deleteLater);
#endif
}

namespace {
// Waits for its window's activation, tells, and goes.
class ActivationAnnouncer : public QObject {
public:
    ActivationAnnouncer(QWidget *window, const QString &text) : QObject(window), m_window(window), m_text(text)
    {
        window->installEventFilter(this);
        QTimer::singleShot(kActivationWaitMs, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowActivate) {
            announce(m_window, m_text);
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    static constexpr int kActivationWaitMs = 5000;
    QWidget *m_window;
    QString m_text;
};
} // namespace

void announceWhenActive(QWidget *window, const QString &text)
{
    if (!window || text.isEmpty() || !QAccessible::isActive())
        return;
    if (window->isActiveWindow())
        announce(window, text);
    else
        new ActivationAnnouncer(window, text);
}

} // namespace kestrin
