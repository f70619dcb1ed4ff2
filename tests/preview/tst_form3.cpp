// The preview window on its own: setup, zoom levels, scroll bars, dragging,
// saving the workbook, going back and closing; the picture's menu that prints,
// exports and copies.

#include "preview/Form3.h"

#include "tests/report/ReportFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/PdfFile.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QGroupBox>
#include <QTest>
#include <QWheelEvent>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using platform::MessageAnswer;

namespace {

// The viewport's size in pixels.
constexpr int kViewWidth = 622;
// With kViewWidth, this is the viewport's size at the window's designed 656 x 626, and every
// expected position and scroll maximum below is measured against it. A picture's overflow is its
// size less these, so a 1000 x 800 source overflows by 378 x 305.
constexpr int kViewHeight = 495;

// A picture whose source size (the picture less its two-pixel trim) is width x height.
QImage pictureOfSource(int width, int height)
{
    // The image is two pixels wider and taller than the source the form reports, so
    // pictureOfSource(300, 200) is a 302 x 202 image whose sourceWidth() is 300.
    QImage image(width + 2, height + 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Marks every twentieth pixel of the top row, so the picture is not one flat colour and a copy
    // compared against it must match pixel for pixel.
    for (int x = 0; x < image.width(); x += 20)
        image.setPixel(x, 0, qRgb(0, 0, 0));
    return image;
}

// Random bytes from the global generator, so a copied workbook can only match its source if every
// byte was carried over, and the content differs from run to run.
QByteArray someBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A failed check here records the failure and returns from this helper only; the calling test goes
// on with whatever was written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so comparing a missing target against
// expected bytes fails at the comparison instead of here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The button that changed is LeftButton for presses and releases and NoButton for moves, while
// buttons is the set held during the event. sendEvent delivers synchronously, so the next line
// already sees the picture's new position.
void sendMouse(QWidget *widget, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// Each test gets a fresh set of fake services and a new preview window from init, and both are
// destroyed in cleanup. The fakes record every message, file dialog, print dialog and setting the
// window uses, so tests can queue answers beforehand and read back what was asked.
class TestForm3 : public QObject {
    Q_OBJECT

private:
    // The fakes queue the next file name, output file or message answer, and record what was
    // shown.
    std::unique_ptr<testsupport::TestServices> t;
    std::unique_ptr<preview::Form3> form;
    // Counts the calls to the callback the window receives, which stands for showing the main
    // window again.
    int mainWindowShown = 0;

    // A window showing a picture of the given source size.
    void present(int sourceWidth, int sourceHeight)
    {
        // The picture is set before show because the setup runs on the first activation. After
        // show, setupPending() must be false, or none of the geometry checks that follow would be
        // meaningful.
        form->setPicture(pictureOfSource(sourceWidth, sourceHeight));
        form->show();
        QVERIFY(!form->setupPending());
    }

    // Writes the given bytes under a fixed name in the fakes' temp folder and makes that file the
    // run's workbook. The path is returned so a test can check whether the file survives.
    QString workbook(const QByteArray &bytes)
    {
        const QString path = t->environment.tempFolder() + QStringLiteral("/Velmar12345678.xls");
        writeFile(path, bytes);
        form->mExcelFile = path;
        return path;
    }

    // The run's workbook: a schedule of two employees, built and saved as a run does.
    void scheduleWorkbook()
    {
        // Alice works Monday morning and Bob works Tuesday from late morning into the afternoon,
        // so the printed pages have both names, both positions and two different days.
        reporttest::ScheduleFixture schedule;
        schedule.addEmployeeWithShift(QStringLiteral("Alice"), QStringLiteral("Cook"), reporttest::Monday,
                                      QStringLiteral("07:00:00 AM"), QStringLiteral("11:00:00 AM"));
        schedule.addEmployeeWithShift(QStringLiteral("Bob"), QStringLiteral("Waiter"), reporttest::Tuesday,
                                      QStringLiteral("11:00:00 AM"), QStringLiteral("03:00:00 PM"));
        schedule.build();
        // The workbook is saved to the same fixed temp path that workbook() uses, so print and
        // export read it from where a run would leave it.
        form->mExcelFile = t->environment.tempFolder() + QStringLiteral("/Velmar12345678.xls");
        schedule.globals.reportBook->SaveAs(form->mExcelFile);
    }

private slots:
    // Runs once before any test, so every workbook built or read in this test case uses the same
    // spreadsheet engine.
    void initTestCase() { testsupport::useOwnSpreadsheetEngine(); }

    // Fresh fakes and a fresh window for every test, so no queued answer, recorded message or zoom
    // state carries over from one test to the next.
    void init()
    {
        t = std::make_unique<testsupport::TestServices>();
        mainWindowShown = 0;
        // The callback only counts its calls; back and close are told apart by whether this count
        // rises.
        form = std::make_unique<preview::Form3>(t->services, [this] { ++mainWindowShown; });
    }

    // The window is destroyed before the services it was constructed with, the reverse of the
    // order init made them in.
    void cleanup()
    {
        form.reset();
        t.reset();
    }

    void loadStepLeavesTheSetupForThePicture()
    {
        // Before show the window has its designed size and the setup is still pending, so the
        // viewport is not yet laid out for any picture.
        QCOMPARE(form->size(), QSize(656, 626));
        // It starts at its designed size and may grow (maximised), never shrink below it.
        QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(form->minimumSize(), QSize(656, 626));
        QVERIFY(form->setupPending());
        QVERIFY(t->messages.shown.isEmpty());
    }

    // A 300 x 200 source fits inside the 622 x 495 viewport, so both bars are disabled with a step
    // of 0. Zoom_Ori keeps the whole 302 x 202 image while staying hidden.
    void firstActivationShowsThePictureTopLeftAtZoomOne()
    {
        present(300, 200);
        QCOMPARE(form->zoomFactor(), 1.0f);
        QCOMPARE(form->sourceWidth(), 300);
        QCOMPARE(form->sourceHeight(), 200);
        QCOMPARE(form->Picture1->geometry(), QRect(0, 0, 300, 200));
        QVERIFY(!form->Zoom_Ori->isVisible());
        QCOMPARE(form->Zoom_Ori->picture().size(), QSize(302, 202));
        QVERIFY(!form->HScroll1->isEnabled());
        QVERIFY(!form->VScroll1->isEnabled());
        QCOMPARE(form->hScrollStep(), 0);
        QCOMPARE(form->vScrollStep(), 0);

        // Later activations keep the zoom and the position.
        form->PushButton1_Click();
        // A second WindowActivate must not run the setup again, or the zoom would fall back from
        // 1.25 to 1.
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(form.get(), &activation);
        QCOMPARE(form->zoomFactor(), 1.25f);
    }

    // Up to 100 pixels of overflow the bar moves one pixel per step, with the overflow as its
    // maximum. Beyond that it moves ten pixels per step, and the maximum is the overflow divided
    // by ten, rounded half to even: 101 gives 10.1, which becomes 10; 125 gives 12.5, which
    // becomes 12; 135 gives 13.5, which becomes 14.
    void scrollStepsFollowTheOverflow_data()
    {
        QTest::addColumn<int>("overflow");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("maximum");
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("100") << 100 << 1 << 100;
        QTest::newRow("101") << 101 << 10 << 10;
        QTest::newRow("125, half to even") << 125 << 10 << 12;
        QTest::newRow("135, half to even") << 135 << 10 << 14;
        QTest::newRow("1000") << 1000 << 10 << 100;
    }

    void scrollStepsFollowTheOverflow()
    {
        QFETCH(int, overflow);
        QFETCH(int, step);
        QFETCH(int, maximum);
        // The same overflow on both axes, so one data row checks both bars at once.
        present(kViewWidth + overflow, kViewHeight + overflow);
        QVERIFY(form->HScroll1->isEnabled());
        QCOMPARE(form->hScrollStep(), step);
        QCOMPARE(form->HScroll1->maximum(), maximum);
        QCOMPARE(form->HScroll1->value(), 0);
        QVERIFY(form->VScroll1->isEnabled());
        QCOMPARE(form->vScrollStep(), step);
        QCOMPARE(form->VScroll1->maximum(), maximum);

        // The picture's offset is the bar's value times the step. With an overflow of 125 the
        // maximum of 12 puts the picture at -120.
        form->HScroll1->setValue(maximum);
        QCOMPARE(form->Picture1->x(), -(step * maximum));
        form->VScroll1->setValue(1);
        QCOMPARE(form->Picture1->y(), -step);
    }

    // Zoom in and out move in quarter steps between 0.25 and 2.75, and a click past either end
    // leaves the zoom where it is.
    void zoomLevelsRunFromAQuarterToTwoAndThreeQuarters()
    {
        present(200, 100);
        const QList<float> in{1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f};
        for (float level : in) {
            form->PushButton1->click();
            QCOMPARE(form->zoomFactor(), level);
            // The picture widget is sized by truncating level times source, so at 1.25 a 200 x 100
            // source shows as 250 x 125. The frame's title gives the level as a whole percent.
            QCOMPARE(form->Picture1->size(), QSize(int(level * 200), int(level * 100)));
            QCOMPARE(form->Frame1->title(), QStringLiteral("Zoom: %1 %").arg(int(level * 100)));
        }
        form->PushButton1->click();
        QCOMPARE(form->zoomFactor(), 2.75f);
        QCOMPARE(form->Picture1->size(), QSize(550, 275));

        // Steps back down from 2.75 to 1.0, so the loop that follows checks the levels below 1 in
        // order.
        while (form->zoomFactor() > 1.0f)
            form->PushButton2->click();
        for (float level : {0.75f, 0.5f, 0.25f}) {
            form->PushButton2->click();
            QCOMPARE(form->zoomFactor(), level);
        }
        // A click below the lowest level leaves the zoom at 0.25, and 200 x 100 stays 50 x 25.
        form->PushButton2->click();
        QCOMPARE(form->zoomFactor(), 0.25f);
        QCOMPARE(form->Picture1->size(), QSize(50, 25));
        QVERIFY(t->messages.shown.isEmpty());
    }

    void zoomRepaintsStretchedAndRefitsTheBars()
    {
        // At zoom 1 the 600 x 400 source fits, so the bars start disabled. At 1.25 it becomes 750
        // x 500, overflowing by 128 across and 5 down.
        present(600, 400);
        form->HScroll1->setValue(0);
        QVERIFY(!form->HScroll1->isEnabled());
        form->PushButton1_Click(); // 750 x 500
        QCOMPARE(form->Picture1->geometry(), QRect(0, 0, 750, 500));
        QVERIFY(form->HScroll1->isEnabled());
        QCOMPARE(form->hScrollStep(), 10);
        // The vertical bar keeps a one-pixel step with a maximum of 5, because its overflow of 5
        // is under 100.
        QCOMPARE(form->HScroll1->maximum(), 13); // 128 / 10
        QCOMPARE(form->vScrollStep(), 1);
        QCOMPARE(form->VScroll1->maximum(), 5);

        // The bars reach the zoomed picture's far edge.
        form->HScroll1->setValue(form->HScroll1->maximum());
        // Thirteen steps of ten pixels: 13 x 10 is 130.
        QCOMPARE(form->Picture1->x(), -130);
        // Zooming back to 1 makes the picture fit again, so the position and the bar's value
        // return to 0 and the bar is disabled.
        form->PushButton2_Click();
        QCOMPARE(form->Picture1->pos(), QPoint(0, 0));
        QCOMPARE(form->HScroll1->value(), 0);
        QVERIFY(!form->HScroll1->isEnabled());

        // A larger window gives the picture the room; the bars follow.
        form->PushButton1_Click();
        // The viewport grows with the window, by 344 across and 174 down, to 966 x 669. The
        // 750-wide zoomed picture then fits, so the horizontal bar is disabled. The save button
        // stays anchored 9 pixels from the right edge and 10 from the bottom.
        form->resize(1000, 800);
        QCOMPARE(form->Picture2->size(), QSize(966, 669));
        QVERIFY(!form->HScroll1->isEnabled());
        QCOMPARE(form->PushButton6->geometry().bottomRight(), QPoint(1000 - 9, 800 - 10));
    }

    // A 15-minute axis over a long day gives pictures over 4000 pixels wide: every
    // level is reached both ways, painted scaled from the one unzoomed picture; the
    // wheel scrolls, and with Ctrl zooms about the pointer; Ctrl+0 is zoom 1.
    void aWidePictureZoomsEveryWayAndFollowsTheWheel()
    {
        // The 6002 x 602 image has a 6000 x 600 source. The first 3000 columns of every row stay
        // red and the remaining 3002 are filled blue.
        QImage picture(6002, 602, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < picture.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)) + 3000, 3002, qRgb(0, 0, 255));
        form->setPicture(picture);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Sends a wheel event to the viewport widget at a point in its own coordinates. The pixel
        // delta is empty and the angle delta is vertical, with 120 being one notch.
        const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers, QPointF at = {}) {
            QWheelEvent event(at, form->Picture2->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(form->Picture2, &event);
        };
        // Each entry is one action and the zoom expected after it. The table covers both clamped
        // ends, Ctrl with the wheel in both directions, and Ctrl+0 from above and below 1.
        enum Step { In, Out, CtrlWheelUp, CtrlWheelDown, CtrlZero };
        const struct {
            Step step;
            float zoom;
        } steps[] = {{Out, 0.75f}, {Out, 0.5f},       {Out, 0.25f},       {Out, 0.25f},        {In, 0.5f},
                     {In, 0.75f},  {In, 1.0f},        {In, 1.25f},        {CtrlWheelUp, 1.5f}, {CtrlZero, 1.0f},
                     {In, 1.25f},  {In, 1.5f},        {In, 1.75f},        {In, 2.0f},          {In, 2.25f},
                     {In, 2.5f},   {In, 2.75f},       {In, 2.75f},        {CtrlWheelDown, 2.5f}, {CtrlZero, 1.0f}};
        for (const auto &step : steps) {
            switch (step.step) {
            case In: form->PushButton1->click(); break;
            case Out: form->PushButton2->click(); break;
            case CtrlWheelUp: wheel(120, Qt::ControlModifier); break;
            case CtrlWheelDown: wheel(-120, Qt::ControlModifier); break;
            case CtrlZero: QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier); break;
            }
            QCOMPARE(form->zoomFactor(), step.zoom);
            QCOMPARE(form->Picture1->size(), QSize(int(step.zoom * 6000), int(step.zoom * 600)));
            // Whatever the zoom, the widget keeps the full unzoomed image and only its display
            // size changes.
            QCOMPARE(form->Picture1->picture().size(), QSize(6002, 602)); // never a zoomed copy
        }
        // At a quarter the whole width shows, left half red and right half blue.
        form->PushButton2->click(), form->PushButton2->click(), form->PushButton2->click();
        // The three clicks took the zoom from 1.0 to 0.25, so the grab is 1500 x 150. Pixel 700
        // maps to source column 2800, which is red, and pixel 800 maps to column 3200, which is
        // blue.
        const QImage shown = form->Picture1->grab().toImage();
        QCOMPARE(shown.size(), QSize(1500, 150));
        QCOMPARE(QColor(shown.pixel(700, 75)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(800, 75)), QColor(Qt::blue));

        // Zoom 1: 600 high in a 495 viewport scrolls ten pixels a step, six steps a notch.
        QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
        // The vertical overflow is 105, so the step is ten pixels. One notch down moves six steps,
        // to y = -60. With Shift held, the same notch scrolls across instead.
        wheel(-120, Qt::NoModifier);
        QCOMPARE(form->Picture1->pos(), QPoint(0, -60));
        wheel(-120, Qt::ShiftModifier);
        QCOMPARE(form->Picture1->pos(), QPoint(-60, -60));
        wheel(120, Qt::NoModifier);
        QCOMPARE(form->Picture1->pos(), QPoint(-60, 0));
        // The picture's point (360, 100) under the pointer at (300, 100) stays there,
        // to the bar's ten-pixel step.
        wheel(120, Qt::ControlModifier, QPointF(300, 100));
        // At 1.25 the picture's point (360, 100) lies at (450, 125), so keeping it under the
        // pointer needs an offset of (-150, -25). The vertical offset lands on -20 because the bar
        // moves in ten-pixel steps.
        QCOMPARE(form->zoomFactor(), 1.25f);
        QCOMPARE(form->Picture1->pos(), QPoint(-150, -20));
        QVERIFY(t->messages.shown.isEmpty());
    }

