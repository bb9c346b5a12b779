// The report of "pkgutil --check-signature", which decides whether a downloaded package is opened.
// Input: the first line is the exit status in decimal (anything else reads as 0), the rest is what
// the utility printed. The report is read directly and through the installer check with a stand-in
// utility, and both must agree.

#include "FuzzSupport.h"

#include "ProcessRunner.h"
#include "Signature.h"

#include <QRegularExpression>

using namespace kestrin;

namespace {

class ReportingUtility : public ProcessRunner {
public:
    ReportingUtility(int exitCode, QByteArray report) : m_exitCode(exitCode), m_report(std::move(report)) {}

    ProcessResult run(const QString &, const QStringList &, std::chrono::milliseconds) const override
    {
        ProcessResult result;
        result.started = true;
        result.exitCode = m_exitCode;
        result.standardOutput = m_report;
        return result;
    }

private:
    int m_exitCode;
    QByteArray m_report;
};

const QRegularExpression &lineBreak()
{
    static const QRegularExpression expression(QStringLiteral("\r\n|\r|\n"));
    return expression;
}

bool hasLine(const QString &report, const QString &line)
{
    const QStringList lines = report.split(lineBreak());
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &candidate) {
        return candidate.trimmed().compare(line, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::FirstLine input = fuzz::splitFirstLine(fuzz::bytes(data, size));
    bool isNumber = false;
    int exitStatus = input.line.trimmed().toInt(&isNumber);
    if (!isNumber)
        exitStatus = 0;
    const QString report = fuzz::text(input.rest);
    const QStringList trusted = trustedInstallerIdentities();

    const bool accepted = signatureReportTrusted(exitStatus, report, trusted);
    if (accepted) {
        FUZZ_CHECK(exitStatus == 0);
        FUZZ_CHECK(hasLine(report, QStringLiteral("Notarization: trusted by the Apple notary service")));
        FUZZ_CHECK(std::any_of(trusted.cbegin(), trusted.cend(), [&](const QString &identity) {
            return report.contains(identity, Qt::CaseInsensitive);
        }));
        // Nobody is trusted when no identity is.
        FUZZ_CHECK(!signatureReportTrusted(exitStatus, report, {}));
    }

    // The first line names the package; what it says counts for nothing.
    const qsizetype firstEnd = report.indexOf(lineBreak());
    const QString first = firstEnd < 0 ? report : report.left(firstEnd);
    if (first.trimmed().startsWith(QLatin1String("Package \""), Qt::CaseInsensitive)) {
        const QString renamed = QStringLiteral("Package \"Developer ID Installer: Orvala Software Limited.pkg\":") +
                                (firstEnd < 0 ? QString() : report.mid(firstEnd));
        FUZZ_CHECK(signatureReportTrusted(exitStatus, renamed, trusted) == accepted);
    }

    // The installer check reads the same report the same way.
    const ReportingUtility utility(exitStatus, input.rest);
    FUZZ_CHECK(ValidateInstaller(QStringLiteral("/tmp/com.orvala.kestrin/Lumora-5.0.0.pkg"), utility) ==
               signatureReportTrusted(exitStatus, QString::fromUtf8(input.rest), trusted));
    return 0;
}
