#pragma once

namespace kestrin {

// The message the window shows after an evaluation, if any.
enum class AfterMessage {
    None,
    AdminWarning, // App.strWarning / App.strSysAdmin / App.strUnderstand
    NoUpdates,    // App.strNoUpdates / (empty) / "OK"
};

// What the window does once an evaluation has run to its end, in this order: show itself (before
// asking anything), ask whether the user is an administrator (only when `checkAdmin`), then act on
// the answer. Without an administrator check the `ifAdmin` branch applies.
struct Decision {
    bool showFirst = false;
    bool checkAdmin = false;
    struct Branch {
        bool show = false;
        bool close = false;
        AfterMessage message = AfterMessage::None;
    };
    Branch ifAdmin;
    Branch ifNotAdmin;
};

// From the update-offered flag, silent mode and whether an evaluation had already run to its end.
Decision decideAfterEvaluation(bool updateOffered, bool silent, bool loadedBefore);

} // namespace kestrin