    // A null image and a 1 x 1 image both leave a source of zero size. Zooming, pressing, dragging
    // and releasing then change nothing, enable no bar and show no message.
    void aMissingPictureNeverFails()
    {
        // The zoom from the previous pass is not reset between the two images; the checks only
        // need the zero size to hold whatever the zoom.
        for (const QImage &image : {QImage(), QImage(1, 1, QImage::Format_RGB32)}) {
            form->setPicture(image);
            form->show();
            QCOMPARE(form->Picture1->size(), QSize(0, 0));
            QCOMPARE(form->sourceWidth(), 0);
            form->PushButton1_Click();
            form->PushButton2_Click();
            form->Picture1_MouseDown(1, 1);
            form->Picture1_MouseMove(Qt::LeftButton, 30, 40);
            form->Picture1_MouseUp();
            QVERIFY(!form->HScroll1->isEnabled());
            QVERIFY(!form->VScroll1->isEnabled());
        }
        QVERIFY(t->messages.shown.isEmpty());
    }

    // Showing a new picture runs the setup again. The zoom and the bar left over from the 900 x
    // 700 picture are dropped.
    void aNewPictureIsSetUpAgain()
    {
        present(900, 700);
        form->PushButton1_Click();
        form->HScroll1->setValue(3);
        form->hide();
        present(700, 600);
        QCOMPARE(form->zoomFactor(), 1.0f);
        QCOMPARE(form->Picture1->geometry(), QRect(0, 0, 700, 600));
        QCOMPARE(form->HScroll1->value(), 0);
        // 700 - 622 is 78, which is under 100, so the step is one pixel and the maximum is 78. The
        // vertical overflow of 105 gives 10.5, which rounds to 10.
        QCOMPARE(form->HScroll1->maximum(), 78);
        QCOMPARE(form->VScroll1->maximum(), 10); // 105 / 10, half to even
    }

