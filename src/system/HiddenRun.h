#pragma once

namespace kestrin {

// Whether a run whose main window stays hidden, with nothing left to show, may go on running. On
// macOS it may: the application menu lets the user quit it. On Linux nothing would let the user
// end it, so the window ends the run instead, with a non-zero exit status.
bool hiddenRunStaysAlive();

} // namespace kestrin
