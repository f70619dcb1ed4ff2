/*
 * Window helpers: fixed fonts, placing windows beside another or centred on the screen, gathering
 * a window's own controls, painting backgrounds, quiet file checks, and reading the hand cursor.
 * Centring on systems that add the frame late installs a one-shot event filter that centres the
 * window again once its frame is known. Cursor files are read through a bounds-checked
 * little-endian reader. The first directory entry's image is decoded as PNG, or as an icon bitmap
 * with its mask, and its hot spot is clamped into the image.
 */
#include "platform/WindowUtilities.h"

#include "platform/ErrorTrap.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace platform {

QFont windowFont() { return QFont(QStringLiteral("Arial"), 9, QFont::Bold); }

QFont pushButtonFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

namespace {

// Until the window system adds decorations, the frame equals the client area, so equal sizes are
// taken as "not known". A frameless window never differs, which is why CenterForm does not wait on
// one.
bool frameKnown(const QWidget *window) { return window->frameGeometry().size() != window->size(); }

// Some window systems (X11) frame a window only once it is shown: centres it again,
// once, when its frame is first known.
class CentreWhenFramed final : public QObject {
public:
    // CenterForm looks for a direct child with this name so that a window gets at most one such
    // filter.
    static inline const QString kName = QStringLiteral("CentreWhenFramed");
    // Parented to the window, so it is deleted with the window if no event ever fires it.
    explicit CentreWhenFramed(QWidget *window) : QObject(window)
    {
        setObjectName(kName);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        auto *window = static_cast<QWidget *>(watched);
        // The filter is removed before re-centring, so the Move that CenterForm causes is not
        // filtered again. Returning false lets every event reach the window as usual.
        if ((type == QEvent::Move || type == QEvent::Paint || type == QEvent::WindowActivate) && frameKnown(window)) {
            window->removeEventFilter(this);
            deleteLater();
            CenterForm(window);
        }
        return false;
    }
};

} // namespace

void PlaceBeside(QWidget *window, const QWidget *anchor)
{
    // The window is placed to the anchor's right with an 8-pixel gap, else to its left, else
    // against the area's right edge but never past its left. Example: area 0 to 1919, anchor frame
    // 1000 to 1500, width 600: 1508 + 600 exceeds 1920, so left becomes 1000 - 8 - 600 = 392.
    QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry(), beside = anchor->frameGeometry();
    const int width = window->frameGeometry().width(), gap = 8;
    int left = beside.right() + gap;
    if (left + width > area.right() + 1)
        left = beside.left() - gap - width >= area.left() ? beside.left() - gap - width
                                                           : std::max(area.left(), area.right() + 1 - width);
    // The top follows the anchor's top, kept inside the area; the max keeps the top at the area's
    // top when the window is taller than the area.
    window->move(left, std::clamp(beside.top(), area.top(), std::max(area.top(), area.bottom() + 1 - window->frameGeometry().height())));
}

void CenterForm(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Unlike PlaceBeside, this uses the whole screen, taskbars included.
    const QRect area = screen->geometry();
    // The frame is known once the native window exists on most systems; before
    // that the frame geometry is the client area's, and the window would land low
    // by its title bar.
    if (window->isWindow()) {
        // Asking for the id creates the native window, after which most systems report the real
        // frame.
        window->winId();
        if (!frameKnown(window) && !window->isVisible() && !(window->windowFlags() & Qt::FramelessWindowHint)
            && !window->findChild<QObject *>(CentreWhenFramed::kName, Qt::FindDirectChildrenOnly))
            new CentreWhenFramed(window);
    }
    const QRect outer = window->frameGeometry();
    // The division is in double, and the cast truncates toward zero: width 1921 with a 600-wide
    // frame gives 660.5, so 660.
    const double left = area.x() + (area.width() - outer.width()) / 2.0;
    const double top = area.y() + (area.height() - outer.height()) / 2.0;
    window->move(static_cast<int>(left), static_cast<int>(top));
}

void keepCaptionsWhole(QWidget *window)
{
    for (QWidget *control : controlsOf(window)) {
        auto *label = qobject_cast<QLabel *>(control);
        // Only labels are widened, to their size hint; the height is kept.
        if (label && !label->text().isEmpty() && label->sizeHint().width() > label->width())
            label->resize(label->sizeHint().width(), label->height());
    }
}

