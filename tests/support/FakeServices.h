#pragma once
// Test doubles for the platform services: message boxes answered from a queue
// and recorded, a save dialog with queued answers, a print dialog that prints
// to PDF files, a fixed clock, scripted random draws, an in-memory settings
// store and a private program folder.

#include "platform/Services.h"

#include <QMap>
#include <QPageLayout>
#include <QQueue>
#include <QTemporaryDir>
#include <QVector>

namespace testsupport {

class ScriptedMessageBoxes final : public platform::MessageBoxes {
public:
    // The answer to the next Yes/No box; unanswered Yes/No boxes fail the test.
    void setNextAnswer(platform::MessageAnswer answer) { m_answers.enqueue(answer); }
    platform::MessageAnswer show(const platform::MessageRequest &request) override;

    QVector<platform::MessageRequest> shown;
    QStringList texts() const;
    // Boxes titled "Application Error".
    QVector<platform::MessageRequest> errorReports() const;
    void clear() { shown.clear(); }

private:
    QQueue<platform::MessageAnswer> m_answers;
};

class ScriptedFileDialogs final : public platform::FileDialogs {
public:
    void setNextFileName(const QString &path) { m_answers.enqueue(path); }
    QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                         const QString &suggested = QString()) override;

    QStringList titles, filters, suggestions;

private:
    QQueue<QString> m_answers;
};

// The print dialog answered from a queue: each queued answer prints to that PDF
// file; with none queued the dialog is cancelled.
class ScriptedPrintDialogs final : public platform::PrintDialogs {
public:
    void setNextOutputFile(const QString &path) { m_answers.enqueue(path); }
    bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &suggestedFile) override;

    QVector<QPageLayout> offered; // the page each dialog was opened with
    QStringList suggestions;      // the file name each dialog offered

private:
    QQueue<QString> m_answers;
};

class FixedClock final : public platform::Clock {
public:
    QDate date{2026, 12, 7};
    mutable qint64 elapsed = 0; // each elapsedMs() read moves it on 50 ms, so waits end
    QDate today() const override { return date; }
    qint64 elapsedMs() const override;
};

class ScriptedRandom final : public platform::RandomSource {
public:
    QQueue<double> draws; // when empty, 0.5
    double nextFraction() override { return draws.isEmpty() ? 0.5 : draws.dequeue(); }
};

class MemorySettings final : public platform::SettingsStore {
public:
    QMap<QString, QString> values;
    QStringList writes; // "key=value" in order
    QString value(const QString &key, const QString &defaultValue) const override
    {
        return values.value(key, defaultValue);
    }
    void setValue(const QString &key, const QString &value) override
    {
        values.insert(key, value);
        writes << key + QLatin1Char('=') + value;
    }
};

class TempEnvironment final : public platform::Environment {
public:
    TempEnvironment();
    QString programFolder() const override { return m_program.path(); }
    // Not made in advance, as the user's folder often is not.
    QString userDataFolder() const override { return m_data.path() + QStringLiteral("/Quillfen/shiftsched"); }
    QString tempFolder() const override { return m_temp.path(); }
    void openUrl(const QString &url) override { openedUrls << url; }
    QStringList openedUrls;

private:
    QTemporaryDir m_program, m_temp, m_data;
};

// One of each fake, bundled as the program's Services.
struct TestServices {
    ScriptedMessageBoxes messages;
    ScriptedFileDialogs fileDialogs;
    FixedClock clock;
    ScriptedRandom random;
    MemorySettings settings;
    TempEnvironment environment;
    ScriptedPrintDialogs printDialogs;
    platform::Services services{messages, fileDialogs, clock, random, settings, environment, printDialogs};
};

} // namespace testsupport
