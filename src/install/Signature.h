#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace kestrin {

class ProcessRunner;

// The installer signing identities whose packages are trusted, fixed when the program is built.
QStringList trustedInstallerIdentities();

// Reads the report of "pkgutil --check-signature" line by line. Trusted when the exit status is 0,
// one line is exactly the notarization line "Notarization: trusted by the Apple notary service",
// and the signing certificate, the entry "1." under "Certificate Chain:", is one of
// `trustedIdentities`. Letter case and surrounding blanks are ignored throughout. The first line,
// which repeats the package's file name, counts for nothing: the name comes from the catalogue
// address and could be chosen to look like a trusted identity.
bool signatureReportTrusted(int exitStatus, const QString &report, const QStringList &trustedIdentities);

// Whether the downloaded package at `packagePath` may be opened: its signature is checked with the
// system's package utility, which is given the path as one unchanged argument. A utility that is
// missing, crashes or is still running at `bound` (then ended) makes the package untrusted and is
// reported as "frmMain.ValidateInstaller Error ("; a plain rejection is not logged. Neither moves
// nor removes the package.
bool ValidateInstaller(const QString &packagePath, const ProcessRunner &runner,
                       std::chrono::milliseconds bound = std::chrono::minutes(10));

} // namespace kestrin
