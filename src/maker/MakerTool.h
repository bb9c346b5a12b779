#pragma once

#include "PasswordPrompt.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

#include <cstdio>

namespace kestrin {

// Exit statuses of kestrin-catalogue.
inline constexpr int kToolClean = 0;    // done; lint: no finding
inline constexpr int kToolWarnings = 1; // lint: warnings only
inline constexpr int kToolFailed = 2;   // lint: errors; any other command: it could not be done
inline constexpr int kToolUsage = 64;   // the command line is wrong

// The tool's clock: `--published now`, the rollout's "now" and a pause's time come from it.
using Clock = std::function<QDateTime()>;

// The maker's catalogue tool: `arguments` without the program's name. Results go to `out`, reports
// and refusals to `err`; passwords come from `prompt` (standard input when null). Needs a
// QCoreApplication; shows nothing and needs no display. The time comes from `clock` (the system's
// when empty).
int runMakerTool(const QStringList &arguments, FILE *out, FILE *err, PasswordPrompt *prompt = nullptr,
    const Clock &clock = {});

// The text --help prints.
QString makerToolUsage();

} // namespace kestrin
