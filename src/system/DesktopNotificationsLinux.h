#pragma once

// The Linux side of DesktopNotifications, in a header of its own only because D-Bus signals reach
// named slots, which need the meta-object compiler.

#include "DesktopNotifications.h"

#include <QObject>
#include <QTimer>

namespace kestrin {

// One notification posted to the freedesktop service, waiting for its answer: ActionInvoked or
// NotificationClosed for its id, or the end of its life. It goes once it has answered.
class PostedNotification : public QObject {
    Q_OBJECT
public:
    PostedNotification(uint id, int lifeSeconds, std::function<void(NotificationAnswer)> answered);

private slots:
    void actionInvoked(uint id, const QString &key);
    void notificationClosed(uint id, uint reason);

private:
    // `withdraw`: the notification is still up and goes now (its life ended here).
    void answer(NotificationAnswer answer, bool withdraw = true);

    uint m_id;
    std::function<void(NotificationAnswer)> m_answered;
    QTimer m_life;
};

} // namespace kestrin
