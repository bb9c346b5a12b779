/*
 * Turns exceptions into one-line error reports. Error carries a number beside its message, and
 * errorReport joins place, number and message into one line. reportCurrentException rethrows the
 * exception being handled to sort it by type, then hands the line to GlobalMod::DebugPrint.
 */
#include "ErrorReport.h"

#include "DebugPrint.h"

#include <exception>
#include <new>

namespace kestrin {

Error::Error(int number, const QString &message)
    : std::runtime_error(message.toStdString()), m_number(number)
{
}

QString errorReport(const QString &where, qint64 number, const QString &message)
{
    return where + QStringLiteral(" Error (") + QString::number(number) + QStringLiteral("): ") + message;
}

void reportCurrentException(const char *where) noexcept
{
    qint64 number = 0;
    QString message;
    try {
        try {
            // Rethrows the exception in flight so that the catches below can sort it by type. Only
            // an Error brings its own number; every other kind is reported with 0.
            throw;
        } catch (const Error &e) {
            number = e.number();
            message = e.message();
        } catch (const std::bad_alloc &) {
            message = QStringLiteral("out of memory");
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QStringLiteral("unknown exception");
        }
        GlobalMod::DebugPrint(errorReport(QString::fromUtf8(where), number, message));
    } catch (...) {
        // Building the report itself failed (memory): there is nothing sensible left to do.
    }
}

} // namespace kestrin
