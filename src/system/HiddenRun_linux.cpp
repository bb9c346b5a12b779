#include "HiddenRun.h"

namespace kestrin {

bool hiddenRunStaysAlive()
{
    // No application menu, and no window to close: an invisible run could never be ended.
    return false;
}

} // namespace kestrin
