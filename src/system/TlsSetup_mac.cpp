#include "TlsSetup.h"

namespace kestrin::tls {

// The system's curl on macOS speaks TLS through the system, which keeps its own trust (the
// keychains): there is nothing to hand it.

bool speaksTo(const char *)
{
    return false;
}

bool useSystemTrust(void *, const SystemTrust &)
{
    return false;
}

void prepareSystemTrust(const SystemTrust &)
{
}

} // namespace kestrin::tls
