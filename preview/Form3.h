#pragma once
// The preview window: shows the picture of the run's schedule sheet, zooms and
// scrolls it, saves the run's temporary workbook where the user chooses, and
// goes back to the main window or ends the program. A context menu on the
// picture prints the run's workbook (also Ctrl+P), exports it as a PDF and
// copies the picture to the clipboard.

#include "platform/MousePointer.h"
#include "platform/Services.h"
#include "platform/spreadsheet/SheetRenderer.h"
#include "platform/xls/Model.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QScrollBar;

namespace preview {

// "Zoom: 125 %": the zoom frame's caption with the zoom it shows.
QString zoomCaption(float factor);

// A borderless picture box: paints its picture at the top left over white, or,
// given a part of it to show, that part stretched over the whole box. Only the
// exposed region is scaled as it is painted, so no zoom keeps a zoomed copy.
// Given a painter of what the picture shows, a stretched part is drawn anew at
// the box's scale instead, so it stays sharp at every zoom.
class PictureBox final : public QWidget {
    Q_OBJECT
public:
    // Paints the picture's region rows [top, bottom) in picture coordinates.
    using ContentPainter = std::function<void(QPainter &, int top, int bottom)>;

    explicit PictureBox(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }
    // An empty rectangle paints the picture unscaled.
    void setShownPart(const QRect &part);
    // An empty function leaves the picture to be stretched.
    void setContentPainter(ContentPainter painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QRect m_part;
    ContentPainter m_contentPainter;
};

class Form3 final : public QWidget {
    Q_OBJECT
public:
    // showMainWindow brings the main window back ("< Back").
    Form3(platform::Services &services, std::function<void()> showMainWindow, QWidget *parent = nullptr);
    ~Form3() override;

    // Path of the run's temporary workbook, written by the template run.
    QString mExcelFile;
    // The run's week text: it names the print job, the PDF and the files suggested.
    QString weekText;

    // The picture hand-over: the next activation prepares it. A null image leaves
    // the viewport empty. A picture handed over as the only reference to its
    // pixels becomes the window's own without a copy.
    void setPicture(QImage picture);

    // The activation step; runs the setup once per handed-over picture. Showing the
    // window calls it, so the setup does not depend on the window system's focus.
    void activate();

    void SetHScrollbarByPercent(QScrollBar *HScrollbar, int percent);
    void SetVScrollbarByPercent(QScrollBar *VScrollbar, int percent);

    // The button clicks, each under its own error report.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton6_Click();
    void PushButton8_Click();

    // The picture's context menu: print through the print dialog, export the
    // PDF (either on the workbook's one page or a page per day with the title
    // block), copy the unzoomed picture. Each under its own error report.
    void mnuPrint_Click(bool perDay = false);
    void mnuExportPdf_Click(bool perDay = false);
    void mnuCopyPicture_Click();

    // The wheel over the picture: scrolls, sideways with Shift; with Ctrl it
    // zooms by the buttons' steps, keeping the point under the pointer in place
    // (position within Picture2).
    void Picture_Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPointF position);
    // Ctrl+0: back to zoom 1.
    void mnuActualSize_Click();

    // "Shift Schedule" with the week text: the print job's and the PDF's title.
    QString documentTitle() const;

    // Dragging the picture; positions are within Picture1.
    void Picture1_MouseDown(double x, double y);
    void Picture1_MouseMove(Qt::MouseButtons buttons, double x, double y);
    void Picture1_MouseUp();

    // 0 default, 99 the hand cursor, 11 hourglass.
    platform::MousePointer &mousePointer() { return *m_mousePointer; }

    float zoomFactor() const { return m_zoomFactor; }
    int sourceWidth() const { return m_sourceWidth; }
    int sourceHeight() const { return m_sourceHeight; }
    int zoomedWidth() const { return m_zoomedWidth; }
    int zoomedHeight() const { return m_zoomedHeight; }
    int hScrollStep() const { return m_hScrollStep; }
    int vScrollStep() const { return m_vScrollStep; }
    bool setupPending() const { return m_setupPending; }

    PictureBox *Picture2 = nullptr;
    PictureBox *Picture1 = nullptr;
    PictureBox *Zoom_Ori = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton8 = nullptr;
    QPushButton *PushButton6 = nullptr;
    QMenu *PictureMenu = nullptr;
    QAction *mnuPrint = nullptr; // also Ctrl+P anywhere in the window
    QAction *mnuExportPdf = nullptr;
    QAction *mnuPrintPerDay = nullptr;
    QAction *mnuExportPdfPerDay = nullptr;
    QAction *mnuCopyPicture = nullptr;
    QAction *mnuActualSize = nullptr; // Ctrl+0, not in the menu

signals:
    // The close box was used: the program is to end now.
    void programEnded();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void SetupScrollbars();
    void ZoomStep(int direction);
    void SetZoom(float factor);
    // factor, with the picture's point under position (within Picture2) kept there.
    void zoomAt(float factor, QPointF position);
    void ApplyZoom();
    // The bar's value that shows the picture from offset pixels on.
    static void scrollTo(QScrollBar *bar, int step, double offset);
    // The last folder used and a file name from the week text, with extension.
    QString suggestedPath(const QString &extension) const;
    void takeSourceSize();
    void deleteWorkbook();
    // The run's workbook, read to draw the sheet at the zoom; when it cannot be
    // read, the picture is stretched as before.
    void loadSheet();
    void copyWorkbookTo(const QString &path) const;

    platform::Services &m_services;
    std::function<void()> m_showMainWindow;
    platform::MousePointer *m_mousePointer = nullptr;

    float m_zoomFactor = 1.0f;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_zoomedWidth = 0;
    int m_zoomedHeight = 0;
    qint16 m_hScrollStep = 0;
    qint16 m_vScrollStep = 0;
    float m_dragStartX = 0.0f;
    float m_dragStartY = 0.0f;
    bool m_setupPending = true;
    bool m_saved = false; // the run's workbook was saved under a name of the user's
    std::unique_ptr<xls::Workbook> m_sheetModel;
    std::unique_ptr<excel::SheetRenderer> m_renderer;
    xls::CellRange m_usedRange{};
};

} // namespace preview
