#include "HiddenRun.h"

namespace kestrin {

bool hiddenRunStaysAlive()
{
    // The application menu (and the Dock) stay available, so the user can quit a hidden run.
    return true;
}

} // namespace kestrin