bool FileExists(const QString &path)
{
    // An empty path is false, and so is a folder.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void DeleteFileQuietly(const QString &path)
{
    // A failed removal is ignored; an empty path does nothing.
    if (!path.isEmpty())
        QFile::remove(path);
}

QList<QWidget *> controlsOf(QWidget *window)
{
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    // findChildren also returns widgets inside child windows such as parented dialogs; dropping
    // those whose window() differs keeps only this window's own controls.
    controls.removeIf([window](const QWidget *child) { return child->window() != window; });
    return controls;
}

void paintButtonFace(QWidget *widget)
{
    QPalette palette = widget->palette();
    // The Window role takes the application's button colour, and auto-fill makes the widget paint
    // it behind its contents.
    palette.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Button));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The window itself and its labels, group boxes, radio buttons and check boxes get the button
// face; other controls keep their palette.
void UseSystemBackColors(QWidget *window)
{
    paintButtonFace(window);
    for (QWidget *child : controlsOf(window)) {
        if (qobject_cast<QLabel *>(child) || qobject_cast<QGroupBox *>(child)
            || qobject_cast<QRadioButton *>(child) || qobject_cast<QCheckBox *>(child))
            paintButtonFace(child);
    }
}

namespace {

// Little-endian reads that refuse to run past the end of the data.
class Reader {
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}
    bool has(qsizetype offset, qsizetype length) const
    {
        // Compares length with what is left after offset, so a large offset or length cannot
        // overflow. With 40 bytes, has(0, 40) is true and has(36, 8) is false.
        return offset >= 0 && length >= 0 && offset <= m_data.size() && length <= m_data.size() - offset;
    }
    // These reads do no checking of their own; each caller checks the span with has first.
    quint8 u8(qsizetype offset) const { return static_cast<quint8>(m_data[offset]); }
    quint16 u16(qsizetype offset) const { return qFromLittleEndian<quint16>(m_data.constData() + offset); }
    quint32 u32(qsizetype offset) const { return qFromLittleEndian<quint32>(m_data.constData() + offset); }
    qint32 i32(qsizetype offset) const { return qFromLittleEndian<qint32>(m_data.constData() + offset); }

private:
    const QByteArray &m_data;
};

// The largest width or height accepted, for bitmaps and PNG images alike.
constexpr qsizetype kMaxSide = 1024;

// A device-independent bitmap as stored in an icon or cursor resource: the colour
// (XOR) rows followed by the 1-bit transparency (AND) mask, both bottom-up, with
// the header's height counting both.
std::optional<QImage> decodeDib(const QByteArray &dib)
{
    const Reader in(dib);
    if (!in.has(0, 40))
        return std::nullopt;
    const quint32 headerSize = in.u32(0);
    const qint32 width = in.i32(4);
    const qint32 doubledHeight = in.i32(8);
    const quint16 bitCount = in.u16(14);
    const quint32 compression = in.u32(16);
    const quint32 coloursUsed = in.u32(32);
    const bool bitfields32 = compression == 3 && bitCount == 32;
    // Negative heights (top-down rows) are refused. A stored height below 2 would give zero rows,
    // so it is refused too. The only compression accepted is bit fields at 32 bits, whose masks
    // are skipped and not read.
    if (headerSize < 40 || width <= 0 || width > kMaxSide || doubledHeight <= 0
        || doubledHeight / 2 > kMaxSide || doubledHeight < 2 || (compression != 0 && !bitfields32))
        return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    const int height = doubledHeight / 2;

    qsizetype offset = headerSize + (bitfields32 && headerSize == 40 ? 12 : 0);
    QList<QRgb> palette;
    if (bitCount <= 8) {
        // Without a count, the palette is full: 2, 16 or 256 entries for 1, 4 or 8 bits. Each
        // entry is blue, green, red and a spare byte.
        const quint32 entries = coloursUsed ? coloursUsed : (1u << bitCount);
        if (entries > 256u || !in.has(offset, qsizetype(entries) * 4))
            return std::nullopt;
        for (quint32 i = 0; i < entries; ++i) {
            const qsizetype e = offset + qsizetype(i) * 4;
            palette << qRgb(in.u8(e + 2), in.u8(e + 1), in.u8(e));
        }
        offset += qsizetype(entries) * 4;
    }
    // Rows are padded to 4 bytes. At width 20 and 4 bits: (80 + 31) / 32 * 4 = 12 bytes, and the
    // mask row is (20 + 31) / 32 * 4 = 4 bytes.
    const qsizetype colourStride = ((qsizetype(width) * bitCount + 31) / 32) * 4;
    const qsizetype maskStride = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype maskOffset = offset + colourStride * height;
    if (!in.has(offset, colourStride * height))
        return std::nullopt;
    const bool hasMask = in.has(maskOffset, maskStride * height);
    // Only a 32-bit image may lack the mask, since its alpha channel can stand alone.
    if (!hasMask && bitCount != 32)
        return std::nullopt;

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so image row y reads stored row height - 1 - y.
        const qsizetype row = offset + colourStride * (height - 1 - y);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb colour = 0;
            switch (bitCount) {
            case 32: {
                const qsizetype p = row + qsizetype(x) * 4;
                colour = qRgba(in.u8(p + 2), in.u8(p + 1), in.u8(p), in.u8(p + 3));
                anyAlpha = anyAlpha || in.u8(p + 3) != 0;
                break;
            }
            case 24: {
                const qsizetype p = row + qsizetype(x) * 3;
                colour = qRgb(in.u8(p + 2), in.u8(p + 1), in.u8(p));
                break;
            }
            default: {
                const int perByte = 8 / bitCount;
                const quint8 byte = in.u8(row + x / perByte);
                // Pixels are packed from the high bit. At 4 bits and x = 3: perByte 2, byte row +
                // 1, shift 8 - 4 * 2 = 0, so the low nibble. An index past a short palette refuses
                // the whole image.
                const int shift = 8 - bitCount * (x % perByte + 1);
                const int index = (byte >> shift) & ((1 << bitCount) - 1);
                if (index >= palette.size())
                    return std::nullopt;
                colour = palette[index];
                break;
            }
            }
            line[x] = colour;
        }
    }
    // Colour images without alpha of their own take their transparency from the mask.
    if (bitCount != 32 || !anyAlpha) {
        for (int y = 0; y < height; ++y) {
            const qsizetype row = maskOffset + maskStride * (height - 1 - y);
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool transparent = hasMask && ((in.u8(row + x / 8) >> (7 - x % 8)) & 1);
                line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xff000000u);
            }
        }
    }
    return image;
}

} // namespace

