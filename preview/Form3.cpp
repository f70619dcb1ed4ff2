/*
 * Shows a picture of the schedule sheet in a viewport (Picture2) and scrolls it by moving the
 * child Picture1 to negative coordinates, driven by the scroll bars, mouse drags and the wheel.
 * Zooming resizes Picture1, and PictureBox then either scales the pixmap or repaints the sheet
 * itself through a content painter built from the workbook in mExcelFile. Setup waits for the
 * window: setPicture and Form_Load set m_setupPending, and activate (on show or window activation)
 * loads the sheet, resets the zoom to 1 and fits the bars. ApplyZoom must run before
 * SetupScrollbars, because the bars are sized from Picture1's zoomed size. The buttons and context
 * menu save, print, export or copy the workbook, and closing deletes it and emits programEnded.
 */
#include "preview/Form3.h"

#include "platform/ErrorTrap.h"
#include "platform/SaveTarget.h"
#include "platform/TargetFile.h"
#include "platform/WindowUtilities.h"
#include "platform/spreadsheet/SheetPrinter.h"
#include "report/Excel1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace preview {

namespace {

// Geometry in pixels (the window's twips divided by 15).
constexpr int kClientWidth = 656;
constexpr int kClientHeight = 626;

// Multiples of 0.25 are exact in float, so repeated steps land exactly on 1.0 and on both bounds,
// and the range checks in SetZoom compare without drift.
constexpr float kZoomStep = 0.25f;
constexpr float kMinZoom = 0.25f;
constexpr float kMaxZoom = 2.75f;

// Overflows up to this many pixels scroll pixel by pixel, larger ones ten at a time.
constexpr int kFineOverflow = 100;
constexpr int kCoarseStep = 10;

const QString kSaveTitle = QStringLiteral("Save File");
const QString kSaveFilter = QStringLiteral("Excel Files (*.xls)");
const QString kExportTitle = QStringLiteral("Export PDF");
const QString kExportFilter = QStringLiteral("PDF Files (*.pdf)");
const QString kDocumentTitle = QStringLiteral("Shift Schedule");

// A wheel notch scrolls about this many pixels.
constexpr int kWheelPixels = 60;
constexpr int kWheelNotch = 120; // angle delta of one notch

const QString kUnsavedQuestion =
    QStringLiteral("The schedule workbook has not been saved. Close and end the program without saving it?");

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which by default gives 2.5 -> 2 and 3.5 -> 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

QString zoomCaption(float factor)
{
    // lround rounds halves away from zero; for example 1.25 gives "Zoom: 125 %".
    return QStringLiteral("Zoom: %1 %").arg(std::lround(factor * 100));
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills every exposed rectangle with white itself, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setShownPart(const QRect &part)
{
    m_part = part;
    update();
}

void PictureBox::setContentPainter(ContentPainter painter)
{
    m_contentPainter = std::move(painter);
    update();
}

// Three cases: with no picture only white is painted, with no shown part or a zero size the pixmap
// is drawn unscaled at the origin, otherwise the exposed area is mapped back into the shown part.
void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (m_picture.isNull())
        return;
    if (m_part.isEmpty() || width() <= 0 || height() <= 0) {
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    // The exposed part of the box and the part of the picture it shows.
    const QRectF exposed = QRectF(event->rect()).intersected(QRectF(rect()));
    // Source pixels per box pixel; a 600-pixel-wide part in a 900-pixel-wide box (zoom 1.5) gives
    // sx = 0.667.
    const double sx = double(m_part.width()) / width(), sy = double(m_part.height()) / height();
    // With sx = 0.667 and the part at x = 0, an exposed strip starting at x = 90 reads the picture
    // from x = 60.
    const QRectF source(m_part.x() + exposed.x() * sx, m_part.y() + exposed.y() * sy, exposed.width() * sx,
                        exposed.height() * sy);
    // The sheet is repainted only when the box is scaled; at 1:1 the pixmap already matches pixel
    // for pixel.
    if (m_contentPainter && m_part.size() != size()) {
        painter.setClipRect(exposed);
        // Scaling and then translating lets the painter draw in the part's own coordinates while
        // the clip stays in box coordinates.
        painter.scale(1 / sx, 1 / sy);
        painter.translate(-m_part.topLeft());
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Rows passed are floor(top) to ceil(bottom)+1, so rows only partly exposed at either edge
        // are still drawn.
        m_contentPainter(painter, int(std::floor(source.top())), int(std::ceil(source.bottom())) + 1);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(exposed, m_picture, source);
}

Form3::Form3(platform::Services &services, std::function<void()> showMainWindow, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_services(services), m_showMainWindow(std::move(showMainWindow))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Preview"));
    // The designed size is where it starts and the least it takes; a larger
    // window (maximised) gives the picture the room.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    setFont(platform::windowFont());
    m_mousePointer = new platform::MousePointer(*this);

    Picture2 = new PictureBox(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(8, 8, 622, 495);
    // As a child of Picture2, Picture1 is clipped by it; a negative position shows a later part of
    // the picture.
    Picture1 = new PictureBox(Picture2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, 156, 229);
    // The filter receives Picture1's mouse, wheel and context-menu events; see eventFilter.
    Picture1->installEventFilter(this);

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(630, 8, 17, 495);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(8, 503, 622, 17);
    for (QScrollBar *bar : {HScroll1, VScroll1}) {
        // Ranges stay empty until SetupScrollbars knows the picture's size.
        bar->setRange(0, 0);
        // The picture follows the value, not the thumb while it is dragged.
        bar->setTracking(false);
    }
    // The bar value counts steps, not pixels; with a step of 10, value 7 puts Picture1 at x = -70.
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int value) { Picture1->move(-(m_hScrollStep * value), Picture1->y()); });
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this](int value) { Picture1->move(Picture1->x(), -(m_vScrollStep * value)); });