    void draggingStaysWithinTheViewport()
    {
        present(1000, 800);
        // A real press and move through the event system. The picture follows the pointer's
        // difference, 40 left and 20 up.
        sendMouse(form->Picture1, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton);
        sendMouse(form->Picture1, QEvent::MouseMove, QPointF(60, 80), Qt::LeftButton);
        QCOMPARE(form->Picture1->pos(), QPoint(-40, -20));
        // The bars stay while dragging.
        QCOMPARE(form->HScroll1->value(), 0);

        // Without a button down nothing moves.
        sendMouse(form->Picture1, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton);
        QCOMPARE(form->Picture1->pos(), QPoint(-40, -20));

        // The handler is called directly with far-off coordinates. The offset is held between the
        // viewport less the picture, here (-378, -305), and zero.
        form->Picture1_MouseMove(Qt::LeftButton, -5000, -5000);
        QCOMPARE(form->Picture1->pos(), QPoint(kViewWidth - 1000, kViewHeight - 800));
        // With the right button held the picture still moves, and it stops at the zero edge.
        form->Picture1_MouseMove(Qt::RightButton, 5000, 5000);
        QCOMPARE(form->Picture1->pos(), QPoint(0, 0));
    }

    // A picture smaller than the viewport has no room to drag within. Any move snaps it to the far
    // edge (322, 295) or back to (0, 0), depending on the direction.
    void aNarrowPictureIsDraggedToAnEdge()
    {
        present(300, 200);
        form->Picture1_MouseDown(50, 50);
        form->Picture1_MouseMove(Qt::LeftButton, 40, 50);
        // Moving 10 pixels left goes below the zero edge, so the offset is set to viewport less
        // picture, which is positive here.
        QCOMPARE(form->Picture1->pos(), QPoint(kViewWidth - 300, kViewHeight - 200));
        form->Picture1_MouseMove(Qt::LeftButton, 5000, 5000);
        QCOMPARE(form->Picture1->pos(), QPoint(0, 0));
        // On release the bar stays at 0, because it is disabled for a picture that fits.
        form->Picture1_MouseUp();
        QCOMPARE(form->HScroll1->value(), 0);
    }

