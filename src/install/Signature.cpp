/*
 * Decides whether a downloaded package is trusted by running the system package utility's
 * signature check and reading its text report. ValidateInstaller screens the path and runs the
 * utility through the runner with a time bound. A failed start, a timeout or a crash becomes a
 * thrown error; otherwise the exit code and the output go to signatureReportTrusted. That function
 * needs both the notarization line and a chain entry numbered 1 whose identity is in the list
 * built from the build settings.
 */
#include "Signature.h"

#include "BuildSettings.h"
#include "ErrorReport.h"
#include "PackageUtility.h"
#include "ProcessRunner.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kestrin {

namespace {
const QString kNotarizationLine = QStringLiteral("Notarization: trusted by the Apple notary service");

bool sameText(const QString &line, const QString &text)
{
    return QString::compare(line.trimmed(), text, Qt::CaseInsensitive) == 0;
}

// The identity of the chain's entry 1 (the signing certificate), or empty when the report has no
// chain or its first entry is not numbered 1.
QString signingIdentity(const QStringList &lines)
{
    // Matches a number, a dot, blanks and text that ends in a non-blank: for "  1. Some Name  ",
    // capture 1 is "1" and capture 2 is "Some Name".
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\d+)\\.\\s+(.*\\S)\\s*$"));
    // Only the first line that is wholly the heading counts; a later heading is never reached.
    const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Certificate Chain:\\s*$"),
                                                               QRegularExpression::CaseInsensitiveOption));
    if (heading < 0)
        return {};
    for (qsizetype i = heading + 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = entry.match(lines[i]);
        // Only the first numbered line after the heading is looked at: if it reads "2. ...", the
        // result is empty, and no search is made for an entry 1 further down.
        if (match.hasMatch())
            return match.captured(1) == QLatin1String("1") ? match.captured(2) : QString();
    }
    return {};
}

// Characters that would let a file name posing as report lines into the report.
bool holdsControlCharacter(const QString &text)
{
    // Line feeds and carriage returns fall in this category; the split in signatureReportTrusted
    // would turn them into lines of their own.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}
} // namespace

QStringList trustedInstallerIdentities()
{
    QStringList identities;
    for (const char *identity : BuildSettings::trustedIdentities)
        identities << QString::fromUtf8(identity);
    return identities;
}

bool signatureReportTrusted(int exitStatus, const QString &report, const QStringList &trustedIdentities)
{
    if (exitStatus != 0)
        return false;
    // All three line endings give the same lines; a trailing line break leaves an empty last line,
    // which matches nothing.
    QStringList lines = report.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The first line is dropped only when it starts this way; otherwise it stays and is checked
    // like every other line.
    if (!lines.isEmpty() && lines.first().trimmed().startsWith(QLatin1String("Package \""), Qt::CaseInsensitive))
        lines.removeFirst();

    const bool notarized =
        std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) { return sameText(line, kNotarizationLine); });
    if (!notarized)
        return false;
    const QString signer = signingIdentity(lines);
    if (signer.isEmpty())
        return false;
    // An empty list trusts no signer; blanks around the signer are removed in sameText.
    return std::any_of(trustedIdentities.cbegin(), trustedIdentities.cend(),
                       [&](const QString &identity) { return sameText(signer, identity.trimmed()); });
}

bool ValidateInstaller(const QString &packagePath, const ProcessRunner &runner, std::chrono::milliseconds bound)
{
    return guarded("frmMain.ValidateInstaller", false, [&] {
        // Each thrown error leaves through guarded, whose result here is false, so the package
        // then counts as untrusted.
        if (packagePath.isEmpty())
            throw Error(0, QStringLiteral("no package location given"));
        if (holdsControlCharacter(QFileInfo(packagePath).fileName()))
            throw Error(0, QStringLiteral("the package's name holds a control character"));

        const QString program = packageUtilityProgram();
        const ProcessResult result =
            runner.run(program, {QStringLiteral("--check-signature"), packagePath}, bound);
        if (!result.started)
            throw Error(0, program + QStringLiteral(" could not be started"));
        if (result.timedOut)
            throw Error(0, program + QStringLiteral(" did not finish within ")
                               + QString::number(std::chrono::duration_cast<std::chrono::seconds>(bound).count())
                               + QStringLiteral(" seconds"));
        if (result.crashed)
            throw Error(0, program + QStringLiteral(" crashed"));
        // Output is read as UTF-8; a non-zero exit code is a plain rejection, decided inside
        // signatureReportTrusted.
        return signatureReportTrusted(result.exitCode, QString::fromUtf8(result.standardOutput),
                                      trustedInstallerIdentities());
    });
}

} // namespace kestrin