    Frame1 = new QGroupBox(QStringLiteral("Zoom:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(8, 524, 640, 57);

    const auto makeButton = [this](QWidget *parent, const char *name, const QString &caption, QRect geometry) {
        auto *button = new QPushButton(caption, parent);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(geometry);
        button->setFont(platform::pushButtonFont());
        return button;
    };
    PushButton1 = makeButton(Frame1, "PushButton1", QStringLiteral("Zoom In"), QRect(16, 20, 296, 27));
    PushButton1->setToolTip(QStringLiteral("Zoom In (Ctrl+wheel up)"));
    PushButton2 = makeButton(Frame1, "PushButton2", QStringLiteral("Zoom Out"), QRect(320, 20, 304, 27));
    PushButton2->setToolTip(QStringLiteral("Zoom Out (Ctrl+wheel down; Ctrl+0 for 100 %)"));
    PushButton8 = makeButton(this, "PushButton8", QStringLiteral("< Back"), QRect(8, 590, 312, 27));
    PushButton6 = makeButton(this, "PushButton6", QStringLiteral("Save Results To Excel File"), QRect(328, 590, 320, 27));
    m_mousePointer->watchButtons({PushButton1, PushButton2, PushButton8, PushButton6});
    m_mousePointer->watchBackground({this, Frame1});
    connect(PushButton1, &QPushButton::clicked, this, &Form3::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form3::PushButton2_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form3::PushButton6_Click);
    connect(PushButton8, &QPushButton::clicked, this, &Form3::PushButton8_Click);

    PictureMenu = new QMenu(this);
    PictureMenu->setObjectName(QStringLiteral("PictureMenu"));
    mnuPrint = PictureMenu->addAction(QStringLiteral("Print..."), this, [this] { mnuPrint_Click(); });
    mnuPrint->setShortcut(QKeySequence::Print);
    addAction(mnuPrint); // the shortcut works while the menu is closed
    mnuExportPdf = PictureMenu->addAction(QStringLiteral("Export PDF..."), this, [this] { mnuExportPdf_Click(); });
    // A large week reads better a day to a page; the workbook keeps its own one-page setup.
    PictureMenu->addSeparator();
    mnuPrintPerDay = PictureMenu->addAction(QStringLiteral("Print, One Page per Day..."), this,
                                            [this] { mnuPrint_Click(true); });
    mnuExportPdfPerDay = PictureMenu->addAction(QStringLiteral("Export PDF, One Page per Day..."), this,
                                                [this] { mnuExportPdf_Click(true); });
    PictureMenu->addSeparator();
    mnuCopyPicture = PictureMenu->addAction(QStringLiteral("Copy Picture"), this, &Form3::mnuCopyPicture_Click);
    // Picture2 is also filtered, so the menu and the wheel work over the blank area around a small
    // picture.
    Picture2->installEventFilter(this);
    // The action lives on the window, not in the menu, so Ctrl+0 works without opening it.
    mnuActualSize = new QAction(QStringLiteral("Actual Size"), this);
    mnuActualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(mnuActualSize, &QAction::triggered, this, &Form3::mnuActualSize_Click);
    addAction(mnuActualSize);

    // Hidden box that keeps the unzoomed picture; its size is the source of every zoomed size.
    Zoom_Ori = new PictureBox(this);
    Zoom_Ori->setObjectName(QStringLiteral("Zoom_Ori"));
    Zoom_Ori->setGeometry(688, 32, 49, 25);
    Zoom_Ori->hide();

    // Called last, after every widget exists, since it centres the form and sets the hand cursor
    // for the buttons.
    Form_Load();
}

Form3::~Form3() = default;

void Form3::Form_Load()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.Form_Load"));
    // Each step is trapped under its own number.
    trap(100, [&] { m_setupPending = true; });
    trap(101, [&] { platform::UseSystemBackColors(this); });
    trap(102, [&] { setWindowIcon(QApplication::windowIcon()); });
    trap(103, [&] { platform::CenterForm(this); });
    trap(104, [&] { m_mousePointer->setMouseIcon(platform::loadHandCursor(m_services.environment.programFolder())); });
}

void Form3::setPicture(QImage picture)
{
    // The workbook behind a new picture is a new one, so the close warning applies again.
    m_saved = false; // a new run's workbook
    Picture1->setPicture(QPixmap::fromImage(std::move(picture)));
    // Layout waits for activate, which runs when the window is shown or activated.
    m_setupPending = true;
}

void Form3::activate()
{
    // showEvent and WindowActivate both call this, so only the first call after a new picture does
    // the work.
    if (!m_setupPending)
        return;
    loadSheet();
    const QPixmap picture = Picture1->picture();
    Picture1->resize(picture.size());
    // Zoom_Ori must take the picture's size before takeSourceSize reads it.
    Zoom_Ori->resize(Picture1->size());
    Zoom_Ori->setPicture(picture);
    m_zoomFactor = 1.0f;
    takeSourceSize();
    // The shown part is the trimmed source, so PictureBox scales from it and not from the full
    // pixmap.
    Picture1->setShownPart(QRect(0, 0, m_sourceWidth, m_sourceHeight));
    ApplyZoom();
    SetupScrollbars();
    // Cleared last so resizeEvent does not re-zoom a half-built layout.
    m_setupPending = false;
}

// The unzoomed size, trimmed by two pixels in each direction as the picture box
// borders always did; a picture too small for the trim counts as empty.
void Form3::takeSourceSize()
{
    // A 158x231 picture gives a 156x229 source.
    m_sourceWidth = std::max(0, Zoom_Ori->width() - 2);
    m_sourceHeight = std::max(0, Zoom_Ori->height() - 2);
    m_zoomedWidth = m_sourceWidth;
    m_zoomedHeight = m_sourceHeight;
}

void Form3::ApplyZoom()
{
    // Truncates toward zero: 0.75 x 229 = 171.75 gives 171 pixels.
    m_zoomedWidth = static_cast<int>(m_zoomFactor * static_cast<float>(m_sourceWidth));
    m_zoomedHeight = static_cast<int>(m_zoomFactor * static_cast<float>(m_sourceHeight));
    Frame1->setTitle(zoomCaption(m_zoomFactor));
    Picture1->resize(m_zoomedWidth, m_zoomedHeight);
    Picture1->update();
    m_mousePointer->setValue(platform::vbDefault);
    // Resetting the values moves Picture1 back through the valueChanged handlers, but only when a
    // value actually changes.
    HScroll1->setValue(0);
    VScroll1->setValue(0);
    // Provisional; SetupScrollbars sets the enabled state again from the new size.
    HScroll1->setEnabled(m_zoomedWidth > Picture2->width());
    VScroll1->setEnabled(m_zoomedHeight > Picture2->height());
}

void Form3::ZoomStep(int direction)
{
    // 0 zooms in; any other value zooms out.
    SetZoom(direction == 0 ? m_zoomFactor + kZoomStep : m_zoomFactor - kZoomStep);
}

void Form3::SetZoom(float factor)
{
    // A step past the range is dropped, not clamped: at 2.75, Zoom In leaves the factor unchanged.
    if (factor < kMinZoom || factor > kMaxZoom)
        return;
    m_zoomFactor = factor;
    // The bars are fitted to every newly painted size, so they always cover the whole picture.
    ApplyZoom();
    SetupScrollbars();
}

// Keeps the sheet point under the cursor in place. Example: factor 1, Picture1 at y = -100, cursor
// at y = 50 gives source y 150; at 1.5 that point lies at 225, so the offset is 175, which with a
// step of 10 is bar value 17.5 -> 18.
void Form3::zoomAt(float factor, QPointF position)
{
    // A zero factor would make the division below fail.
    if (factor < kMinZoom || factor > kMaxZoom || m_zoomFactor <= 0)
        return;
    // position is in Picture2 coordinates; subtracting Picture1's position gives the point in the
    // zoomed picture, and dividing by the old factor gives it unzoomed.
    const QPointF onSource = (position - QPointF(Picture1->pos())) / m_zoomFactor;
    SetZoom(factor);
    scrollTo(HScroll1, m_hScrollStep, onSource.x() * factor - position.x());
    scrollTo(VScroll1, m_vScrollStep, onSource.y() * factor - position.y());
}

void Form3::scrollTo(QScrollBar *bar, int step, double offset)
{
    // A step of 0 means the bar has no range; the result is clamped, so an offset above the
    // picture becomes 0.
    if (step > 0)
        bar->setValue(std::clamp(roundHalfEven(offset / step), 0, bar->maximum()));
}

void Form3::Picture_Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPointF position)
{
    // Some systems turn Shift+wheel into a sideways turn themselves.
    const int delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    // Integer division ignores turns of less than one notch, so a touchpad delta of 40 does
    // nothing.
    const int notches = delta / kWheelNotch;
    if (notches == 0)
        return;
    if (modifiers & Qt::ControlModifier) {
        // Clamped here, unlike the buttons, so a large turn stops at the limit rather than being
        // dropped.
        zoomAt(std::clamp(m_zoomFactor + kZoomStep * float(notches), kMinZoom, kMaxZoom), position);
        return;
    }
    // Shift, or a purely sideways delta, scrolls horizontally.
    const bool sideways = (modifiers & Qt::ShiftModifier) || angleDelta.y() == 0;
    QScrollBar *bar = sideways ? HScroll1 : VScroll1;
    const int step = sideways ? m_hScrollStep : m_vScrollStep;
    if (step > 0)
        bar->setValue(bar->value() - notches * std::max(1, kWheelPixels / step));
}

