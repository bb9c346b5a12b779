// A bundle's Info.plist, read for its version where the platform has no preferences tool. Input:
// the first line is the key (empty: "CFBundleShortVersionString"), the rest is the document.

#include "FuzzSupport.h"

#include "PropertyList.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::FirstLine input = fuzz::splitFirstLine(fuzz::bytes(data, size));
    QString key = fuzz::text(input.line);
    if (key.isEmpty())
        key = QStringLiteral("CFBundleShortVersionString");

    const std::optional<QString> value = propertyListString(input.rest, key);
    // The same answer every time: the reader keeps no state between documents.
    FUZZ_CHECK(propertyListString(input.rest, key) == value);
    // A document that is no XML at all has nothing to give.
    if (!input.rest.contains('<'))
        FUZZ_CHECK(!value.has_value());
    // The whole input read as one document: the key line is no element, so it must not crash either.
    (void)propertyListString(fuzz::bytes(data, size), key);
    return 0;
}
