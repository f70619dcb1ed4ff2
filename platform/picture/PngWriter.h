#pragma once
// An 8-bit RGB PNG deflated as its rows arrive. A sheet picture is large and
// flat: one fixed filter (Up, which turns repeated rows into zeros) and zlib's
// fastest level compress it nearly as well as a per-row filter search at the
// default level, in a fraction of the time.

#include "platform/picture/PictureWriter.h"

#include <memory>

namespace picture {

class PngWriter final : public PictureWriter {
public:
    PngWriter(QIODevice &device, QSize size, int dotsPerMeter);
    ~PngWriter() override;
    RowOrder order() const override { return RowOrder::TopDown; }
    void write(const QImage &band, int lines) override;
    void finish() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace picture