void Form3::mnuActualSize_Click()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.mnuActualSize_Click"));
    trap(100, [&] { SetZoom(1.0f); });
}

QString Form3::documentTitle() const
{
    const QString week = weekText.trimmed();
    // Trimmed so a blank week text does not leave a trailing space in the title and file name.
    return week.isEmpty() ? kDocumentTitle : kDocumentTitle + QStringLiteral(" ") + week;
}

QString Form3::suggestedPath(const QString &extension) const
{
    return platform::suggestedFile(m_services, documentTitle(), extension);
}

void Form3::SetupScrollbars()
{
    // Moved by hand, because setValue(0) emits nothing when the value is already 0.
    Picture1->move(0, 0);
    // Overflows up to 100 pixels scroll by 1 pixel with a range equal to the overflow; larger ones
    // scroll by 10, with the overflow divided by 10 and rounded, so 255 gives range 26.
    const auto fit = [](QScrollBar *bar, qint16 &step, int picture, int viewport) {
        const int overflow = picture - viewport;
        if (overflow <= 0) {
            bar->setEnabled(false);
            step = 0;
            bar->setRange(0, 0);
            return;
        }
        bar->setEnabled(true);
        step = overflow <= kFineOverflow ? 1 : kCoarseStep;
        bar->setRange(0, step == 1 ? overflow : roundHalfEven(overflow / double(kCoarseStep)));
        bar->setValue(0);
    };
    fit(HScroll1, m_hScrollStep, Picture1->width(), Picture2->width());
    fit(VScroll1, m_vScrollStep, Picture1->height(), Picture2->height());
}

