#pragma once

#include "UpdateProduct.h"

#include <QString>

#include <optional>

namespace kestrin {

// Where an update goes when the user asks for it.
enum class UpdateRoute {
    Browser, // an update to buy, or an address that is no package: the user's web browser
    Download, // a free package: downloaded into the temporary folder and installed
};

// Browser when the product is not free, or when the address's last four characters are not ".pkg"
// (letter case ignored); Download otherwise. An address ending in a query or another extension goes
// to the browser.
UpdateRoute routeFor(const updateProduct &product);

// The name the package is saved under inside the temporary folder: the text after the last "/" of
// the address, taken as it stands. Percent escapes are not decoded, so "%2F" stays three plain
// characters and never becomes a separator. A NUL or any other control character (U+0000 to U+001F,
// U+007F to U+009F) is replaced by "_": a NUL would cut the path short at the system call, and the
// others garble the log and the window. Characters a shell treats specially are kept: no path ever
// reaches a shell. Empty, "." and ".." (impossible after the ".pkg" test, but this is the rule the
// name must keep on its own) give no name at all.
std::optional<QString> packageFileName(const QString &updateURL);

// The package is the updater's own when the product's name is "Kestrin", letter case ignored.
bool isUpdaterItself(const QString &updateName);

} // namespace kestrin
