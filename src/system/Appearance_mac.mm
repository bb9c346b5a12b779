#include "Appearance.h"

#import <AppKit/AppKit.h>

namespace kestrin {

QList<QColor> systemAlternatingRowColours()
{
    QList<QColor> colours;
    @autoreleasepool {
        NSArray<NSColor *> *list = nil;
        if (@available(macOS 10.14, *))
            list = [NSColor alternatingContentBackgroundColors];
        else
            list = [NSColor controlAlternatingRowBackgroundColors];
        for (NSColor *colour in list) {
            NSColor *rgb = [colour colorUsingColorSpace:[NSColorSpace sRGBColorSpace]];
            if (rgb)
                colours.append(QColor::fromRgbF(float(rgb.redComponent), float(rgb.greenComponent),
                                                float(rgb.blueComponent)));
        }
    }
    return colours;
}

bool isDarkAppearance()
{
    @autoreleasepool {
        if (@available(macOS 10.14, *)) {
            NSAppearanceName name = [[NSApp effectiveAppearance]
                bestMatchFromAppearancesWithNames:@[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ]];
            return [name isEqualToString:NSAppearanceNameDarkAqua];
        }
    }
    return false;
}

} // namespace kestrin
