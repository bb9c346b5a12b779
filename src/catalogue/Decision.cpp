#include "Decision.h"

namespace kestrin {

Decision decideAfterEvaluation(bool updateOffered, bool silent, bool loadedBefore)
{
    Decision decision;
    using Branch = Decision::Branch;
    // Where no administrator test is made, both branches say the same, so a caller that looks at
    // either one does the right thing.
    const auto always = [&](Branch branch) {
        decision.ifAdmin = branch;
        decision.ifNotAdmin = branch;
    };

    if (updateOffered && silent) {
        // Only an administrator, who can install, is shown the list of a quiet check.
        decision.checkAdmin = true;
        decision.ifAdmin = Branch { true, false, AfterMessage::None };
        decision.ifNotAdmin = Branch { false, true, AfterMessage::None };
    } else if (updateOffered && !loadedBefore) {
        decision.showFirst = true;
        decision.checkAdmin = true;
        decision.ifNotAdmin = Branch { false, false, AfterMessage::AdminWarning };
    } else if (updateOffered) {
        // A re-evaluation with updates left: the window is already up; nothing to say.
    } else if (silent) {
        always(Branch { false, true, AfterMessage::None });
    } else {
        decision.showFirst = !loadedBefore;
        always(Branch { false, false, AfterMessage::NoUpdates });
    }
    return decision;
}

} // namespace kestrin