    void mouseUpSetsTheBarsByPercent()
    {
        // The overflows of 200 and 80 give a ten-pixel horizontal step with a maximum of 20, and a
        // one-pixel vertical step with a maximum of 80.
        present(kViewWidth + 200, kViewHeight + 80); // steps 10 (maximum 20) and 1 (maximum 80)
        form->Picture1_MouseDown(100, 100);
        form->Picture1_MouseMove(Qt::LeftButton, 75, 90);
        QCOMPARE(form->Picture1->pos(), QPoint(-25, -10));
        // A real release event. Only the release converts the dragged offset into bar values,
        // which then place the picture on the bar's step.
        sendMouse(form->Picture1, QEvent::MouseButtonRelease, QPointF(75, 90), Qt::NoButton);
        // 12.5 % rounds to the even 12: 2.4 units of 10 pixels; 12.5 % of 80 is 10 exactly.
        QCOMPARE(form->HScroll1->value(), 2);
        QCOMPARE(form->Picture1->x(), -20);
        QCOMPARE(form->VScroll1->value(), 10);
        QCOMPARE(form->Picture1->y(), -10);
    }

    void mouseUpLeavesABarAloneWhenThePictureFitsExactly()
    {
        // The width fits exactly, so the horizontal overflow is 0 and that bar is left alone. The
        // vertical overflow is 50, so the 20-pixel drag is 40 %, which gives a value of 20 at a
        // step of 1.
        present(kViewWidth, kViewHeight + 50);
        form->Picture1_MouseDown(10, 60);
        form->Picture1_MouseMove(Qt::LeftButton, 10, 40);
        form->Picture1_MouseUp();
        QCOMPARE(form->Picture1->x(), 0);
        QCOMPARE(form->HScroll1->value(), 0);
        QCOMPARE(form->VScroll1->value(), 20);
        QVERIFY(t->messages.shown.isEmpty());
    }

