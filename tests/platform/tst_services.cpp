// The real platform services: the message box as the user sees it, the settings
// store's application and section, and the temporary folder rule.
#include "platform/Services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `inBox` on the message box that `show` opens, then presses `press`.
platform::MessageAnswer answerBox(const platform::MessageRequest &request, QMessageBox::StandardButton press,
                                  const std::function<void(QMessageBox &)> &inBox)
{
    // seen stays false when no modal message box was found, because a failing QVERIFY only leaves
    // the lambda.
    bool seen = false;
    // A zero timer fires once show() is inside its modal loop, so the box is open by then. The
    // reference captures stay valid because show() blocks until the box closes.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = true;
        inBox(*box);
        // Clicking the button closes the box and lets show() return the matching answer.
        box->button(press)->click();
    });
    platform::QtMessageBoxes boxes;
    const platform::MessageAnswer answer = boxes.show(request);
    if (!seen)
        qWarning("the message box did not open");
    return answer;
}

} // namespace

class TestServices : public QObject {
    Q_OBJECT

private:
    QTemporaryDir configHome;

private slots:
    void initTestCase()
    {
        // The settings of this test stay out of the user's own store.
        QVERIFY(configHome.isValid());
        // Native user-scope settings go into the temporary folder for the whole run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome.path());
    }

    void messageBoxShowsTheTextAsBuilt()
    {
        // The markup and the ampersand must appear literally, which plain text format ensures.
        platform::MessageRequest request{QStringLiteral("Are you sure you want to delete <b>Ann</b> & co?")};
        request.icon = platform::MessageIcon::Question;
        request.buttons = platform::MessageButtons::YesNo;
        const auto answer = answerBox(request, QMessageBox::No, [](QMessageBox &box) {
            QCOMPARE(box.windowTitle(), platform::kAppTitle);
            QCOMPARE(box.textFormat(), Qt::PlainText);
            QCOMPARE(box.text(), QStringLiteral("Are you sure you want to delete <b>Ann</b> & co?"));
            QCOMPARE(box.icon(), QMessageBox::Question);
            QCOMPARE(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
            // Yes is the default button, so pressing Enter answers Yes.
            QCOMPARE(static_cast<QAbstractButton *>(box.defaultButton()), box.button(QMessageBox::Yes));
        });
        QCOMPARE(answer, platform::MessageAnswer::No);
    }

    void errorReportLineBreaksShowAsLines()
    {
        // Report texts mix CR LF with bare CR. Each becomes one line break, so the double CR shows
        // as a blank line.
        platform::MessageRequest request{QStringLiteral("Type mismatch\r\nin Form1 at line 100\r\rPlease")};
        request.title = QStringLiteral("Application Error");
        request.icon = platform::MessageIcon::Warning;
        const auto answer = answerBox(request, QMessageBox::Ok, [](QMessageBox &box) {
            QCOMPARE(box.text(), QStringLiteral("Type mismatch\nin Form1 at line 100\n\nPlease"));
            QCOMPARE(box.icon(), QMessageBox::Warning);
            QCOMPARE(box.standardButtons(), QMessageBox::Ok);
        });
        QCOMPARE(answer, platform::MessageAnswer::Ok);
    }

    void settingsLiveUnderTheApplicationAndSection()
    {
        platform::QtSettingsStore store;
        // The key is not stored yet, so the given default comes back.
        QCOMPARE(store.value(QStringLiteral("For A Week"), QStringLiteral("12/7/26")), QStringLiteral("12/7/26"));
        store.setValue(QStringLiteral("For A Week"), QStringLiteral("Week 49, kitchen"));
        QCOMPARE(store.value(QStringLiteral("For A Week"), QString()), QStringLiteral("Week 49, kitchen"));

        // Opening the application's store directly shows where the value went: under a single
        // group named for the section, in a file inside the redirected folder.
        QSettings file(QStringLiteral("Quillfen"), QStringLiteral("Quillfen"));
        QVERIFY(file.fileName().startsWith(configHome.path()));
        QCOMPARE(file.childGroups(), QStringList{QStringLiteral("Brenmoor Software")});
        QCOMPARE(file.value(QStringLiteral("Brenmoor Software/For A Week")).toString(),
                 QStringLiteral("Week 49, kitchen"));
    }

    void privateTempFolderWhenTempIsUnset()
    {
        // With both spellings unset, the rule falls back to a folder of its own under the system
        // temporary path that only the owner can read and write.
        const QByteArray saved = qgetenv("TEMP");
        qunsetenv("TEMP");
        qunsetenv("temp");
        const QString folder = platform::resolveTempFolder();
        const QFileInfo info(folder);
        QVERIFY(info.isDir());
        QVERIFY(folder.startsWith(QDir::tempPath()));
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // The lower-case variable is used when the upper-case one is missing.
        qputenv("temp", "/elsewhere");
        QCOMPARE(platform::resolveTempFolder(), QStringLiteral("/elsewhere"));
        // The upper-case variable wins over the lower-case one, and its trailing slash is dropped.
        qputenv("TEMP", "/some/where/");
        QCOMPARE(platform::resolveTempFolder(), QStringLiteral("/some/where"));
        qunsetenv("temp");
        // An empty saved value is treated as unset, so an empty TEMP is not put back.
        if (saved.isEmpty())
            qunsetenv("TEMP");
        else
            qputenv("TEMP", saved);
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
