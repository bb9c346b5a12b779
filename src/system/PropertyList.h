#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrin {

// The string stored under `key` in the top-level dictionary of an XML property list, or nothing
// when the text is no readable XML property list (binary, malformed, carrying entity declarations)
// or has no string under that key. Nothing is ever loaded or expanded from a document type
// declaration.
std::optional<QString> propertyListString(const QByteArray &document, const QString &key);

} // namespace kestrin