std::optional<CursorImage> decodeCursorFile(const QByteArray &data)
{
    const Reader in(data);
    // The 6-byte header (reserved 0, type 1 or 2, a nonzero count) and the first 16-byte entry
    // must be present. Only that first image is used.
    if (!in.has(0, 6 + 16))
        return std::nullopt;
    const quint16 type = in.u16(2);
    if (in.u16(0) != 0 || (type != 1 && type != 2) || in.u16(4) == 0)
        return std::nullopt;
    // The first entry; a cursor stores its hot spot where an icon keeps planes and bit count.
    const qsizetype entry = 6;
    // An icon has no hot spot, so it gets (0, 0).
    const QPoint hotSpot = type == 2 ? QPoint(in.u16(entry + 4), in.u16(entry + 6)) : QPoint();
    const quint32 size = in.u32(entry + 8);
    const quint32 offset = in.u32(entry + 12);
    // The entry's offset and size must lie inside the data read.
    if (!in.has(offset, size))
        return std::nullopt;
    const QByteArray payload = data.mid(offset, size);

    std::optional<QImage> image;
    if (payload.startsWith("\x89PNG\r\n\x1a\n")) {
        QImage png = QImage::fromData(payload, "PNG");
        // The side limit is checked only after Qt has decoded the PNG.
        if (!png.isNull() && png.width() <= kMaxSide && png.height() <= kMaxSide)
            image = png.convertToFormat(QImage::Format_ARGB32);
    } else {
        image = decodeDib(payload);
    }
    if (!image)
        return std::nullopt;
    // The hot spot is kept inside the image: (40, 5) on a 32 by 32 image becomes (31, 5).
    const QPoint clamped(qBound(0, hotSpot.x(), image->width() - 1), qBound(0, hotSpot.y(), image->height() - 1));
    return CursorImage{*image, clamped};
}

std::optional<QCursor> loadHandCursor(const QString &programFolder)
{
    const QString path = programFolder + QLatin1Char('/') + kHandCursorFile;
    // A missing file is no error; only one that is there but unreadable or undecodable throws.
    if (!FileExists(path))
        return std::nullopt;
    // A file that is there but cannot be read is a bad picture, as a bad splash picture is.
    QFile file(path);
    // At most 1 MiB is read, so an entry pointing past it fails the bounds check. A file that
    // cannot be opened also ends in the throw below.
    const auto cursor = file.open(QIODevice::ReadOnly) ? decodeCursorFile(file.read(1 << 20)) : std::nullopt;
    if (!cursor)
        throw Error(QStringLiteral("Invalid picture"));
    return QCursor(QPixmap::fromImage(cursor->image), cursor->hotSpot.x(), cursor->hotSpot.y());
}

} // namespace platform
