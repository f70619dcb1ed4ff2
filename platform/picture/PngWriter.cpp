/*
 * Streams a picture into libpng as 8-bit RGB rows and writes the encoded bytes straight to a
 * QIODevice. The constructor checks the size, creates libpng's write and info structures and
 * writes the header. write() converts each line of an RGB32 band into one reused row buffer and
 * hands it on. finish() checks that all rows of the height have arrived before writing the end of
 * the stream. Failures from libpng or the device are copied into a message buffer, carried out of
 * the Private helpers by a long jump, and thrown as platform::Error by fail().
 */
#include "platform/picture/PngWriter.h"

#include "platform/ErrorTrap.h"

#include <QIODevice>
#include <QImage>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace picture {

// libpng reports failures by a long jump back to the call that set the jump
// buffer; every call into libpng is made from a function without objects to
// destroy, and the failure is raised as an exception only after the jump.
struct PngWriter::Private {
    QIODevice &device;
    QSize size;
    // Rows still expected; it counts down from the height in write(), caps how many lines write()
    // takes, and must be zero by the time finish() runs.
    int rowsLeft;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_byte> row; // one RGB row, reused
    // Filled by onError or onWrite just before their long jump and read by fail(); qstrncpy cuts
    // longer texts to the buffer and always ends them with a terminator.
    char message[256] = {};

    Private(QIODevice &device, QSize size) : device(device), size(size), rowsLeft(size.height()) {}

    static void onError(png_structp png, png_const_charp text)
    {
        // The error pointer is the Private that the constructor passed to png_create_write_struct.
        auto *self = static_cast<Private *>(png_get_error_ptr(png));
        qstrncpy(self->message, text, sizeof self->message);
        // Lands in the setjmp of whichever of start, writeRow or end is running, which then
        // returns false.
        png_longjmp(png, 1);
    }
    // Warnings are dropped; only errors stop the write.
    static void onWarning(png_structp, png_const_charp) {}
    static void onWrite(png_structp png, png_bytep data, png_size_t length)
    {
        auto *self = static_cast<Private *>(png_get_io_ptr(png));
        // A short write counts as a failure, and the device's own error string becomes the
        // message.
        if (self->device.write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length)) {
            qstrncpy(self->message, qPrintable(self->device.errorString()), sizeof self->message);
            png_longjmp(png, 1);
        }
    }
    static void onFlush(png_structp) {}

    [[noreturn]] void fail() const
    {
        throw platform::Error(QStringLiteral("The picture could not be written: ") + QString::fromLocal8Bit(message));
    }

    bool start(int dotsPerMeter)
    {
        // Non-zero only when a callback jumps back here.
        if (setjmp(png_jmpbuf(png)))
            return false;
        // The io pointer is this Private, so onWrite can reach the device.
        png_set_write_fn(png, this, &Private::onWrite, &Private::onFlush);
        png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The pHYs chunk is written only for a positive resolution, and the same value is used on
        // both axes.
        if (dotsPerMeter > 0)
            png_set_pHYs(png, info, png_uint_32(dotsPerMeter), png_uint_32(dotsPerMeter), PNG_RESOLUTION_METER);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        return true;
    }
    bool writeRow()
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_write_row(png, row.data());
        return true;
    }
    bool end()
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_write_end(png, nullptr);
        return true;
    }
};

PngWriter::PngWriter(QIODevice &device, QSize size, int dotsPerMeter) : d(std::make_unique<Private>(device, size))
{
    if (size.isEmpty())
        throw platform::Error(QStringLiteral("The picture is empty."));
    // If png is null, info is never created and stays null, so the single check below covers both
    // failures.
    d->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, d.get(), &Private::onError, &Private::onWarning);
    if (d->png)
        d->info = png_create_info_struct(d->png);
    if (!d->info)
        throw platform::Error(QStringLiteral("Out of memory"));
    // Three bytes per pixel, widened before the multiply: a width of 1000 gives 3000 bytes.
    d->row.resize(std::size_t(size.width()) * 3);
    if (!d->start(dotsPerMeter))
        d->fail();
}

// Frees both structures and sets both pointers to null.
PngWriter::~PngWriter() { png_destroy_write_struct(&d->png, &d->info); }

void PngWriter::write(const QImage &band, int lines)
{
    // The loop reads exactly the picture's width of 32-bit pixels from each line, so the band must
    // have that layout; Q_ASSERT checks this only in debug builds.
    Q_ASSERT(band.format() == QImage::Format_RGB32 && band.width() == d->size.width());
    // With a height of 100 and 90 rows already written, a call for 64 lines of a 64-line band
    // writes only 10.
    lines = std::min({lines, band.height(), d->rowsLeft});
    for (int y = 0; y < lines; ++y) {
        const auto *pixel = reinterpret_cast<const QRgb *>(band.constScanLine(y));
        png_byte *out = d->row.data();
        // Each QRgb gives its red, green and blue bytes in that order, and its top byte is
        // dropped.
        for (const QRgb *end = pixel + d->size.width(); pixel < end; ++pixel) {
            *out++ = png_byte(qRed(*pixel));
            *out++ = png_byte(qGreen(*pixel));
            *out++ = png_byte(qBlue(*pixel));
        }
        if (!d->writeRow())
            d->fail();
    }
    // A negative count writes nothing and leaves the counter unchanged.
    d->rowsLeft -= std::max(lines, 0);
}

void PngWriter::finish()
{
    // A picture short of its height would end up as an incomplete PNG, so the end is never written
    // for one.
    if (d->rowsLeft != 0)
        throw platform::Error(QStringLiteral("The picture was not drawn to its end."));
    if (!d->end())
        d->fail();
}

} // namespace picture
