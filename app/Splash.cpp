/*
 * Builds the splash window and shows it once at startup. The constructor lays out a picture label,
 * a check box on a white strip and four one-pixel frame lines from twip positions. SplashShow()
 * reads the "ShowAgain" setting, loads the first file of the Splash folder and resizes the window
 * to fit it. It then moves the check box and frame lines to the new edges, shows the window and
 * pauses while events keep flowing. Ticking the box writes the setting that makes the next
 * SplashShow() return at once.
 */
#include "app/Splash.h"

#include "app/WindowUtilities.h"
#include "platform/ErrorTrap.h"
#include "platform/WindowUtilities.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QThread>

namespace app {

namespace {

// A line control: a one-pixel strip between two points given in twips. Lines
// longer than the window are clipped by it.
void placeLine(QWidget *line, int x1, int y1, int x2, int y2)
{
    // The left and top edges come from the smaller of the two coordinates, so the points may be
    // given in either order.
    const int left = twips(qMin(x1, x2));
    const int top = twips(qMin(y1, y2));
    // A zero length still gives one pixel, which is what makes a horizontal or vertical line
    // visible.
    line->setGeometry(left, top, qMax(1, twips(qAbs(x2 - x1))), qMax(1, twips(qAbs(y2 - y1))));
}

} // namespace

Splash::Splash(platform::Services &services, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_services(services)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    resize(twips(4560), twips(3030));

    m_image1 = new QLabel(this);
    m_image1->setGeometry(twipsRect(120, 240, 1215, 855));
    m_image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_check1 = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    m_check1->setFont(platform::windowFont());
    m_check1->setGeometry(twipsRect(120, 1200, 4215, 375));
    // A button fills with the button face by default; this box lies on the white strip.
    m_check1->setBackgroundRole(QPalette::Window);
    m_check1->setAutoFillBackground(true);
    m_check1->setPalette(white);
    connect(m_check1, &QCheckBox::clicked, this, &Splash::Check1_Click);

    // These positions are placeholders; SplashShow() moves every line to the frame's edges.
    const int rows[4] = {1800, 2040, 2280, 2520};
    for (int i = 0; i < 4; ++i) {
        m_lines[i] = new QWidget(this);
        QPalette ink = m_lines[i]->palette();
        // The strip is filled with the text colour so it draws as an ink line.
        ink.setColor(QPalette::Window, ink.color(QPalette::WindowText));
        m_lines[i]->setPalette(ink);
        m_lines[i]->setAutoFillBackground(true);
        placeLine(m_lines[i], 240, rows[i], 3480, rows[i]);
    }
}

QString Splash::firstSplashPicture() const
{
    const QDir folder(m_services.environment.programFolder() + QStringLiteral("/Splash"));
    // Sorted by name, so the alphabetically first file is shown.
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : folder.filePath(names.first());
}

void Splash::SplashShow()
{
    bool isNumber = false;
    // A missing setting reads as "0", which means the splash is shown.
    const double showAgain = m_services.settings.value(kShowAgainKey, QStringLiteral("0")).trimmed().toDouble(&isNumber);
    if (!isNumber)
        throw platform::Error(QStringLiteral("Type mismatch"));
    // Any nonzero number, such as the "1" written by Check1_Click(), skips the splash.
    if (showAgain != 0)
        return;

    const QString path = firstSplashPicture();
    if (!platform::FileExists(path))
        return;
    setWindowTitle(QStringLiteral("Brenmoor Software"));

    QPixmap picture;
    if (!picture.load(path))
        throw platform::Error(QStringLiteral("Invalid picture"));
    m_imagePath = path;
    m_image1->setPixmap(picture);
    // The strip below the picture shows the white background and holds the check box.
    const int width = picture.width() * kTwipsPerPixel;
    // 300 twips are added below the picture for the strip that holds the check box.
    const int height = picture.height() * kTwipsPerPixel + 300;
    m_image1->setGeometry(0, 0, twips(width), twips(height));
    setFixedSize(twips(width), twips(height));
    // Sits 375 twips (its height) plus 20 above the bottom edge.
    m_check1->move(twips(120), twips(height - 375 - 20));

    placeLine(m_lines[0], 0, 0, 0, 10000);
    placeLine(m_lines[1], 0, 0, 10000, 0);
    // Lengths of 10000 twips run past the window and are clipped, so the frame reaches every
    // corner whatever the picture's size.
    placeLine(m_lines[2], width - 10, 0, width - 10, 10000);
    placeLine(m_lines[3], 0, height - 10, 10000, height - 10);
    for (QWidget *line : m_lines)
        line->raise();

    show();
    platform::CenterForm(this);
    // Pauses 0.4 s when RunModeCheck() is true and 4 s otherwise.
    PauseSeconds(RunModeCheck() ? 0.4 : 4);
    hide();
}

void Splash::PauseSeconds(double seconds)
{
    const qint64 start = m_services.clock.elapsedMs();
    const qint64 length = static_cast<qint64>(seconds * 1000);
    // Events are handled while waiting, so the window can paint and the check box can be clicked.
    while (m_services.clock.elapsedMs() - start < length) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A short sleep keeps the wait from spinning a core at full speed.
        QThread::msleep(10);
    }
}

void Splash::Check1_Click()
{
    // The value is written on every click, so unticking sets it back to "0".
    m_services.settings.setValue(kShowAgainKey, m_check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace app
