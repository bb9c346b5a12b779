#pragma once

#include <QString>

namespace kestrin::tls {

// What this system's TLS library lets a connection be set up with beyond curl's own defaults. It
// applies only where curl speaks TLS through that same library (OpenSSL on Linux); elsewhere (the
// system's curl on macOS, which trusts what the system trusts) curl's defaults stand.

// Whether curl's TLS library, as curl_version_info names it ("OpenSSL/3.0.19"), is the one the
// functions below speak to.
bool speaksTo(const char *curlTlsLibrary);

// The certificate authorities a connection trusts when nothing else is named: the system's, as
// curl would read them (its bundle file and its folder of hashed certificates).
struct SystemTrust {
    QString bundle;
    QString folder;
};

// Hands the system's authorities to the TLS context curl is setting up (an SSL_CTX *). They are
// read once and shared by every later connection while the bundle stays the same file of the same
// size and time: reading the bundle is most of a handshake's cost (about 25 of its 30 ms here).
// False when the bundle cannot be read.
bool useSystemTrust(void *tlsContext, const SystemTrust &trust);

// Reads the system's authorities now, so that the next connection does not wait for them.
void prepareSystemTrust(const SystemTrust &trust);

} // namespace kestrin::tls
