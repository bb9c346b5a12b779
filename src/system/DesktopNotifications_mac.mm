// The system's user notifications: the program asks once for leave to post them, posts one with a
// category that carries the "Show" action, and hears the person's answer through the centre's
// delegate.
#include "DesktopNotifications.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QMetaObject>
#include <QCoreApplication>
#include <QTimer>

#import <Foundation/Foundation.h>
#import <UserNotifications/UserNotifications.h>

#include <chrono>
#include <memory>
#include <utility>

namespace {

void report(const QString &message)
{
    GlobalMod::DebugPrint(kestrin::errorReport(QStringLiteral("App.Notification"), 0, message));
}

NSString *const kCategory = @"kestrin.updates";
NSString *const kShow = @"kestrin.show";

} // namespace

// Hands the answer to the one waiting callback, on the main thread (the centre calls its
// delegate on a queue of its own).
@interface KestrinNotificationDelegate : NSObject <UNUserNotificationCenterDelegate> {
@public
    std::shared_ptr<std::function<void(kestrin::NotificationAnswer)>> answered;
}
@end

@implementation KestrinNotificationDelegate
- (void)deliver:(kestrin::NotificationAnswer)answer
{
    auto waiting = answered;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting, answer] {
        if (waiting && *waiting) {
            const auto call = std::exchange(*waiting, {});
            call(answer);
        }
    }, Qt::QueuedConnection);
}
- (void)userNotificationCenter:(UNUserNotificationCenter *)center
    didReceiveNotificationResponse:(UNNotificationResponse *)response
             withCompletionHandler:(void (^)(void))completionHandler
{
    (void)center;
    NSString *action = response.actionIdentifier;
    if ([action isEqualToString:UNNotificationDismissActionIdentifier])
        [self deliver:kestrin::NotificationAnswer::Dismissed];
    else
        [self deliver:kestrin::NotificationAnswer::Action]; // the button, or a click on the banner
    completionHandler();
}
- (void)userNotificationCenter:(UNUserNotificationCenter *)center
       willPresentNotification:(UNNotification *)notification
         withCompletionHandler:(void (^)(UNNotificationPresentationOptions options))completionHandler
{
    (void)center;
    (void)notification;
    // The program is in front while it waits: show the banner all the same.
    completionHandler(UNNotificationPresentationOptionBanner | UNNotificationPresentationOptionList);
}
@end

namespace kestrin {

namespace {

class UserNotifications : public DesktopNotifications {
public:
    UserNotifications()
        : m_delegate([[KestrinNotificationDelegate alloc] init])
    {
    }
    ~UserNotifications() override { [m_delegate release]; }

    bool post(const DesktopNotification &notification, int lifeSeconds,
        std::function<void(NotificationAnswer)> answered) override
    {
        // A process outside an application bundle has no centre; asking would raise.
        if (![[NSBundle mainBundle] bundleIdentifier]) {
            report(QStringLiteral("no bundle identifier: notifications cannot be posted"));
            return false;
        }
        UNUserNotificationCenter *center = [UNUserNotificationCenter currentNotificationCenter];
        center.delegate = m_delegate;

        // Leave to post: asked the first time, remembered by the system after that. The answer
        // comes on another queue; the run waits for it briefly, as it would for any service.
        __block bool granted = false;
        dispatch_semaphore_t asked = dispatch_semaphore_create(0);
        [center requestAuthorizationWithOptions:(UNAuthorizationOptionAlert | UNAuthorizationOptionSound)
                              completionHandler:^(BOOL allowed, NSError *error) {
                                  (void)error;
                                  granted = allowed;
                                  dispatch_semaphore_signal(asked);
                              }];
        if (dispatch_semaphore_wait(asked, dispatch_time(DISPATCH_TIME_NOW, 5 * NSEC_PER_SEC)) != 0 || !granted) {
            report(QStringLiteral("the notification centre did not allow a notification"));
            return false;
        }

        UNNotificationAction *show = [UNNotificationAction actionWithIdentifier:kShow
                                                                          title:notification.action.toNSString()
                                                                        options:UNNotificationActionOptionForeground];
        UNNotificationCategory *category =
            [UNNotificationCategory categoryWithIdentifier:kCategory
                                                   actions:@[ show ]
                                         intentIdentifiers:@[]
                                                   options:UNNotificationCategoryOptionCustomDismissAction];
        [center setNotificationCategories:[NSSet setWithObject:category]];

        UNMutableNotificationContent *content = [[[UNMutableNotificationContent alloc] init] autorelease];
        content.title = notification.title.toNSString();
        content.body = notification.body.toNSString();
        content.categoryIdentifier = kCategory;
        // Kept for the withdrawal below (one small string per run).
        NSString *identifier = [[[NSUUID UUID] UUIDString] retain];
        UNNotificationRequest *request = [UNNotificationRequest requestWithIdentifier:identifier
                                                                              content:content
                                                                              trigger:nil];
        __block bool added = false;
        dispatch_semaphore_t done = dispatch_semaphore_create(0);
        [center addNotificationRequest:request
                 withCompletionHandler:^(NSError *error) {
                     added = error == nil;
                     dispatch_semaphore_signal(done);
                 }];
        if (dispatch_semaphore_wait(done, dispatch_time(DISPATCH_TIME_NOW, 5 * NSEC_PER_SEC)) != 0 || !added) {
            report(QStringLiteral("the notification centre did not take the notification"));
            return false;
        }

        auto waiting = std::make_shared<std::function<void(NotificationAnswer)>>(std::move(answered));
        m_delegate->answered = waiting;
        // Unanswered within its life: withdrawn, and the run ends quietly.
        QTimer::singleShot(std::chrono::seconds(lifeSeconds), QCoreApplication::instance(), [waiting, identifier] {
            if (!*waiting)
                return;
            [[UNUserNotificationCenter currentNotificationCenter]
                removeDeliveredNotificationsWithIdentifiers:@[ identifier ]];
            const auto call = std::exchange(*waiting, {});
            call(NotificationAnswer::Expired);
        });
        return true;
    }

private:
    KestrinNotificationDelegate *m_delegate;
};

} // namespace

std::unique_ptr<DesktopNotifications> systemNotifications(const QString &appName, const QString &desktopEntry,
    const QString &icon)
{
    Q_UNUSED(appName) // the bundle names the program and carries its icon
    Q_UNUSED(desktopEntry)
    Q_UNUSED(icon)
    return std::make_unique<UserNotifications>();
}

} // namespace kestrin
