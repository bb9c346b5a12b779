#pragma once

#include <QAccessible>

class QWidget;

namespace kestrin {

// Gives a widget of our own, derived straight from QWidget, the role a screen reader should meet
// it in. Without it Qt presents such a widget as an unnamed panel: a top-level window is not
// announced as a window, a picture not as a picture. Call it in the widget's constructor, before
// anything asks for the widget's accessible interface. The name and description stay the widget's
// (its window title, or its accessible name).
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

} // namespace kestrin
