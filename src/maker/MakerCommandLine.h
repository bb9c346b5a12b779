#pragma once

#include "CatalogueLint.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdio>

// The command line and the printing the commands of kestrin-catalogue share.
namespace kestrin::maker {

// Writes `text` as UTF-8 and flushes: reports and results reach a pipe in the order they were made.
void print(FILE *stream, const QString &text);

// The command line of one command: its operands, and the values of the options it knows. An option
// may stand anywhere; one that takes values takes every argument up to the next option.
struct Arguments {
    QStringList operands;
    QHash<QString, QStringList> options;
    QString error; // not empty when the command line is wrong

    bool has(const QString &option) const { return options.contains(option); }
    QString value(const QString &option) const { return options.value(option).value(0); }
};

// `flags` take no value, `single` exactly one, `multiple` one or more (every argument up to the
// next option).
Arguments parse(const QStringList &arguments, const QStringList &flags, const QStringList &single,
    const QStringList &multiple = {});

// "error" or "warning", as the reports write them.
QString severityName(LintFinding::Severity severity);

// The lint's findings as "FILE:LINE:COLUMN: error|warning: message" lines.
QString lintText(const QString &path, const LintReport &report);

} // namespace kestrin::maker
