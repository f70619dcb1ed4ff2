// Where the window finds the shift database: beside the program in a build or
// an unpacked folder; in the user's data folder once the program is installed
// (its folder read-only), where the window offers to create it.
#include "app/UserDatabase.h"
#include "tests/app/AppFixture.h"

#include <QFile>

using apptest::AppFixture;
using platform::MessageAnswer;

class TestDatabaseLocation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    void startUp_data()
    {
        QTest::addColumn<bool>("installed");      // program folder mode 0555
        QTest::addColumn<QString>("databaseIn");  // "program", "user" or ""
        QTest::addColumn<QString>("answer");      // to the creation question: "yes", "no" or ""
        QTest::addColumn<bool>("blockedUserFolder");
        QTest::addColumn<QString>("opened");      // the folder the window opened, "" when it ended
        QTest::addColumn<QStringList>("boxes");   // "question", "error", "not found <folder>"

        QTest::newRow("portable, database beside") << false << "program" << "" << false << "program" << QStringList{};
        QTest::newRow("portable, none: not found, no question")
            << false << "" << "" << false << "" << QStringList{"not found program"};
        QTest::newRow("installed, database still beside") << true << "program" << "" << false << "program" << QStringList{};
        QTest::newRow("installed, user's database") << true << "user" << "" << false << "user" << QStringList{};
        QTest::newRow("installed, none, yes creates it")
            << true << "" << "yes" << false << "user" << QStringList{"question"};
        QTest::newRow("installed, none, no ends")
            << true << "" << "no" << false << "" << QStringList{"question", "not found, how to create it later"};
        QTest::newRow("installed, none, yes but the folder cannot be made")
            << true << "" << "yes" << true << "" << QStringList{"question", "error", "not found user"};
    }

    void startUp()
    {
        QFETCH(bool, installed);
        QFETCH(QString, databaseIn);
        QFETCH(QString, answer);
        QFETCH(bool, blockedUserFolder);
        QFETCH(QString, opened);
        QFETCH(QStringList, boxes);

        AppFixture fixture(false);
        const QString program = fixture.folder();
        const QString user = fixture.fakes.environment.userDataFolder();
        const auto folderOf = [&](const QString &which) { return which == QLatin1String("program") ? program : user; };
        if (!databaseIn.isEmpty()) {
            QVERIFY(QDir().mkpath(folderOf(databaseIn)));
            store::createDatabase(store::databasePath(folderOf(databaseIn)), false);
        }
        if (blockedUserFolder) { // a file where the user's folder's parent should be
            QFile blocker(QFileInfo(user).path());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        if (!answer.isEmpty())
            fixture.fakes.messages.setNextAnswer(answer == QLatin1String("yes") ? MessageAnswer::Yes : MessageAnswer::No);
        if (installed)
            QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));

        auto form = fixture.load();
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QStringList shown;
        for (const platform::MessageRequest &box : fixture.fakes.messages.shown) {
            if (box.buttons == platform::MessageButtons::YesNo) {
                QCOMPARE(box.text, app::createDatabaseQuestion(user));
                QCOMPARE(box.icon, platform::MessageIcon::Question);
                shown << QStringLiteral("question");
            } else if (box.title == QLatin1String("Application Error")) {
                shown << QStringLiteral("error");
            } else if (box.text == app::declinedDatabaseMessage(user)) {
                QVERIFY(box.text.contains("shiftsched init")); // says how to create it later
                shown << QStringLiteral("not found, how to create it later");
            } else {
                shown << QStringLiteral("not found ") + (box.text == store::notFoundMessage(user) ? "user" : "program");
                QCOMPARE(box.text, store::notFoundMessage(folderOf(shown.last().mid(10))));
            }
        }
        QCOMPARE(shown, boxes);
        QCOMPARE(bool(form), !opened.isEmpty());
        if (form)
            QCOMPARE(form->dbConnection().state(), int(platform::db::adStateOpen));
        // Nothing is made where it was not asked for, nor half-made where it failed.
        QCOMPARE(QFile::exists(store::databasePath(program)), databaseIn == QLatin1String("program"));
        QCOMPARE(QFile::exists(store::databasePath(user)), opened == QLatin1String("user"));
    }
};

QTEST_MAIN(TestDatabaseLocation)
#include "tst_databaselocation.moc"