void Form3::SetHScrollbarByPercent(QScrollBar *HScrollbar, int percent)
{
    if (percent < 0)
        return;
    // With a maximum of 26, 50 % gives value 13; the min keeps percentages above 100 at the end.
    HScrollbar->setValue(std::min(HScrollbar->maximum(), roundHalfEven(percent / 100.0 * HScrollbar->maximum())));
}

void Form3::SetVScrollbarByPercent(QScrollBar *VScrollbar, int percent)
{
    if (percent < 0)
        return;
    VScrollbar->setValue(std::min(VScrollbar->maximum(), roundHalfEven(percent / 100.0 * VScrollbar->maximum())));
}

void Form3::Picture1_MouseDown(double x, double y)
{
    // Kept in Picture1's own coordinates, which move with the picture as it is dragged.
    m_dragStartX = static_cast<float>(x);
    m_dragStartY = static_cast<float>(y);
}

void Form3::Picture1_MouseMove(Qt::MouseButtons buttons, double x, double y)
{
    // Any held button drags.
    if (buttons == Qt::NoButton)
        return;
    const auto limit = [](double position, int viewport, int picture) {
        if (position > 0)
            return 0.0;
        // Keeps the left edge between viewport - picture and 0: a 900-pixel picture in a 622-pixel
        // viewport may sit from -278 to 0.
        return std::max(position, double(viewport - picture));
    };
    // Adding the pointer's travel since the press to the current position keeps the grabbed point
    // under the pointer.
    const double newLeft = limit(Picture1->x() - m_dragStartX + x, Picture2->width(), Picture1->width());
    const double newTop = limit(Picture1->y() - m_dragStartY + y, Picture2->height(), Picture1->height());
    Picture1->move(static_cast<int>(std::nearbyint(newLeft)), static_cast<int>(std::nearbyint(newTop)));
}