    // Overflows of 7 and 5 give one-pixel steps with maxima of 7 and 5. Half of 7 rounds to the
    // even 4, and half of 5 rounds to the even 2.
    void percentagesRoundHalfToEvenAndStayInRange()
    {
        present(kViewWidth + 7, kViewHeight + 5);
        form->SetHScrollbarByPercent(form->HScroll1, 50); // 3.5
        QCOMPARE(form->HScroll1->value(), 4);
        form->SetVScrollbarByPercent(form->VScroll1, 50); // 2.5
        QCOMPARE(form->VScroll1->value(), 2);
        // A negative percent leaves the bar at 4, while 180 % stops at the maximum of 5. The final
        // offsets follow the bars: (-4, -5).
        form->SetHScrollbarByPercent(form->HScroll1, -1);
        QCOMPARE(form->HScroll1->value(), 4);
        form->SetVScrollbarByPercent(form->VScroll1, 180);
        QCOMPARE(form->VScroll1->value(), 5);
        QCOMPARE(form->Picture1->pos(), QPoint(-4, -5));
    }

    // No file name is queued, so the fake save dialog comes back cancelled. The title and filter
    // it was opened with are still recorded.
    void saveCancelledWritesNothing()
    {
        workbook(someBytes(100));
        form->PushButton6_Click();
        QCOMPARE(t->fileDialogs.titles, QStringList{QStringLiteral("Save File")});
        QCOMPARE(t->fileDialogs.filters, QStringList{QStringLiteral("Excel Files (*.xls)")});
        QVERIFY(t->messages.shown.isEmpty()); // nothing was saved: no "Done."
    }

