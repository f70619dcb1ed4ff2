#pragma once
// The program folder of tests/support with helpers to load the main window over
// it and to put optional files (splash pictures, cursor, skin) beside it.

#include "app/Form1.h"
#include "app/Form2.h"
#include "app/WindowUtilities.h"
#include "planstore/WeekStore.h"
#include "platform/TimeText.h"
#include "platform/WindowUtilities.h"
#include "tests/support/CursorFiles.h"
#include "tests/support/ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace apptest {

// Once per test program: the splash's short display time and the spreadsheet
// engine, so that the presence check stays silent.
inline void prepareProcess()
{
    qputenv(app::kRunModeVariable, "dev");
    testsupport::useOwnSpreadsheetEngine();
}

struct AppFixture : testsupport::ProgramFolder {
    using ProgramFolder::ProgramFolder;

    // The main window on a session of its own, which the fixture keeps.
    std::unique_ptr<app::Form1> load()
    {
        sessions.push_back(std::make_unique<session::WorkSession>(services));
        auto form = std::make_unique<app::Form1>(*sessions.back());
        if (!form->Form_Load())
            return nullptr;
        return form;
    }

    std::vector<std::unique_ptr<session::WorkSession>> sessions;

    void writeFile(const QString &relativePath, const QByteArray &bytes) const
    {
        const QString path = folder() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    void writeImage(const QString &relativePath, int width, int height) const
    {
        const QString path = folder() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(path, "PNG"))
            qFatal("cannot write %s", qPrintable(path));
    }
};

// Runs `inDialog` on the employee dialog while Add Employee shows it modally.
inline void withEmployeeDialog(app::Form1 &form, const std::function<void(app::Form2 &)> &inDialog)
{
    bool ran = false;
    QTimer::singleShot(0, &form, [&] {
        auto *dialog = form.findChild<app::Form2 *>();
        QVERIFY(dialog && dialog->isVisible());
        inDialog(*dialog);
        ran = true;
        if (dialog->isVisible()) // a refused save leaves it open: close it so the test goes on
            dialog->pushButton(1)->click();
    });
    form.pushButton(1)->click();
    QVERIFY(ran);
    QVERIFY(!form.findChild<app::Form2 *>()); // destroyed when unloaded
}

// Selects the employee and the list entries of the two times.
inline void pick(app::Form1 &form, const QString &name, QTime in, QTime out)
{
    form.cboName()->setCurrentIndex(form.cboName()->findText(name));
    form.cboTimeIn()->setCurrentIndex(form.cboTimeIn()->findText(platform::timeListText(in)));
    form.cboTimeOut()->setCurrentIndex(form.cboTimeOut()->findText(platform::timeListText(out)));
    QVERIFY(form.cboTimeIn()->currentIndex() >= 0 && form.cboTimeOut()->currentIndex() >= 0);
}

} // namespace apptest
