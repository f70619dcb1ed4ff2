#pragma once
// The common error report. A procedure that runs under a trap hands each of its
// numbered statements (100, 101, ... in order of the source) to the trap; a
// statement that throws shows one "Application Error" box and the procedure goes
// on with its next statement. Helpers without a trap of their own simply let the
// exception travel to their caller's trap.

#include "platform/Services.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace platform {

inline const QString kSupportAddress = QStringLiteral("support@brenmoor-software.example");

// Every failure raised by the program's own components: the database component,
// the spreadsheet engine, the automation runtime. description() is the text that
// the error report shows first.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// The runtime's failure for a use of an object reference that holds nothing.
inline Error objectNotSet()
{
    return Error(QStringLiteral("Object variable or With block variable not set"));
}

// The description of whatever was thrown.
QString describe(const std::exception_ptr &failure);

// The box text: description, CR LF, "in Tarnwick11/7/2013." + location + " ",
// "at line " + number, two carriage returns and the support request.
QString errorReportText(const QString &description, const QString &location, int line);

// Shows the error report for a failure caught by a trap.
void reportError(MessageBoxes &messages, const QString &description, const QString &location, int line);

class ErrorTrap {
public:
    ErrorTrap(MessageBoxes &messages, QString location)
        : m_messages(messages), m_location(std::move(location)) {}

    // Runs statement number `line`; true when it completed, false when it failed
    // and was reported.
    template <class Statement>
    bool operator()(int line, Statement &&statement)
    {
        try {
            std::forward<Statement>(statement)();
            return true;
        } catch (...) {
            reportError(m_messages, describe(std::current_exception()), m_location, line);
            ++m_failures;
            return false;
        }
    }

    const QString &location() const { return m_location; }
    int failures() const { return m_failures; }

private:
    MessageBoxes &m_messages;
    QString m_location;
    int m_failures = 0;
};

} // namespace platform