    // The 200000 random bytes must arrive unchanged. A chosen name without an extension is saved
    // with ".xls" appended, and the name as typed is never created.
    void saveCopiesByteForByteUnderTheNameGiven()
    {
        const QByteArray bytes = someBytes(200000);
        const QString source = workbook(bytes);
        const QString target = t->environment.tempFolder() + QStringLiteral("/week 49");
        t->fileDialogs.setNextFileName(target);
        form->PushButton6_Click();
        QCOMPARE(readFile(target + QStringLiteral(".xls")), bytes); // the extension is added
        // The run's own workbook stays where it was, because saving copies it and does not move
        // it.
        QVERIFY(!QFile::exists(target));
        QVERIFY(QFile::exists(source));
        QCOMPARE(t->messages.texts(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(t->messages.shown.first().icon, platform::MessageIcon::None);
    }

    // An existing target is asked about before anything is written. No leaves the old bytes as
    // they were; Yes replaces them with the workbook's bytes and then says "Done.".
    void overwriteIsAskedFirst()
    {
        const QByteArray bytes = someBytes(5000);
        workbook(bytes);
        const QString target = t->environment.tempFolder() + QStringLiteral("/old.xls");
        writeFile(target, "the user's old week");

        t->fileDialogs.setNextFileName(target);
        // The queued answer is consumed by the overwrite question, which is the first message this
        // save shows.
        t->messages.setNextAnswer(MessageAnswer::No);
        form->PushButton6_Click();
        QCOMPARE(readFile(target), QByteArray("the user's old week"));
        const QString question = QStringLiteral("Are you sure you wish to overwrite ") + target + QStringLiteral(" ?");
        QCOMPARE(t->messages.texts(), QStringList{question});
        const platform::MessageRequest asked = t->messages.shown.first();
        QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
        QCOMPARE(asked.icon, platform::MessageIcon::None);
        QCOMPARE(asked.title, platform::kAppTitle);

        // Clearing the recorded messages lets the second save's "Done." be checked on its own.
        t->messages.clear();
        t->fileDialogs.setNextFileName(target);
        t->messages.setNextAnswer(MessageAnswer::Yes);
        form->PushButton6_Click();
        QCOMPARE(readFile(target), bytes);
        QCOMPARE(t->messages.texts().last(), QStringLiteral("Done."));
    }

    // The run's workbook path names a file that was never written. The copy fails after Yes, and
    // the existing target keeps its bytes.
    void aFailedCopyIsReportedAndLosesNothing()
    {
        form->mExcelFile = t->environment.tempFolder() + QStringLiteral("/Velmar99999999.xls");
        const QString target = t->environment.tempFolder() + QStringLiteral("/old.xls");
        writeFile(target, "keep me");
        t->fileDialogs.setNextFileName(target);
        t->messages.setNextAnswer(MessageAnswer::Yes);
        form->PushButton6_Click();
        QCOMPARE(readFile(target), QByteArray("keep me"));
        const auto reports = t->messages.errorReports();
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.first().text.contains(QStringLiteral("Form3.PushButton6_Click at line 102")));
        QVERIFY(!t->messages.texts().contains(QStringLiteral("Done.")));

        // A target in a folder that does not exist: reported, nothing else happens.
        t->messages.clear();
        // The workbook now exists, but the target's folder does not. Only the one error report is
        // shown.
        workbook("x");
        t->fileDialogs.setNextFileName(t->environment.tempFolder() + QStringLiteral("/no/such/folder.xls"));
        form->PushButton6_Click();
        QCOMPARE(t->messages.errorReports().size(), 1);
    }

    // A target that must not be replaced is refused with a clear report before
    // the overwrite question, and left exactly as it was.
    void refusedTargetsAreLeftAlone_data()
    {
        // Each kind of target is made at the same path before the save. The reason column is the
        // text its report must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("write-protected file") << "protected" << "is write-protected";
        QTest::newRow("pipe") << "pipe" << "is not a regular file";
        QTest::newRow("folder") << "folder" << "is not a regular file";
        QTest::newRow("device node (root)") << "device" << "is not a regular file";
    }

    void refusedTargetsAreLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        workbook(someBytes(3000));
        const QString target = t->environment.tempFolder() + QStringLiteral("/target.xls");
        const QByteArray name = QFile::encodeName(target);
        // The write-protected file is made read-only for its owner, the pipe is made with mkfifo,
        // and the folder with mkdir. A character device node needs root, so that row is skipped
        // otherwise.
        if (kind == QLatin1String("protected")) {
            writeFile(target, "the user's old week");
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(target));
        } else {
            if (::geteuid() != 0)
                QSKIP("making a device node needs root");
            QCOMPARE(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        }
        // lstat does not follow links, so the mode and the inode describe the target itself. If
        // both are the same afterwards, the target was neither replaced nor changed in type.
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);