// Brings the bars in line with a drag by percentage. Example: x = -139 with a 278-pixel difference
// is 50 %; the bar's maximum of 28 gives 14, and the handler moves Picture1 to -140.
void Form3::Picture1_MouseUp()
{
    const int widthDifference = Picture1->width() - Picture2->width();
    const int heightDifference = Picture1->height() - Picture2->height();
    // A zero difference is skipped, since it would divide by zero.
    if (widthDifference != 0)
        SetHScrollbarByPercent(HScroll1, roundHalfEven(std::abs(Picture1->x()) / double(widthDifference) * 100));
    if (heightDifference != 0)
        SetVScrollbarByPercent(VScroll1, roundHalfEven(std::abs(Picture1->y()) / double(heightDifference) * 100));
}

void Form3::PushButton1_Click()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.PushButton1_Click"));
    trap(100, [&] { ZoomStep(0); });
}

void Form3::PushButton2_Click()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.PushButton2_Click"));
    trap(100, [&] { ZoomStep(1); });
}

void Form3::PushButton6_Click()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.PushButton6_Click"));
    QString path;
    bool replace = false;
    // An empty path means the dialog was cancelled.
    trap(100, [&] { path = m_services.fileDialogs.saveFileName(this, kSaveTitle, kSaveFilter, suggestedPath(".xls")); });
    if (path.isEmpty())
        return; // cancelled: nothing was saved
    // The extension is added when the user typed none or another one.
    if (!path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        path += QStringLiteral(".xls");
    trap(104, [&] { platform::rememberFolder(m_services, path); });
    trap(101, [&] { replace = platform::mayOverwrite(m_services, path); });
    if (!replace)
        return;
    // A failed copy does not clear an earlier successful save.
    m_saved = trap(102, [&] { copyWorkbookTo(path); }) || m_saved;
    if (m_saved)
        trap(103, [&] { m_services.messages.inform(QStringLiteral("Done.")); });
}

