#pragma once

class QCheckBox;

namespace kestrin {

// Keeps the edge of `box`'s box in sight in either appearance. Qt's Fusion, the style where the
// desktop names none, edges the box in a shade of the window's own colour: in a dark appearance
// that shade all but vanishes (1.1:1), and an unchecked box with it. Under Fusion the box gets an
// edge halfway between the window's colour and its text's, which stands out from both the window
// and the box at 3:1 or more, light or dark; any other style (macOS's own) draws the box as it is.
void keepCheckBoxEdgeVisible(QCheckBox *box);

} // namespace kestrin
