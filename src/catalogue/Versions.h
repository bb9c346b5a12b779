#pragma once

#include "OSVersion.h"

#include <QString>

#include <optional>

namespace kestrin {
class ProcessRunner;
} // namespace kestrin

namespace GlobalMod {

// Orders two dotted version texts: -1 when `version` is older than
// `other`, 1 when it is newer, 0 when they are equal or cannot be ordered (either text does not
// have exactly three parts).
//
// Each part is read as its leading run of decimal digits after surrounding blanks, compared as a
// number of any size (no 64-bit limit, no overflow): "1.02.3" equals "1.2.3", "1.0.0b" equals
// "1.0.0", and a part with no leading digit ("", "x", "-1") reads as 0.
int CompareVersionNumbers(const QString &version, const QString &other) noexcept;

// The bundle's short version, from the preferences tool's output: "0.0" when the bundle does not
// exist or the tool printed nothing; otherwise the output with every line feed removed.
QString GetAppVersion(const QString &bundlePath, const kestrin::ProcessRunner &runner) noexcept;

} // namespace GlobalMod

namespace kestrin {

// GetAppVersion's reading of the tool's output, the same on every system.
QString appVersionFromToolOutput(const QByteArray &output);

// The number a version text stands for in the OS version encoding: the major version, then "." and
// the minor version, with "9" put before a minor above 10 (10.13 is 10.913; 10.10 is 10.1).
double osVersionNumber(int major, int minor);

// The OS version number used when the system version cannot be read: macOS 10.11.
inline constexpr double kFallbackOSVersionNumber = 10.911;

// The running system's OS version number, or the fallback (without a report where the platform
// has no macOS version at all).
double osVersionNumberOrFallback(const std::optional<OSVersion> &running);

// The leading decimal number of a text, as a catalogue's "OSMin" is read: leading white space
// (blank, tab, CR, LF), an optional sign, digits and at most one decimal point; anything after
// that is ignored; a text that does not start with a number reads as 0.
double leadingNumber(const QString &text);

// How an OS version number is shown to the user: the number without trailing zeros, with every
// "10.9" that digits follow turned into "10." (10.913 shows as 10.13; 10.9 stays 10.9; 11 as 11).
QString osVersionDisplayText(double value);

} // namespace kestrin
