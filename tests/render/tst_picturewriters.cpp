// The BMP and PNG writers: the same file as Qt's own BMP writer, the same
// pixels as the picture for PNG, whether the picture comes whole or in bands.
#include "platform/ErrorTrap.h"
#include "platform/picture/BmpWriter.h"
#include "platform/picture/PngWriter.h"
#include "tests/support/FailureOf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr auto failureOf = testsupport::failureOf<platform::Error>;

// Pixels no two rows or columns share, so a row out of place or a swapped channel shows.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y) & 0xFF, (y * 11) & 0xFF, (x ^ y) & 0xFF));
    QPainter(&image).drawText(QRect(0, 0, width, height), QStringLiteral("Monday"));
    return image;
}

using MakeWriter = std::function<std::unique_ptr<picture::PictureWriter>(QIODevice &, QSize)>;

// Hands the image over in bands of the given height, in the writer's order.
QByteArray writeInBands(const QImage &image, int bandHeight, const MakeWriter &make)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto writer = make(buffer, image.size());
    const bool bottomUp = writer->order() == picture::RowOrder::BottomUp;
    const int bands = (image.height() + bandHeight - 1) / bandHeight;
    for (int i = 0; i < bands; ++i) {
        const int top = (bottomUp ? bands - 1 - i : i) * bandHeight;
        writer->write(image.copy(0, top, image.width(), bandHeight), std::min(bandHeight, image.height() - top));
    }
    writer->finish();
    return buffer.data();
}

const MakeWriter bmp = [](QIODevice &device, QSize size) {
    return std::make_unique<picture::BmpWriter>(device, size, picture::defaultDotsPerMeter());
};
const MakeWriter png = [](QIODevice &device, QSize size) {
    return std::make_unique<picture::PngWriter>(device, size, picture::defaultDotsPerMeter());
};

} // namespace

class tst_PictureWriters : public QObject {
    Q_OBJECT

private slots:
    void sameFilesInAnyBands_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bandHeight");
        // Widths with every row padding (0 to 3 bytes), whole pictures and ragged last bands.
        for (const int width : {1, 2, 3, 4, 5, 97})
            QTest::addRow("%d wide, whole", width) << width << 40 << 40;
        QTest::newRow("bands of 1") << 33 << 20 << 1;
        QTest::newRow("ragged bands") << 530 << 77 << 16;
    }

    void sameFilesInAnyBands()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bandHeight);
        const QImage image = pattern(width, height);

        QBuffer qtBmp;
        qtBmp.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&qtBmp, "BMP"));
        QCOMPARE(writeInBands(image, bandHeight, bmp), qtBmp.data());

        const QByteArray pngFile = writeInBands(image, bandHeight, png);
        const QImage decoded = QImage::fromData(pngFile, "PNG");
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), image);
        QCOMPARE(decoded.dotsPerMeterX(), image.dotsPerMeterX());
    }

    void failuresAreReported()
    {
        const QImage image = pattern(8, 8);
        for (const MakeWriter &make : {bmp, png}) {
            QBuffer readOnly;
            readOnly.open(QIODevice::ReadOnly);
            QVERIFY(failureOf([&] { picture::writeImage(*make(readOnly, image.size()), image); })
                        .startsWith(QStringLiteral("The picture could not be written")));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            const auto writer = make(buffer, image.size());
            writer->write(image, 5);
            QCOMPARE(failureOf([&] { writer->finish(); }), QStringLiteral("The picture was not drawn to its end."));
        }
    }
};

QTEST_MAIN(tst_PictureWriters)
#include "tst_picturewriters.moc"
