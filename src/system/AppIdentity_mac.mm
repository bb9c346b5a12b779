#include "AppIdentity.h"

#import <AppKit/AppKit.h>
#include <QCoreApplication>

namespace kestrin {

AppIdentity currentAppIdentity()
{
    AppIdentity identity;
    identity.executablePath = QCoreApplication::applicationFilePath();
    @autoreleasepool {
        NSString *bundleId = [[NSBundle mainBundle] bundleIdentifier];
        if (bundleId)
            identity.bundleIdentifier = QString::fromNSString(bundleId);
        NSString *name = [[NSRunningApplication currentApplication] localizedName];
        if (name)
            identity.applicationName = QString::fromNSString(name);
    }
    return identity;
}

} // namespace kestrin
