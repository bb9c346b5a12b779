#include "Appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace kestrin {

QList<QColor> systemAlternatingRowColours()
{
    const QPalette palette = QGuiApplication::palette();
    return {palette.color(QPalette::Active, QPalette::Base),
            palette.color(QPalette::Active, QPalette::AlternateBase)};
}

bool isDarkAppearance()
{
    // Qt 6.4 has no colour-scheme hint: a dark window background is the dark appearance.
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    return window.lightness() < 128;
}

} // namespace kestrin
