// The shared window and file utilities: file tests and quiet deletion, centring,
// the button-face background and the hand cursor read from a .CUR file.

#include "platform/WindowUtilities.h"
#include "tests/support/CursorFiles.h"
#include "tests/support/FailureOf.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace testsupport;

namespace {

// True only when the file opened and every byte was written; an empty array writes zero bytes and
// still counts as success.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestWindowUtilities : public QObject {
    Q_OBJECT

private slots:
    void fileExistsSeesOnlyFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmar12345678.xls"));
        // An empty path and a missing file both answer false.
        QVERIFY(!platform::FileExists(QString()));
        QVERIFY(!platform::FileExists(file));
        QVERIFY(writeFile(file, QByteArray()));
        QVERIFY(platform::FileExists(file));
        // A folder that exists still is not a file.
        QVERIFY(!platform::FileExists(dir.path()));
    }

    void deleteFileQuietlyIgnoresWhatIsNotThere()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("temp.bmp"));
        QVERIFY(writeFile(file, "x"));
        // The file is made read-only first, so the deletion must also work on such a file.
        QFile::setPermissions(file, QFile::ReadOwner);
        platform::DeleteFileQuietly(file);
        QVERIFY(!QFile::exists(file));
        // Deleting again, and deleting an empty path, must pass without any error.
        platform::DeleteFileQuietly(file);
        platform::DeleteFileQuietly(QString());
        // A folder is not a file: it stays.
        platform::DeleteFileQuietly(dir.path());
        QVERIFY(QDir(dir.path()).exists());
    }

    // The whole window, frame included, lands mid-screen, even when it is centred
    // before it is shown (as every window's load step does).
    void centerFormCentresTheFramedWindow_data()
    {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QTest::addColumn<QSize>("client");
        QTest::newRow("small") << QSize(201, 101);
        // A window larger than the screen gets negative margins. The same test still requires them
        // to be equal, so the window is not pushed against an edge.
        QTest::newRow("larger than the screen") << screen + QSize(400, 200);
    }

    void centerFormCentresTheFramedWindow()
    {
        QFETCH(QSize, client);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget window;
        window.resize(client);
        platform::CenterForm(&window);
        window.show();
        // The frame is measured only after show(), so the check covers the whole framed window.
        const QRect outer = window.frameGeometry();
        QVERIFY(outer.width() > client.width() && outer.height() > client.height()); // a frame is there
        // Passes when the left margin equals the right one to within a pixel. For example, on a
        // 1920-pixel screen with a 221-pixel frame, left 849 gives 2 * 849 + 221 - 1920 = -1.
        QVERIFY2(qAbs(2 * (outer.left() - screen.left()) + outer.width() - screen.width()) <= 1,
                 qPrintable(QStringLiteral("left %1").arg(outer.left())));
        QVERIFY2(qAbs(2 * (outer.top() - screen.top()) + outer.height() - screen.height()) <= 1,
                 qPrintable(QStringLiteral("top %1").arg(outer.top())));
    }

    // A window opened beside another: to its right, else to its left, else as far
    // right as the screen allows.
    void placeBesideKeepsTheAnchorInView_data()
    {
        QTest::addColumn<int>("anchorLeft"); // as a share of the screen's width, percent
        QTest::addColumn<QString>("side");
        // With the anchor at 0 percent, 60 percent of the width is free on its right.
        QTest::newRow("room on the right") << 0 << "right";
        // At 55 percent the anchor ends at 95 percent, leaving 5 percent on its right and 55
        // percent on its left.
        QTest::newRow("room on the left only") << 55 << "left";
        // At 30 percent each side has 30 percent, less than the window's roughly 40, so the window
        // goes flush against the right edge.
        QTest::newRow("no room") << 30 << "screen edge";
    }

    void placeBesideKeepsTheAnchorInView()
    {
        QFETCH(int, anchorLeft);
        QFETCH(QString, side);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget anchor, window;
        // The anchor is 40 percent of the available width wide, starts at the row's share from the
        // left and sits 20 pixels below the area's top.
        anchor.setGeometry(area.left() + area.width() * anchorLeft / 100, area.top() + 20, area.width() * 4 / 10, 100);
        // The window's client area is 20 pixels narrower than the anchor, before its frame is
        // added.
        window.resize(area.width() * 4 / 10 - 20, 80);
        platform::PlaceBeside(&window, &anchor);
        const QRect placed = window.frameGeometry(), beside = anchor.frameGeometry();
        // Whichever side is chosen, the window stays inside the available area and shares the
        // anchor's top.
        QVERIFY(area.contains(placed));
        QCOMPARE(placed.top(), beside.top());
        if (side == QLatin1String("right"))
            QVERIFY(placed.left() > beside.right());
        else if (side == QLatin1String("left"))
            QVERIFY(placed.right() < beside.left());
        else
            QCOMPARE(placed.right(), area.right());
    }

    void systemBackColorsReachOnlyThePlainControls()
    {
        QPalette system = QGuiApplication::palette();
        const QColor face(0xd4, 0xd0, 0xc8);
        system.setColor(QPalette::Button, face);
        // The button-face colour is set for the whole application, so it stands apart from the
        // white window background set next.
        QApplication::setPalette(system);

        QWidget window;
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        window.setPalette(white);
        auto *frame = new QGroupBox(QStringLiteral("Zoom:"), &window);
        auto *label = new QLabel(QStringLiteral("Name"), frame);
        auto *option = new QRadioButton(&window);
        auto *check = new QCheckBox(&window);
        auto *text = new QLineEdit(&window);
        // A window owned by this one (a splash, a dialog) keeps its own look.
        auto *owned = new QWidget(&window, Qt::Tool);
        owned->setPalette(white);
        auto *ownedCheck = new QCheckBox(owned);
        // Applied once to the top window; the checks below show which descendants it reached.
        platform::UseSystemBackColors(&window);

        // The window, the group box, the label inside it and the radio and check buttons all take
        // the face colour as background and fill it.
        for (QWidget *widget : QList<QWidget *>{&window, frame, label, option, check}) {
            QCOMPARE(widget->palette().color(QPalette::Window), face);
            QVERIFY(widget->autoFillBackground());
        }
        // The line edit is left alone and gets no palette of its own.
        QVERIFY(!text->autoFillBackground());
        QVERIFY(!text->testAttribute(Qt::WA_SetPalette));
        // The check box inside the Tool window keeps white, so the change stops at owned windows.
        QVERIFY(!ownedCheck->autoFillBackground());
        QCOMPARE(ownedCheck->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void monochromeCursorKeepsColoursMaskAndHotSpot()
    {
        const auto cursor = platform::decodeCursorFile(monochromeCursor(QPoint(5, 7)));
        QVERIFY(cursor.has_value());
        QCOMPARE(cursor->image.size(), QSize(32, 32));
        QCOMPARE(cursor->hotSpot, QPoint(5, 7));
        // At row 10, column 2 is black and column 30 is white; at row 0 both columns are fully
        // transparent.
        QCOMPARE(cursor->image.pixel(2, 10), qRgba(0, 0, 0, 255));
        QCOMPARE(cursor->image.pixel(30, 10), qRgba(255, 255, 255, 255));
        QCOMPARE(qAlpha(cursor->image.pixel(2, 0)), 0);
        QCOMPARE(qAlpha(cursor->image.pixel(30, 0)), 0);
    }

    void trueColourCursorKeepsItsAlpha()
    {
        const int side = 16;
        QByteArray dib = dibHeader(side, side, 32, 0);
        // Bottom-up rows of blue-green-red-alpha; the top row (stored last) is red and half transparent.
        for (int y = side - 1; y >= 0; --y) {
            for (int x = 0; x < side; ++x)
                put32(dib, y == 0 ? 0x80ff0000 : 0xff0000ff);
        }
        // The mask is all clear, so each pixel keeps the alpha stored with it.
        dib += maskRows(side, side, [](int, int) { return false; });
        const auto cursor = platform::decodeCursorFile(cursorFile(side, side, QPoint(1, 2), dib));
        QVERIFY(cursor.has_value());
        // The top row comes back red with alpha 0x80, and every other row comes back opaque blue.
        QCOMPARE(cursor->image.pixel(3, 0), qRgba(255, 0, 0, 0x80));
        QCOMPARE(cursor->image.pixel(3, 9), qRgba(0, 0, 255, 255));
    }

    void pngPayloadIsReadAsIs()
    {
        QImage hand(24, 24, QImage::Format_ARGB32);
        hand.fill(qRgba(10, 20, 30, 255));
        hand.setPixel(0, 0, qRgba(0, 0, 0, 0));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(hand.save(&buffer, "PNG"));
        // The PNG payload is read as it is stored; the hot spot comes from the cursor file's
        // directory entry.
        const auto cursor = platform::decodeCursorFile(cursorFile(24, 24, QPoint(12, 3), png));
        QVERIFY(cursor.has_value());
        QCOMPARE(cursor->hotSpot, QPoint(12, 3));
        QCOMPARE(cursor->image.pixel(5, 5), qRgba(10, 20, 30, 255));
        // The transparent corner pixel survives the decoding.
        QCOMPARE(qAlpha(cursor->image.pixel(0, 0)), 0);
    }

    void damagedCursorsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Each damaged case starts from a valid monochrome file, so only the named part is broken.
        const QByteArray good = monochromeCursor(QPoint(0, 0));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << good.left(6);
        QTest::newRow("truncated payload") << good.left(good.size() - 10);
        QTest::newRow("bitmap file") << QByteArray("BM") + good.mid(2);
        QByteArray badOffset = good;
        // The directory entry follows the six-byte header, and its bytes 12 to 15 hold the payload
        // offset; an offset far past the end must be refused.
        qToLittleEndian<quint32>(0x7fffffff, badOffset.data() + 6 + 12);
        QTest::newRow("payload beyond the end") << badOffset;
        QByteArray badDepth = good;
        // The payload starts at byte 22, after the header and one 16-byte entry. Offset 14 of its
        // bitmap header is the bit count, and 3 is not accepted.
        qToLittleEndian<quint16>(3, badDepth.data() + 22 + 14);
        QTest::newRow("odd bit count") << badDepth;
        QByteArray hugeWidth = good;
        // Offset 4 of the bitmap header is the width, and a width of 1 << 20 must be refused.
        qToLittleEndian<qint32>(1 << 20, hugeWidth.data() + 22 + 4);
        QTest::newRow("huge width") << hugeWidth;
        // A PNG signature followed by junk must not be read as a picture.
        QTest::newRow("garbage png") << cursorFile(16, 16, QPoint(), QByteArray("\x89PNG\r\n\x1a\nnot really", 18));
    }

    void damagedCursorsAreRefused()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!platform::decodeCursorFile(data).has_value());
    }

    void handCursorComesFromTheProgramFolder()
    {
        QTemporaryDir folder;
        // With no cursor file in the folder, the result is empty rather than an error.
        QVERIFY(!platform::loadHandCursor(folder.path()).has_value());

        const QString file = folder.filePath(platform::kHandCursorFile);
        QVERIFY(writeFile(file, "not a cursor"));
        // A file that exists but is not a cursor raises Invalid picture.
        QCOMPARE(testsupport::failureOf([&] { platform::loadHandCursor(folder.path()); }),
                 QStringLiteral("Invalid picture"));

        QVERIFY(writeFile(file, monochromeCursor(QPoint(9, 4))));
        const auto cursor = platform::loadHandCursor(folder.path());
        QVERIFY(cursor.has_value());
        QCOMPARE(cursor->hotSpot(), QPoint(9, 4));
        // The loaded cursor keeps the file's hot spot and its 32 by 32 size.
        QCOMPARE(cursor->pixmap().size(), QSize(32, 32));
    }
};

QTEST_MAIN(TestWindowUtilities)
#include "tst_windowutilities.moc"