// The printer starts on the page the sheet's own page setup describes; the
// dialog may change it, and the sheet is then fitted to the page chosen.
void Form3::mnuPrint_Click(bool perDay)
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.mnuPrint_Click"));
    trap(100, [&] {
        WithWorkbookInNewExcel(mExcelFile, [&](excel::Workbook &workbook) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(documentTitle());
            printer.setPageLayout(excel::pageLayout(ActiveSheetPageSetup(workbook)));
            // A false answer means the dialog was cancelled.
            if (!m_services.printDialogs.choosePrinter(this, printer, suggestedPath(".pdf")))
                return;
            // Only when printing to a file is there a folder to remember.
            if (!printer.outputFileName().isEmpty())
                platform::rememberFolder(m_services, printer.outputFileName());
            PrintActiveSheet(workbook, printer, perDay);
        });
    });
}

void Form3::mnuExportPdf_Click(bool perDay)
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.mnuExportPdf_Click"));
    QString path;
    bool replace = false;
    trap(100, [&] { path = m_services.fileDialogs.saveFileName(this, kExportTitle, kExportFilter, suggestedPath(".pdf")); });
    if (path.isEmpty())
        return; // cancelled
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // A mistyped folder is the user's slip, not a fault of the program.
    if (const QFileInfo folder(QFileInfo(path).absolutePath()); !folder.isDir()) {
        m_services.messages.show({QStringLiteral("The folder %1 does not exist: choose another.")
                                      .arg(QDir::toNativeSeparators(folder.filePath())),
                                  kExportTitle, platform::MessageIcon::Warning});
        return;
    }
    trap(104, [&] { platform::rememberFolder(m_services, path); });
    trap(101, [&] { replace = platform::mayOverwrite(m_services, path); });
    if (!replace)
        return;
    // Holds whether trap step 102 completed; only then is "Done." shown.
    const bool written = trap(102, [&] {
        WithWorkbookInNewExcel(mExcelFile,
                               [&](excel::Workbook &workbook) { SaveActiveSheetPdf(workbook, path, documentTitle(), perDay); });
    });
    if (written)
        trap(103, [&] { m_services.messages.inform(QStringLiteral("Done.")); });
}

void Form3::mnuCopyPicture_Click()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.mnuCopyPicture_Click"));
    trap(100, [&] {
        // Zoom_Ori holds the picture unzoomed once the window is set up; before that, Picture1 does.
        const QPixmap &picture = m_setupPending ? Picture1->picture() : Zoom_Ori->picture();
        if (picture.isNull())
            throw platform::Error(QStringLiteral("There is no picture of the sheet to copy."));
        QGuiApplication::clipboard()->setPixmap(picture);
    });
}

// Copies the workbook byte for byte into a temporary file beside the target and
// only then puts it in the target's place, so a failed copy leaves any file
// already there untouched.
void Form3::copyWorkbookTo(const QString &path) const
{
    QFile source(mExcelFile);
    if (!source.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("The workbook \"%1\" cannot be read: %2").arg(mExcelFile, source.errorString()));
    platform::TargetFile target(path, platform::TargetFile::Replace);
    while (!source.atEnd()) {
        // Read in 64 KiB chunks, so a large workbook is never held whole in memory.
        const QByteArray chunk = source.read(1 << 16);
        // An empty chunk without an error is not a failure; the loop ends through atEnd.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw platform::Error(QStringLiteral("The workbook \"%1\" cannot be read: %2").arg(mExcelFile, source.errorString()));
        // A short write leaves its error on the device, and the commit raises it.
        target.device().write(chunk);
    }
    // Any error thrown here or above reaches the trap in PushButton6_Click as step 102.
    target.commit();
}

