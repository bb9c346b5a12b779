#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace kestrin {

// One notification of the desktop, with one action.
struct DesktopNotification {
    QString title;
    QString body;
    QString action; // the action's label ("Show"); a click on the notification does the same
};

// What became of a notification that was posted.
enum class NotificationAnswer {
    Action, // the person chose the action, or clicked the notification
    Dismissed, // closed by the person
    Expired, // its life ended without an answer (or the service closed it)
};

// The desktop's notification service, as a run that would rather not open a window sees it.
//   macOS  the user notifications of the system (UNUserNotificationCenter)
//   Linux  the freedesktop notification service on the session bus
//          (org.freedesktop.Notifications), with the app's name, icon and desktop entry
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;

    // Posts `notification`. False when no service took it (none there, none answered, or the
    // person does not allow the program's notifications): `answered` is then never called.
    // Otherwise `answered` is called once, later, from the event loop; at the latest when
    // `lifeSeconds` have passed without an answer (Expired), when the service itself keeps the
    // notification longer.
    virtual bool post(const DesktopNotification &notification, int lifeSeconds,
        std::function<void(NotificationAnswer)> answered)
        = 0;
};

// The system's service. `desktopEntry` and `icon` name the program to it (Linux: the desktop
// entry's name without ".desktop", the icon of the theme).
std::unique_ptr<DesktopNotifications> systemNotifications(const QString &appName, const QString &desktopEntry,
    const QString &icon);

} // namespace kestrin
