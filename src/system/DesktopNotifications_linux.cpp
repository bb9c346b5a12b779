// The freedesktop notification service over D-Bus: Notify, then the signals ActionInvoked and
// NotificationClosed for the id it returned.
#include "DesktopNotifications.h"
#include "DesktopNotificationsLinux.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <utility>

namespace kestrin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A service that has not answered Notify within this has none to give.
constexpr int kCallTimeoutMs = 5000;

void report(const QString &message)
{
    GlobalMod::DebugPrint(errorReport(QStringLiteral("App.Notification"), 0, message));
}

} // namespace

PostedNotification::PostedNotification(uint id, int lifeSeconds, std::function<void(NotificationAnswer)> answered)
    : QObject(QCoreApplication::instance())
    , m_id(id)
    , m_answered(std::move(answered))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
        SLOT(actionInvoked(uint, QString)));
    bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
        SLOT(notificationClosed(uint, uint)));
    m_life.setSingleShot(true);
    connect(&m_life, &QTimer::timeout, this, [this] { answer(NotificationAnswer::Expired); });
    m_life.start(std::chrono::seconds(lifeSeconds));
}

void PostedNotification::actionInvoked(uint id, const QString &key)
{
    Q_UNUSED(key) // "default" (a click) and "show" (the button) mean the same
    if (id == m_id)
        answer(NotificationAnswer::Action);
}

void PostedNotification::notificationClosed(uint id, uint reason)
{
    // A service may send NotificationClosed after ActionInvoked too; the first answer counts.
    if (id == m_id)
        answer(reason == 2 ? NotificationAnswer::Dismissed : NotificationAnswer::Expired, false);
}

void PostedNotification::answer(NotificationAnswer answer, bool withdraw)
{
    if (!m_answered)
        return;
    m_life.stop();
    // Unanswered within its life: it has no more to say on the screen.
    if (withdraw && answer == NotificationAnswer::Expired) {
        QDBusMessage close
            = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        close << m_id;
        QDBusConnection::sessionBus().send(close);
    }
    const auto answered = std::exchange(m_answered, {});
    deleteLater();
    answered(answer);
}

namespace {

class FreedesktopNotifications : public DesktopNotifications {
public:
    FreedesktopNotifications(QString appName, QString desktopEntry, QString icon)
        : m_appName(std::move(appName))
        , m_desktopEntry(std::move(desktopEntry))
        , m_icon(std::move(icon))
    {
    }

    bool post(const DesktopNotification &notification, int lifeSeconds,
        std::function<void(NotificationAnswer)> answered) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            report(QStringLiteral("no session bus: ") + bus.lastError().message());
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        const QVariantMap hints { { QStringLiteral("desktop-entry"), m_desktopEntry },
            { QStringLiteral("urgency"), QVariant::fromValue(uchar(1)) } };
        // "default" is what a click on the notification does; "show" its button, where the
        // service draws buttons.
        const QStringList actions { QStringLiteral("default"), notification.action, QStringLiteral("show"),
            notification.action };
        call << m_appName << uint(0) << m_icon << notification.title << notification.body << actions << hints
             << int(-1); // the service's own time on the screen
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1
            || !reply.arguments().constFirst().canConvert<uint>()) {
            report(QStringLiteral("no notification service answered: ")
                + (reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + QStringLiteral(": ")
                        + reply.errorMessage()
                                                              : QStringLiteral("an unexpected reply")));
            return false;
        }
        const uint id = reply.arguments().constFirst().toUInt();
        new PostedNotification(id, lifeSeconds, std::move(answered));
        return true;
    }

private:
    QString m_appName;
    QString m_desktopEntry;
    QString m_icon;
};

} // namespace

std::unique_ptr<DesktopNotifications> systemNotifications(const QString &appName, const QString &desktopEntry,
    const QString &icon)
{
    return std::make_unique<FreedesktopNotifications>(appName, desktopEntry, icon);
}

} // namespace kestrin
