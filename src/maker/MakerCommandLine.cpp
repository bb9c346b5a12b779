/*
 * Helpers for the maker's command line. They name severities, write text to a stream as UTF-8 and
 * flush it, split arguments into options and operands, and format lint findings. parse needs the
 * caller's lists of flag, single-value and multi-value options.
 */
#include "MakerCommandLine.h"

namespace kestrin::maker {

QString severityName(LintFinding::Severity severity)
{
    return severity == LintFinding::Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Arguments starting "--" are options; anything else, "-x" included, is an operand. Flags take no
// value, single options one, multiple options every following non-option. Each error overwrites
// the last, and parsing goes on.
Arguments parse(const QStringList &arguments, const QStringList &flags, const QStringList &single,
    const QStringList &multiple)
{
    Arguments result;
    const auto isOption = [](const QString &argument) { return argument.startsWith(QLatin1String("--")); };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!isOption(argument)) {
            result.operands << argument;
        } else if (flags.contains(argument)) {
            result.options.insert(argument, {});
        } else if (single.contains(argument) || multiple.contains(argument)) {
            // A repeated single option still takes one more value: "--version 1 --version 2" keeps
            // both.
            if (single.contains(argument) && result.options.contains(argument))
                result.error = QStringLiteral("%1 is given twice").arg(argument);
            QStringList &values = result.options[argument];
            const qsizetype first = values.size();
            while (i + 1 < arguments.size() && !isOption(arguments.at(i + 1))
                && (multiple.contains(argument) || values.size() == first))
                values << arguments.at(++i);
            if (values.size() == first)
                result.error = QStringLiteral("%1 needs a value").arg(argument);
        } else {
            result.error = QStringLiteral("unknown option %1").arg(argument);
        }
    }
    return result;
}

QString lintText(const QString &path, const LintReport &report)
{
    QString text;
    // One "path:line:column: severity: message" line per finding, in report order.
    for (const LintFinding &finding : report.findings)
        text += QStringLiteral("%1:%2:%3: %4: %5\n")
                    .arg(path)
                    .arg(finding.line)
                    .arg(finding.column)
                    .arg(severityName(finding.severity), finding.message);
    return text;
}


} // namespace kestrin::maker