        t->fileDialogs.setNextFileName(target);
        form->PushButton6_Click();
        const auto reports = t->messages.errorReports();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().text.contains(reason) && reports.first().text.contains(QStringLiteral("at line 101")),
                 qPrintable(reports.first().text));
        // The one message is the refusal report, so the overwrite question was never asked.
        QCOMPARE(t->messages.shown.size(), 1); // no overwrite question, no "Done."
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        if (kind == QLatin1String("protected"))
            QCOMPARE(readFile(target), QByteArray("the user's old week"));
        // The temp folder holds just the workbook and the target, so the refused save left no
        // partial copy behind.
        QCOMPARE(QDir(t->environment.tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 2);
    }

    // Back deletes the run's workbook, calls the main-window callback and hides the preview.
    void backDeletesTheWorkbookAndShowsTheMainWindow()
    {
        present(100, 100);
        const QString path = workbook("book");
        form->PushButton8->click();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(mainWindowShown, 1);
        QVERIFY(form->isHidden());
        // A second time the file is gone already: nothing is reported.
        form->show();
        // Pressed again with the workbook already gone, it still calls the callback and reports
        // nothing.
        form->PushButton8_Click();
        QCOMPARE(mainWindowShown, 2);
        QVERIFY(t->messages.shown.isEmpty());
    }

    // Closing ends the program; a workbook never saved is asked about first.
    void closingDeletesTheWorkbookAndEndsTheProgram_data()
    {
        // Each row gives whether the workbook was saved first, the answers queued for the closing
        // question, and whether the window closes.
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("closed");
        QTest::newRow("saved") << true << QStringList{} << true;
        QTest::newRow("unsaved, Yes") << false << QStringList{"Yes"} << true;
        QTest::newRow("unsaved, No") << false << QStringList{"No"} << false;
    }

    // A close that is refused returns false, keeps the workbook and emits no programEnded. Closing
    // never calls the main-window callback, unlike back.
    void closingDeletesTheWorkbookAndEndsTheProgram()
    {
        QFETCH(bool, saved);
        QFETCH(QStringList, answers);
        QFETCH(bool, closed);
        present(100, 100);
        const QString path = workbook("book");
        if (saved) {
            // A successful save before closing is what makes the close go ahead without a
            // question.
            t->fileDialogs.setNextFileName(t->environment.tempFolder() + QStringLiteral("/kept.xls"));
            form->PushButton6_Click();
        }
        // Clears the save's "Done.", so the count below holds only the closing question.
        t->messages.clear();
        for (const QString &answer : answers)
            t->messages.setNextAnswer(answer == "Yes" ? MessageAnswer::Yes : MessageAnswer::No);
        QSignalSpy ended(form.get(), &preview::Form3::programEnded);
        QCOMPARE(form->close(), closed);
        QCOMPARE(t->messages.shown.size(), answers.size());
        QCOMPARE(ended.count(), closed ? 1 : 0);
        QCOMPARE(QFile::exists(path), !closed);
        QCOMPARE(mainWindowShown, 0);
    }

    // Separators have empty text, which is why two empty captions split the menu into its three
    // groups.
    void pictureMenuAndCtrlP()
    {
        QStringList captions;
        for (const QAction *action : form->PictureMenu->actions())
            captions << action->text();
        QCOMPARE(captions, (QStringList{"Print...", "Export PDF...", "", "Print, One Page per Day...",
                                        "Export PDF, One Page per Day...", "", "Copy Picture"}));
        for (QWidget *picture : {static_cast<QWidget *>(form->Picture1), static_cast<QWidget *>(form->Picture2)}) {
            // A context-menu event on either the zoomed picture or the viewport behind it opens
            // the same menu.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), picture->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(picture, &event);
            QVERIFY(form->PictureMenu->isVisible());
            form->PictureMenu->hide();
        }

        // Ctrl+P opens the print dialog; cancelled, it prints nothing and says nothing.
        scheduleWorkbook();
        // Ctrl+P needs the window active, so the test waits for activation. No output file is
        // queued, so the fake print dialog is cancelled after being offered once.
        present(100, 100);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(t->printDialogs.offered.size(), 1);
        QVERIFY(t->messages.shown.isEmpty());
    }

    // Each row chooses print or export, whether a destination is chosen or the dialog is
    // cancelled, and whether each day goes on its own page.
    void printAndExportTheRunsWorkbook_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("perDay");
        QTest::newRow("print") << true << true << false;
        QTest::newRow("print cancelled") << true << false << false;
        QTest::newRow("export") << false << true << false;
        QTest::newRow("export cancelled") << false << false << false;
        QTest::newRow("print, a page per day") << true << true << true;
        QTest::newRow("export, a page per day") << false << true << true;
    }

    // The run's workbook on one A4 landscape page as text, whatever the zoom: the
    // printer is offered the sheet's own page and prints to a PDF file here.
    void printAndExportTheRunsWorkbook()
    {
        QFETCH(bool, print);
        QFETCH(bool, chosen);
        QFETCH(bool, perDay);
        scheduleWorkbook();
        present(100, 100);
        // The zoom is changed first, so any difference in the output would show that it depends on
        // the zoom.
        form->PushButton1_Click();
        // The week text ends up in the PDF's title and in the suggested file name. The name has
        // its slashes turned into dashes, while the title keeps them.
        form->weekText = QStringLiteral("12/7/2026");
        const QString target = t->environment.tempFolder() + QStringLiteral("/week.pdf");
        if (chosen && print)
            t->printDialogs.setNextOutputFile(target);
        // The export dialog is given the name without ".pdf", so the export must append the
        // extension to reach the expected target.
        if (chosen && !print)
            t->fileDialogs.setNextFileName(target.chopped(4)); // ".pdf" is added
        (print ? (perDay ? form->mnuPrintPerDay : form->mnuPrint) : (perDay ? form->mnuExportPdfPerDay : form->mnuExportPdf))
            ->trigger();

        // A file is written only when a destination was chosen, and only export says "Done.".
        // Either way the run's workbook stays in place.
        QCOMPARE(QFile::exists(target), chosen);
        QCOMPARE(t->messages.texts(), chosen && !print ? QStringList{"Done."} : QStringList{});
        QVERIFY(QFile::exists(form->mExcelFile));
        if (print) {
            QCOMPARE(t->printDialogs.offered.size(), 1);
            const QPageLayout offered = t->printDialogs.offered.first();
            QCOMPARE(offered.pageSize().id(), QPageSize::A4);
            QCOMPARE(offered.orientation(), QPageLayout::Landscape);
            // A4 landscape with margins of 50.4 points left and right and 36 points top and
            // bottom, which is 0.7 and 0.5 of an inch.
            QCOMPARE(offered.margins(QPageLayout::Point), QMarginsF(50.4, 36, 50.4, 36));
            // A file printed to is named as the save dialogs name theirs, in the last folder.
            QCOMPARE(t->printDialogs.suggestions, QStringList{QDir::home().filePath("Shift Schedule 12-7-2026.pdf")});
        } else {
            QCOMPARE(t->fileDialogs.titles, QStringList{"Export PDF"});
            QCOMPARE(t->fileDialogs.filters, QStringList{"PDF Files (*.pdf)"});
            QCOMPARE(t->fileDialogs.suggestions, QStringList{QDir::home().filePath("Shift Schedule 12-7-2026.pdf")});
        }
        if (!chosen)
            return;
        // The next dialog starts where this one ended.
        QCOMPARE(t->settings.values.value("Last Folder"), t->environment.tempFolder());
        const testsupport::PdfFile pdf = testsupport::readPdf(target);
        QCOMPARE(pdf.title, QStringLiteral("Shift Schedule 12/7/2026"));
        // One page as the workbook's setup asks, or a day to a page, each under the title block.
        QCOMPARE(pdf.pages, perDay ? 7 : 1);
        // The title block with the department repeats on every page, so "Kitchen" appears exactly
        // once per page: 7 per day, 1 otherwise.
        QCOMPARE(pdf.text.count(QStringLiteral("Kitchen")), pdf.pages);
        QCOMPARE(pdf.pageSize, QSizeF(842, 595));
        QVERIFY(pdf.allWordsOnPage());
        for (const char *text : {"Shift Schedule", "Kitchen", "Alice", "Bob", "Cook", "Waiter", "Monday", "Sunday"})
            QVERIFY2(pdf.text.contains(QLatin1String(text)), text);
    }

    // Without a workbook, both print and export fail before any dialog opens, and nothing is
    // written to the queued target.
    void printAndExportFailuresAreReported()
    {
        // No workbook: a clear report, and no dialog for a page that cannot print.
        form->mExcelFile = t->environment.tempFolder() + QStringLiteral("/Velmar99999999.xls");
        const QString target = t->environment.tempFolder() + QStringLiteral("/week.pdf");
        t->printDialogs.setNextOutputFile(target);
        form->mnuPrint_Click();
        t->fileDialogs.setNextFileName(target);
        form->mnuExportPdf_Click();
        QVERIFY(t->printDialogs.offered.isEmpty());
        QVERIFY(!QFile::exists(target));
        auto reports = t->messages.errorReports();
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports[0].text.contains(QStringLiteral("Velmar99999999.xls")));
        QVERIFY(reports[0].text.contains(QStringLiteral("Form3.mnuPrint_Click at line 100")));
        QVERIFY(reports[1].text.contains(QStringLiteral("Form3.mnuExportPdf_Click at line 102")));
        // Exactly the two error reports were shown, with no dialog and no "Done." between them.
        QCOMPARE(t->messages.shown.size(), 2);

        // An existing file is asked about and kept on No; a folder that does not
        // exist is a message naming it, no error report.
        t->messages.clear();
        // A real workbook again, so the export gets as far as the overwrite question and then
        // stops on No.
        scheduleWorkbook();
        writeFile(target, "the user's old page");
        t->fileDialogs.setNextFileName(target);
        t->messages.setNextAnswer(MessageAnswer::No);
        form->mnuExportPdf_Click();
        QCOMPARE(readFile(target), QByteArray("the user's old page"));
        QCOMPARE(t->messages.texts(),
                 QStringList{QStringLiteral("Are you sure you wish to overwrite ") + target + QStringLiteral(" ?")});
        // A missing folder gets a plain message naming that folder, not an error report.
        const QString nowhere = t->environment.tempFolder() + QStringLiteral("/no/week.pdf");
        t->fileDialogs.setNextFileName(nowhere);
        t->messages.clear();
        form->mnuExportPdf_Click();
        QVERIFY(t->messages.errorReports().isEmpty());
        QCOMPARE(t->messages.texts(), QStringList{QStringLiteral("The folder %1 does not exist: choose another.")
                                                      .arg(t->environment.tempFolder() + QStringLiteral("/no"))});
    }

    // Copying puts the full unzoomed image on the clipboard, trim included. It works even before
    // the setup and after zooming.
    void copyPictureCopiesTheUnzoomedPicture()
    {
        const QImage picture = pictureOfSource(300, 200);
        form->setPicture(picture);
        // The window has not been shown yet, so the setup is still pending when the copy runs.
        form->mnuCopyPicture->trigger(); // before the setup too
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);
        QGuiApplication::clipboard()->clear();
        present(300, 200);
        form->PushButton1_Click();
        form->mnuCopyPicture->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);
        QVERIFY(t->messages.shown.isEmpty());

        // With an empty picture the copy shows an error report whose text begins by saying there
        // is no picture.
        form->setPicture(QImage());
        form->mnuCopyPicture_Click();
        QCOMPARE(t->messages.errorReports().size(), 1);
        QVERIFY(t->messages.texts().first().startsWith(QStringLiteral("There is no picture of the sheet to copy.")));
    }

    // Entering a button sets the pointer value to 99, which shows the custom bitmap cursor on the
    // buttons only. The picture, the viewport and the bars keep the arrow.
    void pointerFeedbackOverButtonsAndBackground()
    {
        QPixmap hand(16, 16);
        hand.fill(Qt::black);
        form->mousePointer().setMouseIcon(QCursor(hand));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(form->PushButton6, &enter);
        QCOMPARE(form->mousePointer().value(), 99);
        // The hand shows over the buttons only: once the pointer leaves a button for the
        // picture or a scroll bar (no rule resets the value there) those show the arrow.
        const QList<QWidget *> others{form->Picture1, form->Picture2, form->HScroll1, form->VScroll1};
        QCOMPARE(form->PushButton6->cursor().shape(), Qt::BitmapCursor);
        for (QWidget *control : others)
            QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);
        // Value 11 puts the wait cursor on every control, the buttons included.
        form->mousePointer().setValue(11);
        for (QWidget *control : others + QList<QWidget *>{form->PushButton6})
            QCOMPARE(control->cursor().shape(), Qt::WaitCursor);
        form->mousePointer().setValue(99);
        // A move over the window's own background sets the value back to 0.
        sendMouse(form.get(), QEvent::MouseMove, QPointF(650, 5), Qt::NoButton);
        QCOMPARE(form->mousePointer().value(), 0);
        form->mousePointer().setValue(11);
        // While the value is 11, entering a button leaves it at 11, so the wait cursor is not
        // replaced by the hand.
        QCoreApplication::sendEvent(form->PushButton1, &enter);
        QCOMPARE(form->mousePointer().value(), 11);
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test, with init and
// cleanup around each one.
QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
