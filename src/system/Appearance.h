#pragma once

#include <QColor>
#include <QList>

namespace kestrin {

// The system's alternating content background colours for lists, in order (even row first). May
// hold any number of colours; callers use them only when there are exactly two. Needs a
// QGuiApplication.
QList<QColor> systemAlternatingRowColours();

// Whether the system shows its dark appearance right now. Needs a QGuiApplication.
bool isDarkAppearance();

} // namespace kestrin
