#include "Appearance.h"

#import <AppKit/AppKit.h>

namespace kestrin {

QList<QColor> systemAlternatingRowColours()
{
    QList<QColor> colours;
    @autoreleasepool {
        // macOS 10.14, the floor of our Qt, has the content colours; the older control colours are
        // deprecated there.
        for (NSColor *colour in [NSColor alternatingContentBackgroundColors]) {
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
        NSAppearanceName name = [[NSApp effectiveAppearance]
            bestMatchFromAppearancesWithNames:@[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ]];
        return [name isEqualToString:NSAppearanceNameDarkAqua];
    }
}

} // namespace kestrin
