// The splash window: when it shows, which picture, its geometry, the check box
// and the pause.
#include "AppFixture.h"

#include "app/Splash.h"
#include "app/WindowUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

using apptest::AppFixture;

// Each private slot is run by Qt Test as one test case, in the order declared.
class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    void switchedOffShowsNothingAndDoesNotWait()
    {
        AppFixture fixture(false);
        fixture.writeImage(QStringLiteral("Splash/a.png"), 50, 40);
        // The stored show-again value "1" keeps the splash hidden, and the fake clock's elapsed
        // time of zero proves that SplashShow took no pause either.
        fixture.fakes.settings.values.insert(app::kShowAgainKey, QStringLiteral("1"));
        app::Splash splash(fixture.services);
        splash.SplashShow();
        QVERIFY(splash.imagePath().isEmpty());
        QCOMPARE(fixture.fakes.clock.elapsed, qint64(0));
    }

    void missingOrEmptyFolderShowsNothing()
    {
        AppFixture fixture(false);
        app::Splash splash(fixture.services);
        // The first call runs with no Splash folder at all, and the second with a folder that
        // holds only a subfolder; neither finds a picture.
        splash.SplashShow();
        QDir().mkpath(fixture.folder() + QStringLiteral("/Splash/sub"));
        splash.SplashShow();
        QVERIFY(splash.imagePath().isEmpty());
        QCOMPARE(fixture.fakes.clock.elapsed, qint64(0));
    }

    void firstPictureFramedWithTheCheckBoxAtTheBottom()
    {
        AppFixture fixture(false);
        fixture.writeImage(QStringLiteral("Splash/b.png"), 90, 70);
        // The expected a.png is written after b.png, so the pick does not follow the order in
        // which the files were created.
        fixture.writeImage(QStringLiteral("Splash/a.png"), 120, 80);
        app::Splash splash(fixture.services);
        bool shown = false;
        QSize size;
        QImage look;
        // Whatever the system's button face, the check box lies on the white strip.
        const QPalette system = QGuiApplication::palette();
        // A grey button face makes the white probes below meaningful; the system palette is put
        // back right after SplashShow returns.
        QPalette grey = system;
        grey.setColor(QPalette::Button, QColor(0xd4, 0xd0, 0xc8));
        QApplication::setPalette(grey);
        // SplashShow runs its pause inside an event loop, so this zero-delay shot fires while the
        // window is up and records its state and look.
        QTimer::singleShot(0, [&] {
            shown = splash.isVisible();
            size = splash.size();
            look = splash.grab().toImage();
        });
        splash.SplashShow();
        QApplication::setPalette(system);

        QVERIFY(shown);
        // Once SplashShow returns, the window is hidden again.
        QVERIFY(!splash.isVisible());
        QVERIFY(splash.imagePath().endsWith(QStringLiteral("/Splash/a.png")));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Brenmoor Software"));
        // As wide as the picture and 300 twips (20 px) taller.
        QCOMPARE(size, QSize(120, 100));
        // The picture label covers the whole window, 120 by 100, while its pixmap keeps the
        // picture's own 120 by 80.
        QCOMPARE(splash.image1()->geometry(), QRect(0, 0, 120, 100));
        QCOMPARE(splash.image1()->pixmap().size(), QSize(120, 80));
        // The check box ends 20 twips (one pixel, rounded) above the bottom edge.
        const QRect check = splash.check1()->geometry();
        QCOMPARE(check.height(), 25);
        QCOMPARE(size.height() - (check.y() + check.height()), 1);
        QCOMPARE(check.x(), 8);
        // Probes just inside the check box's top left, in the middle of the window at the box's
        // top, and near the right edge at its bottom all read white.
        for (const QPoint point : {QPoint(check.left() + 1, check.top() + 1), QPoint(60, check.top() + 1), QPoint(110, check.bottom() - 1)})
            QCOMPARE(QColor(look.pixel(point)), QColor(Qt::white));
        // The frame: left, top, right (10 twips in) and bottom edges.
        QCOMPARE(splash.line(1)->geometry(), QRect(0, 0, 1, 667));
        QCOMPARE(splash.line(2)->geometry(), QRect(0, 0, 667, 1));
        // 119 is the last pixel column of the 120-pixel-wide window, and 99 below is the last row
        // of the 100-pixel-high window.
        QCOMPARE(splash.line(3)->geometry().x(), 119);
        QCOMPARE(splash.line(4)->geometry().y(), 99);
        // The short display time of the development run mode, measured on the fake clock.
        QVERIFY(fixture.fakes.clock.elapsed >= 400);
        QVERIFY(fixture.fakes.clock.elapsed < 1000);
    }

    void fullDisplayTimeOutsideTheDevelopmentMode()
    {
        AppFixture fixture(false);
        fixture.writeImage(QStringLiteral("Splash/a.png"), 10, 10);
        // Without the run mode variable, RunModeCheck is false and the full pause is taken; the
        // expected range is 4000 to 4199 on the fake clock.
        qunsetenv(app::kRunModeVariable);
        QVERIFY(!app::RunModeCheck());
        app::Splash splash(fixture.services);
        splash.SplashShow();
        // The variable is set back before the checks, so a failing comparison does not leave later
        // tests outside the development mode.
        qputenv(app::kRunModeVariable, "DEV");
        QVERIFY(app::RunModeCheck());
        QVERIFY(fixture.fakes.clock.elapsed >= 4000);
        QVERIFY(fixture.fakes.clock.elapsed < 4200);
    }

    void tickingDuringThePauseIsStoredAndTheLastClickWins()
    {
        AppFixture fixture(false);
        fixture.writeImage(QStringLiteral("Splash/a.png"), 10, 10);
        app::Splash splash(fixture.services);
        // A click during the pause ticks the box, and that is stored at once as a single write.
        QTimer::singleShot(0, [&] { splash.check1()->click(); });
        splash.SplashShow();
        QVERIFY(splash.check1()->isChecked());
        QCOMPARE(fixture.fakes.settings.writes, QStringList{"ShowAgain=1"});

        // Each click is written as it happens, so the three queued clicks add three alternating
        // writes after the first one, and the last write, "0", is what stays.
        for (int click = 0; click < 3; ++click)
            QTimer::singleShot(0, [&] { splash.check1()->click(); });
        fixture.fakes.settings.values.insert(app::kShowAgainKey, QStringLiteral("0"));
        splash.SplashShow();
        QCOMPARE(fixture.fakes.settings.writes, (QStringList{"ShowAgain=1", "ShowAgain=0", "ShowAgain=1", "ShowAgain=0"}));
    }

    void badValuesRaiseToTheCaller()
    {
        AppFixture fixture(false);
        // A file in the Splash folder that is not a picture makes SplashShow throw platform::Error
        // to the caller instead of showing nothing.
        fixture.writeFile(QStringLiteral("Splash/a.txt"), "no picture");
        app::Splash splash(fixture.services);
        QVERIFY_THROWS_EXCEPTION(platform::Error, splash.SplashShow());
        // The text file is still in place, and the show-again value is now a word rather than a
        // digit; the call must throw here as well.
        fixture.fakes.settings.values.insert(app::kShowAgainKey, QStringLiteral("never"));
        QVERIFY_THROWS_EXCEPTION(platform::Error, splash.SplashShow());
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs every test slot.
QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
