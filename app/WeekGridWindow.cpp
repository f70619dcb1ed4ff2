/*
 * Builds a top-level window that holds the grid view, a zoom slider from week to day, Refresh,
 * Print and Export buttons and a status bar, with the view taking the extra space. The slider and
 * the view keep each other's zoom in step, and the view's status messages go to the status bar.
 * Every change of the session clears the status line and retitles the window. The window's size is
 * stored in the settings on each visible resize and read back when the window is built. Printing
 * and exporting each draw a copy of the view's painter with the session's title added.
 */
#include "app/WeekGridWindow.h"

#include "app/SessionActions.h"
#include "app/WeekGridMenuBar.h"
#include "session/WorkSession.h"
#include "drawing/WeekGridFile.h"
#include "drawing/WeekGridPainter.h"
#include "app/WeekGridView.h"
#include "platform/ErrorTrap.h"
#include "platform/SaveTarget.h"

#include <QResizeEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QVBoxLayout>

namespace app {

WeekGridWindow::WeekGridWindow(session::WorkSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window), m_session(session)
{
    setObjectName(QStringLiteral("frmWeekGrid"));
    m_view = new WeekGridView(session, this);
    m_zoom = new QSlider(Qt::Horizontal, this);
    m_zoom->setRange(0, 100);
    m_zoom->setToolTip(QStringLiteral("From the whole week (left) to one day (right); Ctrl+wheel zooms too."));
    auto *refresh = new QPushButton(QStringLiteral("Refresh"), this);
    auto *print = new QPushButton(QStringLiteral("Print..."), this);
    auto *exportButton = new QPushButton(QStringLiteral("Export..."), this);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(true);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Week"), this));
    top->addWidget(m_zoom, 1);
    top->addWidget(new QLabel(QStringLiteral("Day"), this));
    top->addSpacing(20);
    top->addWidget(refresh);
    top->addWidget(print);
    top->addWidget(exportButton);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(weekGridMenuBar(m_session, *this));
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);

    // Each side sets the other, and this does not loop: QSlider emits valueChanged only when its
    // value really changes.
    connect(m_zoom, &QSlider::valueChanged, m_view, &WeekGridView::setZoom);
    connect(m_view, &WeekGridView::zoomChanged, m_zoom, &QSlider::setValue);
    connect(m_view, &WeekGridView::statusMessage, m_status, [this](const QString &text) { m_status->showMessage(text); });
    connect(refresh, &QPushButton::clicked, m_view, &WeekGridView::reload);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, m_view, &WeekGridView::reload);
    connect(print, &QPushButton::clicked, this, &WeekGridWindow::print);
    connect(exportButton, &QPushButton::clicked, this, &WeekGridWindow::exportGrid);
    // A change made anywhere: the status line's last word is outdated, the title
    // may be too. The view reads the week again itself.
    connect(&session, &session::WorkSession::changed, this, [this] {
        m_status->clearMessage();
        showTitle();
    });
    addUndoKeys(session, this);

    // The stored text is "WIDTHxHEIGHT": "900x500" gives 900 by 500; "150x500", "abc" or a
    // non-number (toInt gives 0) falls back to 1100 by 640.
    const QStringList size = session.services().settings.value(kKeyWeekGridSize, QString()).split(QLatin1Char('x'));
    resize(size.size() == 2 && size[0].toInt() > 200 && size[1].toInt() > 150 ? QSize(size[0].toInt(), size[1].toInt())
                                                                              : QSize(1100, 640));
    m_view->setFocus();
}

WeekGridWindow *WeekGridWindow::showFor(session::WorkSession &session, QWidget *parent)
{
    // findChild also searches grandchildren, so any grid window already under parent is reused
    // rather than a second one made.
    auto *window = parent->findChild<WeekGridWindow *>();
    if (!window) {
        window = new WeekGridWindow(session, parent);
        // Closing deletes the window, so the next call builds a fresh one and restores the stored
        // size.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showTitle();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void WeekGridWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Kept at once: the program may end with this window still open.
    if (isVisible())
        m_session.services().settings.setValue(kKeyWeekGridSize, QStringLiteral("%1x%2").arg(width()).arg(height()));
}

QString WeekGridWindow::title() const
{
    return WeekGridPainter::titleOf(m_session.weekText(), m_session.department());
}

QString WeekGridWindow::fileTitle() const
{
    const QString text = title();
    // An empty session title leaves just "Week Grid", with no dangling dash.
    return text.isEmpty() ? QStringLiteral("Week Grid") : QStringLiteral("Week Grid — ") + text;
}

void WeekGridWindow::showTitle()
{
    setWindowTitle(fileTitle());
}

void WeekGridWindow::print()
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeekGrid.print"));
    trap(100, [&] {
        QPrinter printer;
        printer.setPageLayout(gridPageLayout());
        printer.setDocName(QStringLiteral("Week Grid"));
        // A false answer from the printer dialog ends here and nothing is printed.
        if (!m_session.services().printDialogs.choosePrinter(
                this, printer, platform::suggestedFile(m_session.services(), fileTitle(), QStringLiteral(".pdf"))))
            return;
        // Taken by value, so setting the print title leaves the on-screen painter untouched.
        WeekGridPainter grid = m_view->grid();
        grid.setTitle(title());
        paintGridPages(grid, printer);
    });
}

void WeekGridWindow::exportGrid()
{
    const QString path = m_session.services().fileDialogs.saveFileName(
        this, QStringLiteral("Export"), QStringLiteral("PNG picture (*.png);;PDF document (*.pdf)"),
        platform::suggestedFile(m_session.services(), fileTitle(), QStringLiteral(".png")));
    // An empty path from the dialog ends here without saving.
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is compared in lower case, so "Plan.PDF" is kept as it is; "Plan" or "Plan.jpg"
    // gets ".png" added, as in "Plan.jpg.png".
    const QString target = suffix == QLatin1String("png") || suffix == QLatin1String("pdf") ? path : path + QStringLiteral(".png");
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeekGrid.exportGrid"));
    trap(100, [&] {
        WeekGridPainter grid = m_view->grid();
        grid.setTitle(title());
        saveGrid(grid, target);
        // If saveGrid throws, the lambda stops before this line, so "Saved" appears only after a
        // save that returned.
        m_status->showMessage(QStringLiteral("Saved %1.").arg(QDir::toNativeSeparators(target)));
    });
}

} // namespace app
