/*
 * Writes a 24-bit BMP to a device as bands arrive. The constructor writes both headers at once;
 * each write() call turns RGB32 lines into blue, green, red bytes in a reused buffer and sends
 * them in blocks; finish() checks that every row came. m_rowsLeft counts the rows still owed, so a
 * write() asking for more lines than remain is cut short.
 */
#include "platform/picture/BmpWriter.h"

#include "platform/ErrorTrap.h"

#include <QIODevice>
#include <QImage>

#include <algorithm>

namespace picture {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

void putLittleEndian(char *&out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *out++ = char((value >> (8 * i)) & 0xFF);
}

[[noreturn]] void writeFailed(const QIODevice &device)
{
    throw platform::Error(QStringLiteral("The picture could not be written: ") + device.errorString());
}

} // namespace

// Each row is padded to a multiple of 4 bytes: a width of 3 gives (72 + 31) / 32 * 4 = 12 bytes,
// which is 9 of pixels and 3 of padding.
BmpWriter::BmpWriter(QIODevice &device, QSize size, int dotsPerMeter)
    : m_device(device), m_size(size), m_rowBytes((qint64(size.width()) * 24 + 31) / 32 * 4), m_rowsLeft(size.height())
{
    const qint64 imageBytes = m_rowBytes * size.height();
    // An empty size, or a total that cannot fit the header's 32-bit file-size field, is refused
    // before anything is written.
    if (size.isEmpty() || kFileHeaderSize + kInfoHeaderSize + imageBytes > 0xFFFFFFFFLL)
        throw platform::Error(QStringLiteral("The picture is too large for a BMP file."));
    char header[kFileHeaderSize + kInfoHeaderSize];
    char *out = header;
    *out++ = 'B';
    *out++ = 'M';
    putLittleEndian(out, quint32(kFileHeaderSize + kInfoHeaderSize + imageBytes), 4);
    putLittleEndian(out, 0, 4); // reserved
    putLittleEndian(out, kFileHeaderSize + kInfoHeaderSize, 4);
    putLittleEndian(out, kInfoHeaderSize, 4);
    putLittleEndian(out, quint32(size.width()), 4);
    putLittleEndian(out, quint32(size.height()), 4); // positive: rows from the bottom up
    putLittleEndian(out, 1, 2);                      // planes
    putLittleEndian(out, 24, 2);                     // bits per pixel
    putLittleEndian(out, 0, 4);                      // no compression
    putLittleEndian(out, quint32(imageBytes), 4);
    const quint32 resolution = dotsPerMeter > 0 ? quint32(dotsPerMeter) : 2834; // 72 dpi when unknown
    putLittleEndian(out, resolution, 4);
    putLittleEndian(out, resolution, 4);
    putLittleEndian(out, 0, 4); // no colour table
    putLittleEndian(out, 0, 4);
    put(header, sizeof header);
}

void BmpWriter::put(const char *data, qint64 size)
{
    if (m_device.write(data, size) != size)
        writeFailed(m_device);
}

void BmpWriter::write(const QImage &band, int lines)
{
    Q_ASSERT(band.format() == QImage::Format_RGB32 && band.width() == m_size.width());
    // Never more lines than the band holds or than the picture still needs.
    lines = std::min({lines, band.height(), m_rowsLeft});
    if (lines <= 0)
        return;
    // Blocks of about a megabyte, whatever the band's size.
    const int blockRows = int(std::max<qint64>(1, (1 << 20) / m_rowBytes));
    // The buffer only grows, so a later band needing bigger blocks replaces it.
    if (m_buffer.size() < m_rowBytes * std::min(blockRows, lines))
        m_buffer = QByteArray(m_rowBytes * std::min(blockRows, lines), '\0'); // padding stays zero
    for (int last = lines - 1; last >= 0; last -= blockRows) {
        const int rows = std::min(blockRows, last + 1);
        char *out = m_buffer.data();
        for (int y = last; y > last - rows; --y, out += m_rowBytes) {
            const auto *pixel = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            char *b = out;
            for (const QRgb *end = pixel + m_size.width(); pixel < end; ++pixel) {
                *b++ = char(qBlue(*pixel));
                *b++ = char(qGreen(*pixel));
                *b++ = char(qRed(*pixel));
            }
        }
        put(m_buffer.constData(), m_rowBytes * rows);
    }
    m_rowsLeft -= lines;
}

void BmpWriter::finish()
{
    // Fewer rows than the height leave the file short of the size its header claims.
    if (m_rowsLeft != 0)
        throw platform::Error(QStringLiteral("The picture was not drawn to its end."));
}

} // namespace picture
