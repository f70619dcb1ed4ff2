/*
 * Saves the week table in the format its path's suffix names, PDF when the suffix is unknown: PDF
 * pages through the table painter, a PNG of the whole table, or HTML and CSV bytes. Per-person
 * output puts every person into one PDF; any other suffix gets one file per employee beside the
 * given path, under names made unique. Every write goes through platform::saveThrough with
 * TargetFile::Replace.
 */
#include "drawing/WeekTableFile.h"

#include "drawing/PersonWeekPainter.h"
#include "drawing/WeekTableCsv.h"
#include "drawing/WeekTableHtml.h"
#include "drawing/WeekTablePainter.h"
#include "platform/PictureFile.h"
#include "platform/picture/PngWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

#include <cmath>

namespace drawing {

namespace {

// Pictures at 150 dots an inch: sharp on a phone, readable when printed.
constexpr double kPictureDpi = 150;
// Added on every side of a picture.
constexpr double kPictureMargin = 18; // points
// The table's picture is as wide as a landscape A4 page's print; a person's as a phone's screen held upright.
constexpr double kTablePictureWidth = 785;
constexpr double kPersonPictureWidth = 360;

void writeFile(const QString &path, const QByteArray &bytes)
{
    platform::saveThrough(path, platform::TargetFile::Replace, [&](QIODevice &device) {
        // A short write throws platform::Error carrying the device's message.
        if (device.write(bytes) != bytes.size())
            throw platform::Error(device.errorString());
    });
}

// A picture of width points (and height), painted in points within a margin.
void savePicture(const QString &path, QSizeF size, const std::function<void(QPainter &)> &paint)
{
    // About 2.083 pixels a point: a width of 785 plus two margins is 821 points, rounded up to
    // 1711 pixels.
    const double scale = kPictureDpi / 72;
    const QSize pixels(int(std::ceil((size.width() + 2 * kPictureMargin) * scale)),
                       int(std::ceil((size.height() + 2 * kPictureMargin) * scale)));
    QImage image(pixels, QImage::Format_RGB32);
    // 150 / 0.0254 is about 5905.5, rounded to 5906 dots a metre on both axes; PngWriter is handed
    // this same value.
    image.setDotsPerMeterX(int(std::lround(kPictureDpi / 0.0254)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.translate(kPictureMargin, kPictureMargin);
    paint(painter);
    // The painter is ended before the image is written, so everything painted is in it.
    painter.end();
    platform::saveThrough(path, platform::TargetFile::Replace, [&](QIODevice &device) {
        picture::PngWriter writer(device, image.size(), image.dotsPerMeterX());
        picture::writeImage(writer, image);
    });
}

void savePdf(const QString &path, const QPageLayout &layout, const QString &title,
             const std::function<void(QPagedPaintDevice &)> &paint)
{
    platform::saveThrough(path, platform::TargetFile::Replace, [&](QIODevice &device) {
        // The PDF is written straight into the device saveThrough hands over; the title and layout
        // are set before any page is painted.
        QPdfWriter writer(&device);
        writer.setCreator(QStringLiteral("shiftsched"));
        writer.setTitle(title);
        writer.setPageLayout(layout);
        paint(writer);
    });
}

} // namespace

std::optional<TableFormat> tableFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return TableFormat::Pdf;
    if (suffix == QLatin1String("png"))
        return TableFormat::Png;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return TableFormat::Html;
    if (suffix == QLatin1String("csv"))
        return TableFormat::Csv;
    return std::nullopt;
}

QPageLayout weekTablePageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void saveWeekTable(const WeekTable &table, const QString &path, const QPageLayout &layout)
{
    // A path with no known suffix is saved as PDF.
    switch (tableFormatOf(path).value_or(TableFormat::Pdf)) {
    case TableFormat::Pdf:
        savePdf(path, layout, table.title, [&](QPagedPaintDevice &device) { paintWeekTablePages(table, device); });
        return;
    case TableFormat::Png: {
        // The picture takes the painter's width and the height it gives for page 0, and only that
        // page is painted.
        const WeekTablePainter whole(table, QSizeF(kTablePictureWidth, 0));
        savePicture(path, QSizeF(whole.width(), whole.height(0)), [&](QPainter &painter) { whole.paintPage(painter, 0); });
        return;
    }
    case TableFormat::Html:
        writeFile(path, weekTableHtml(table));
        return;
    case TableFormat::Csv:
        writeFile(path, weekTableCsv(table));
        return;
    }
}

QString safeFileName(const QString &name)
{
    // Reserved characters, control characters and format characters each become an underscore.
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : name)
        safe += (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || reserved.contains(c))
                    ? QChar(u'_')
                    : c;
    // The name is cut to 80 characters before trimming, so the cut cannot leave spaces or dots at
    // the end. "  .Ann/Lee." becomes "Ann_Lee"; a name left empty becomes "employee".
    safe = safe.left(80);
    while (!safe.isEmpty() && (safe.front().isSpace() || safe.front() == u'.'))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back().isSpace() || safe.back() == u'.'))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("employee") : safe;
}

QStringList personFilePaths(const WeekTable &table, const QString &path)
{
    // A PDF holds every person's page, so it needs only the given path.
    if (tableFormatOf(path) == TableFormat::Pdf)
        return {path};
    const QFileInfo info(path);
    QSet<QString> taken;
    QStringList paths;
    for (std::size_t row : table.employeeRows()) {
        const QString stem = info.completeBaseName() + QLatin1Char('-') + safeFileName(table.rows[row].name);
        QString name = stem;
        // Names are compared case-folded: for "out/week.png", two "Ann" rows give
        // "out/week-Ann.png" and "out/week-Ann-2.png".
        for (int number = 2; taken.contains(name.toCaseFolded()); ++number)
            name = stem + QLatin1Char('-') + QString::number(number);
        taken.insert(name.toCaseFolded());
        paths << info.dir().filePath(name + QLatin1Char('.') + info.suffix());
    }
    return paths;
}

void savePersonWeeks(const WeekTable &table, const QString &path, const QPageLayout &layout)
{
    const auto format = tableFormatOf(path);
    if (format == TableFormat::Pdf) {
        // An invalid layout falls back to A4 portrait with 15 mm margins.
        const QPageLayout portrait = layout.isValid()
                                         ? layout
                                         : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        savePdf(path, portrait, table.title, [&](QPagedPaintDevice &device) { paintPersonPages(table, device); });
        return;
    }
    const QStringList paths = personFilePaths(table, path);
    const std::vector<std::size_t> rows = table.employeeRows();
    // paths and rows both follow employeeRows' order, so one index pairs them.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (format == TableFormat::Html) {
            writeFile(paths[qsizetype(index)], personWeekHtml(table, rows[index]));
            continue;
        }
        // Any format other than PDF or HTML, including an unknown suffix, gets a PNG picture of
        // the person's week.
        const PersonWeekPainter person(table, rows[index], kPersonPictureWidth);
        savePicture(paths[qsizetype(index)], QSizeF(kPersonPictureWidth, person.height()),
                    [&](QPainter &painter) { person.paint(painter); });
    }
}

} // namespace drawing
