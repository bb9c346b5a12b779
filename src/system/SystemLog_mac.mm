#include "SystemLog.h"

#import <Foundation/Foundation.h>
#include <cstdio>

namespace kestrin {

SystemLogSink::SystemLogSink() = default;
SystemLogSink::~SystemLogSink() = default;

void SystemLogSink::write(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    @autoreleasepool {
        // NSLog reaches the unified log on every macOS we run on (10.14 and later); the line is
        // an argument, never the format.
        NSLog(@"%@", [NSString stringWithUTF8String:bytes.constData()]);
    }
    // NSLog already copies to standard error when it is a terminal.
}

} // namespace kestrin
