/*
 * Turns a retrieval note into one log line, through errorReport only for errors.
 */
#include "Retrieval.h"

#include "ErrorReport.h"

namespace kestrin {

QString noteLine(const QString &where, const RetrievalNote &note)
{
    return note.isError ? errorReport(where, note.number, note.message) : where + QStringLiteral(": ") + note.message;
}

} // namespace kestrin
