#pragma once

#include "MakerTool.h"

#include <QStringList>

#include <cstdio>

namespace kestrin {

// `kestrin-catalogue release`: a new release put into the catalogue in place, linted and written
// in one step. `arguments` without the command's name.
int releaseCommand(const QStringList &arguments, FILE *out, FILE *err, const Clock &now);

// `kestrin-catalogue rollout`: each entry's staging at a moment; a pause set or lifted in place.
int rolloutCommand(const QStringList &arguments, FILE *out, FILE *err, const Clock &now);

} // namespace kestrin
