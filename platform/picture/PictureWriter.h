#pragma once
// A picture file written band by band while the picture is drawn, so that no
// whole picture is ever held: each band of rows goes to the device as soon as
// it is done. Bands are RGB32 images as wide as the picture; a writer takes
// them in its own order (a BMP stores its rows from the bottom up, a PNG from
// the top down). Failures raise platform::Error.

#include <QSize>

class QImage;
class QIODevice;

namespace picture {

enum class RowOrder { TopDown, BottomUp };

class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    virtual RowOrder order() const = 0;
    // The band's first `lines` lines are the picture's next rows in order():
    // the rows below the previous band for TopDown, above it for BottomUp.
    virtual void write(const QImage &band, int lines) = 0;
    // After the last band; the device is left open for its owner to commit.
    virtual void finish() = 0;
};

// Writes a whole image through the writer, as one band.
void writeImage(PictureWriter &writer, const QImage &image);

// The resolution Qt gives a new image (the screen's; 96 dpi offscreen), which
// its own image writers store in the file.
int defaultDotsPerMeter();

} // namespace picture
