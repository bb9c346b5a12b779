#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// One problem the lint found, where the document has it (lines and columns from 1; 0 where the
// problem has no place, such as an empty file).
struct LintFinding {
    enum class Severity {
        Error,   // the updater would stop the evaluation: users would see no list
        Warning, // the updater reads it, but most likely not as the maker meant
    };
    Severity severity = Severity::Warning;
    qint64 line = 0;
    qint64 column = 0;
    QString message;
};

struct LintReport {
    QList<LintFinding> findings; // in document order
    int errors() const;
    int warnings() const;
};

// Reads `text` exactly as the updater does (the same reader, the same entry values) and reports
// what would stop the updater as errors and the known traps as warnings. With `language`, only the
// entries that serve a user of that language are read, as that user's updater would; without, every
// entry is. A plain function of its inputs: it never looks at the file system or the network.
LintReport lintCatalogue(const QByteArray &text, const std::optional<QString> &language = std::nullopt);

} // namespace kestrin
