#pragma once
// A 24-bit BMP with the header and bottom-up, 4-byte-padded rows that Qt's own
// BMP writer produces, byte for byte; rows are packed into one reused buffer
// and written in blocks of about a megabyte.

#include "platform/picture/PictureWriter.h"

#include <QByteArray>

namespace picture {

class BmpWriter final : public PictureWriter {
public:
    // Writes the headers at once; dotsPerMeter as the picture's QImage has it.
    BmpWriter(QIODevice &device, QSize size, int dotsPerMeter);
    RowOrder order() const override { return RowOrder::BottomUp; }
    void write(const QImage &band, int lines) override;
    void finish() override;

private:
    void put(const char *data, qint64 size);
    QIODevice &m_device;
    QSize m_size;
    qint64 m_rowBytes;
    int m_rowsLeft;
    QByteArray m_buffer;
};

} // namespace picture
