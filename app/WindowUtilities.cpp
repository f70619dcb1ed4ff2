/*
 * Provides the main window's start-up helpers and the program icon: twips-to-pixel conversion for
 * layout geometry, ApplySkin, the chance-based opening of the home page, the run-mode check, and a
 * QIconEngine that draws the icon at any size. ApplySkin reads the whole skin file before touching
 * the form, so an unreadable file throws with the form unchanged.
 */
#include "app/WindowUtilities.h"

#include "platform/ErrorTrap.h"
#include "platform/WindowUtilities.h"

#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace app {

// Rounds to the nearest pixel: 1440 twips give 96 pixels, and 100 twips give 6.67, shown as 7.
int twips(double value) { return static_cast<int>(std::lround(value / kTwipsPerPixel)); }

// Each of the four values is rounded on its own, so the right edge comes from rounded left plus
// rounded width.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

void ApplySkin(QWidget &form1, const QString &programFolder)
{
    const QString path = programFolder + QLatin1Char('/') + kSkinFile;
    // With no skin file the form keeps its look and no error is raised.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Cannot read the skin file ") + path + QStringLiteral(": ")
                              + file.errorString());
    const QString styleSheet = QString::fromUtf8(file.readAll());

    // The skin's list of controls also takes in the picture boxes.
    platform::UseSystemBackColors(&form1);
    // Picture boxes are found among the form's controls and painted with the button face, like the
    // frames.
    for (QWidget *control : platform::controlsOf(&form1)) {
        if (qobject_cast<PictureBox *>(control))
            platform::paintButtonFace(control);
    }
    // The style sheet is set after the colours, as the last step.
    form1.setStyleSheet(styleSheet);
}

void MaybeOpenHomePage(platform::Services &services)
{
    // A fraction of 0.065 gives int(6.5) + 1 = 7, which opens the home page; 0.07 gives 8, which
    // does nothing.
    const int number = static_cast<int>(services.random.nextFraction() * 100) + 1;
    if (number == 7)
        services.environment.openUrl(kHomePage);
}

bool RunModeCheck()
{
    return qEnvironmentVariable(kRunModeVariable).compare(QLatin1String("dev"), Qt::CaseInsensitive) == 0;
}

namespace {

class CalendarIconEngine final : public QIconEngine {
public:
    // The engine holds no state, so a clone is simply a new engine.
    QIconEngine *clone() const override { return new CalendarIconEngine; }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Drawn in a square from the smaller side, anchored at the top-left of the rect, so the
        // icon is not stretched.
        const qreal s = qMin(rect.width(), rect.height());
        const QRectF page(rect.x() + s * 0.06, rect.y() + s * 0.10, s * 0.88, s * 0.84);
        const bool disabled = mode == QIcon::Disabled;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The outline is at least 1 pixel wide, growing with size: 2 pixels at 64.
        painter->setPen(QPen(QColor(60, 60, 60), qMax<qreal>(1.0, s / 32)));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(page, s * 0.08, s * 0.08);
        // The page's heading strip.
        QPainterPath heading;
        heading.addRoundedRect(QRectF(page.x(), page.y(), page.width(), page.height() * 0.26), s * 0.08,
                               s * 0.08);
        painter->fillPath(heading, disabled ? QColor(150, 150, 150) : QColor(31, 97, 141));
        // Three rows of shift bars.
        const QColor bar = disabled ? QColor(190, 190, 190) : QColor(243, 156, 18);
        // Row 0 starts 12% in and 38% down; each later row moves 14% right and 18% down, and every
        // bar is half the page wide.
        for (int row = 0; row < 3; ++row) {
            const qreal y = page.y() + page.height() * (0.38 + row * 0.18);
            const qreal x = page.x() + page.width() * (0.12 + 0.14 * row);
            painter->fillRect(QRectF(x, y, page.width() * 0.5, page.height() * 0.1), bar);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Filled transparent first, so only the drawn page shows in the pixmap.
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return picture;
    }
};

} // namespace

QIcon applicationIcon() { return QIcon(new CalendarIconEngine); }

} // namespace app
