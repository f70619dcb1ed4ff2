/*
 * Records every dialog and message box the program opens in public lists, and answers each one
 * from a queue the test fills beforehand, in call order. An empty queue gives the cancel-like
 * answer: No, an empty file name, or false. Tests must therefore queue answers in the order the
 * program asks.
 */
#include "tests/support/FakeServices.h"

#include <QPrinter>
#include <QTest>

namespace testsupport {

platform::MessageAnswer ScriptedMessageBoxes::show(const platform::MessageRequest &request)
{
    shown.append(request);
    // Ok-only boxes never take a queued answer, so the queue lines up with Yes/No boxes alone.
    if (request.buttons == platform::MessageButtons::Ok)
        return platform::MessageAnswer::Ok;
    if (m_answers.isEmpty()) {
        qWarning("Unanswered Yes/No box: %s", qPrintable(request.text));
        return platform::MessageAnswer::No;
    }
    return m_answers.dequeue();
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList list;
    for (const auto &request : shown)
        list << request.text;
    return list;
}

QVector<platform::MessageRequest> ScriptedMessageBoxes::errorReports() const
{
    QVector<platform::MessageRequest> reports;
    for (const auto &request : shown) {
        if (request.title == QLatin1String("Application Error"))
            reports << request;
    }
    return reports;
}

QString ScriptedFileDialogs::saveFileName(QWidget *, const QString &title, const QString &filter,
                                         const QString &suggested)
{
    titles << title;
    filters << filter;
    suggestions << suggested;
    return m_answers.isEmpty() ? QString() : m_answers.dequeue();
}

bool ScriptedPrintDialogs::choosePrinter(QWidget *, QPrinter &printer, const QString &suggestedFile)
{
    offered << printer.pageLayout();
    suggestions << suggestedFile;
    if (m_answers.isEmpty())
        return false;
    // The chosen printer writes a PDF to the dequeued path, which the test can then read back.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_answers.dequeue());
    return true;
}

qint64 FixedClock::elapsedMs() const
{
    // The first read gives 50 and the second 100, so a loop waiting for a time threshold ends.
    elapsed += 50;
    return elapsed;
}

TempEnvironment::TempEnvironment()
{
    if (!m_program.isValid() || !m_temp.isValid() || !m_data.isValid())
        qFatal("cannot create temporary folders");
}

} // namespace testsupport
