#pragma once

#include <QByteArray>

namespace kestrin {

// How the program names itself to the maker's servers, on the catalogue request and the package
// download alike: "Kestrin/<short version> (<system> <version>; <processor>)", for example
// "Kestrin/12.0.0 (macos 12.6; x86_64)". The version comes from the build's version data.
QByteArray userAgent();

} // namespace kestrin
