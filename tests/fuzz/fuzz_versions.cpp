// Version texts: the catalogue's "newVersion"/"minVersion", what the preferences tool prints, and
// the "OSMin" number. Input: up to three lines, the versions to compare; the first line is also
// read as an OS requirement.

#include "FuzzSupport.h"

#include "Versions.h"

#include <QByteArrayList>

#include <cmath>
#include <cstring>

using namespace kestrin;

namespace {

bool hasThreeParts(const QString &version)
{
    return version.count(QLatin1Char('.')) == 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QByteArrayList lines = input.split('\n');
    const QString version = fuzz::text(lines.value(0));
    const QString other = fuzz::text(lines.value(1));
    const QString third = fuzz::text(lines.value(2));

    // An order: -1, 0 or 1, reflexive and antisymmetric.
    const int order = GlobalMod::CompareVersionNumbers(version, other);
    FUZZ_CHECK(order == -1 || order == 0 || order == 1);
    FUZZ_CHECK(GlobalMod::CompareVersionNumbers(other, version) == -order);
    FUZZ_CHECK(GlobalMod::CompareVersionNumbers(version, version) == 0);
    // Texts that cannot be ordered compare as equal.
    if (!hasThreeParts(version) || !hasThreeParts(other))
        FUZZ_CHECK(order == 0);
    // Among texts of three parts it is transitive.
    if (hasThreeParts(version) && hasThreeParts(other) && hasThreeParts(third)) {
        const int second = GlobalMod::CompareVersionNumbers(other, third);
        const int across = GlobalMod::CompareVersionNumbers(version, third);
        if (order <= 0 && second <= 0)
            FUZZ_CHECK(across <= 0);
        if (order == 0 && second == 0)
            FUZZ_CHECK(across == 0);
    }

    // The OS requirement as read from a catalogue, and how it is shown.
    const double osMin = leadingNumber(version);
    FUZZ_CHECK(std::isfinite(osMin));
    FUZZ_CHECK(!osVersionDisplayText(osMin).isEmpty());

    // Any double at all (the encoding is a plain number; NaN and infinities included).
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        FUZZ_CHECK(!osVersionDisplayText(raw).isEmpty());
    }

    // The running system's version, as two numbers.
    if (lines.size() >= 2) {
        bool majorOk = false;
        bool minorOk = false;
        const int major = lines.at(0).trimmed().toInt(&majorOk);
        const int minor = lines.at(1).trimmed().toInt(&minorOk);
        if (majorOk && minorOk) {
            const double number = osVersionNumber(major, minor);
            FUZZ_CHECK(std::isfinite(number));
            FUZZ_CHECK(!osVersionDisplayText(number).isEmpty());
        }
    }

    // The preferences tool's output: never a line feed left in it.
    FUZZ_CHECK(!appVersionFromToolOutput(input).contains(QLatin1Char('\n')));
    return 0;
}
