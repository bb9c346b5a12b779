#pragma once

class QMenu;
class QWidget;

namespace kestrin {

// Presents a popup menu to assistive technology as a part of the widget it was opened on (a context
// menu of a list: inside the list), as desktop toolkits do, rather than as a window of its own
// beside the program's windows. A screen reader tells what surrounds the focus only where that
// changes: when the menu closes and the keyboard is back on the list, it reads the list's row and
// not the window around it again as if the person had come from elsewhere.
//
// Call it before the menu is shown. The menu keeps its items, their names, states and actions; only
// its place in the tree changes. While `owner` is gone or hidden the menu stands on its own again.
void presentMenuWithin(QMenu *menu, QWidget *owner);

} // namespace kestrin