// The window is hidden, not closed, so closeEvent and its unsaved question do not run on this
// path.
void Form3::PushButton8_Click()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.PushButton8_Click"));
    trap(100, [&] { deleteWorkbook(); });
    trap(101, [&] { m_showMainWindow(); });
    trap(102, [&] { hide(); });
}

void Form3::loadSheet()
{
    // The painter is dropped first so no paint can reach a renderer that is being reset.
    Picture1->setContentPainter({});
    // The renderer is reset before the model because it was built from a reference into that
    // model.
    m_renderer.reset();
    m_sheetModel.reset();
    // Without a workbook, Picture1 falls back to scaling its pixmap.
    if (mExcelFile.isEmpty() || !platform::FileExists(mExcelFile))
        return;
    try {
        WithWorkbookInNewExcel(mExcelFile, [&](excel::Workbook &workbook) {
            m_sheetModel = std::make_unique<xls::Workbook>(workbook.model());
            // The used range limits what the content painter draws.
            m_usedRange = workbook.ActiveSheet().UsedRange().address();
        });
    } catch (...) {
        m_sheetModel.reset(); // not a workbook of ours: the picture stands in, as it always could
        return;
    }
    m_renderer = std::make_unique<excel::SheetRenderer>(*m_sheetModel, m_sheetModel->sheets.at(m_sheetModel->activeSheet));
    Picture1->setContentPainter(
        [this](QPainter &painter, int top, int bottom) { m_renderer->paint(painter, m_usedRange, top, bottom); });
}

void Form3::deleteWorkbook()
{
    if (platform::FileExists(mExcelFile))
        platform::DeleteFileQuietly(mExcelFile);
}

// Activation also runs activate, so a picture set while the window is visible is laid out when it
// regains focus.
bool Form3::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QWidget::event(event);
}

bool Form3::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Picture1 || watched == Picture2) && event->type() == QEvent::ContextMenu) {
        PictureMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if ((watched == Picture1 || watched == Picture2) && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Wheel positions are mapped to Picture2 coordinates, as zoomAt expects viewport
        // positions.
        const QPointF position = static_cast<QWidget *>(watched)->mapTo(Picture2, wheel->position());
        platform::ErrorTrap trap(m_services.messages, QStringLiteral("Form3.Picture1_Wheel"));
        trap(100, [&] { Picture_Wheel(wheel->angleDelta(), wheel->modifiers(), position); });
        return true;
    }
    // Dragging applies to Picture1 only; these events are consumed.
    if (watched == Picture1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Picture1_MouseDown(mouse->position().x(), mouse->position().y());
            return true;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Picture1_MouseMove(mouse->buttons(), mouse->position().x(), mouse->position().y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            Picture1_MouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form3::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activate();
}

void Form3::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The designed layout, with the picture taking what the window grows by.
    const int w = width(), h = height();
    Picture2->setGeometry(8, 8, w - 34, h - 131);
    VScroll1->setGeometry(w - 26, 8, 17, h - 131);
    HScroll1->setGeometry(8, h - 123, w - 34, 17);
    Frame1->setGeometry(8, h - 102, w - 16, 57);
    PushButton8->move(8, h - 36);
    PushButton6->move(w - 328, h - 36);
    // ApplyZoom puts the bars back at 0, so each resize after setup returns to the top-left
    // corner.
    if (!m_setupPending) {
        ApplyZoom();
        SetupScrollbars();
    }
}

void Form3::closeEvent(QCloseEvent *event)
{
    // A week built but never saved would be lost with the program.
    if (!m_saved && platform::FileExists(mExcelFile)) {
        platform::MessageRequest question{kUnsavedQuestion};
        question.icon = platform::MessageIcon::Question;
        question.buttons = platform::MessageButtons::YesNo;
        // No is the default, so pressing Enter keeps the window open.
        question.defaultAnswer = platform::MessageAnswer::No;
        if (m_services.messages.show(question) != platform::MessageAnswer::Yes) {
            event->ignore();
            return;
        }
    }
    // The working workbook is deleted even after a save, since saving wrote a copy to another
    // path.
    deleteWorkbook();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    event->accept();
    // Emitted only after the close is accepted.
    emit programEnded();
}

} // namespace preview
