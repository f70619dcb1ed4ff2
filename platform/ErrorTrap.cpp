/*
 * Turns a failure caught by a trap into the error report: describe picks its text, errorReportText
 * wraps it with the location and statement number, and reportError shows the result as a warning
 * box.
 */
#include "platform/ErrorTrap.h"

namespace platform {

QString describe(const std::exception_ptr &failure)
{
    try {
        // Rethrowing lets the catch clauses choose by type. Error comes first because it is also a
        // std::exception, and a std::exception clause placed earlier would catch it and show its
        // what() text instead.
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.description();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString errorReportText(const QString &description, const QString &location, int line)
{
    return description + QStringLiteral("\r\n") + QStringLiteral("in Tarnwick11/7/2013.") + location
           + QStringLiteral(" ") + QStringLiteral("at line ") + QString::number(line)
           + QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ")
           + kSupportAddress;
}

void reportError(MessageBoxes &messages, const QString &description, const QString &location, int line)
{
    MessageRequest request;
    request.text = errorReportText(description, location, line);
    request.title = QStringLiteral("Application Error");
    request.icon = MessageIcon::Warning;
    messages.show(request);
}

} // namespace platform
