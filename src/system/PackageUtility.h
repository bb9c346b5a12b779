#pragma once

#include <QString>

namespace kestrin {

// The program that checks an installer package's signature ("pkgutil --check-signature"): the
// system's own on macOS; on Linux, which has none, a "pkgutil" found on PATH. Where none can be
// found, every package counts as untrusted.
QString packageUtilityProgram();

} // namespace kestrin
