#pragma once
// Windows cursor (.CUR) files built byte by byte, for the tests of the hand cursor.

#include <QByteArray>
#include <QPoint>
#include <QtEndian>

#include <functional>

namespace testsupport {

inline void put16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

inline void put32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// A .CUR file with one image whose payload is given.
inline QByteArray cursorFile(int width, int height, QPoint hotSpot, const QByteArray &payload, quint16 type = 2)
{
    QByteArray bytes;
    put16(bytes, 0);
    put16(bytes, type);
    put16(bytes, 1);
    bytes.append(char(width));
    bytes.append(char(height));
    bytes.append(char(0));
    bytes.append(char(0));
    put16(bytes, quint16(hotSpot.x()));
    put16(bytes, quint16(hotSpot.y()));
    put32(bytes, quint32(payload.size()));
    put32(bytes, 6 + 16);
    return bytes + payload;
}

inline QByteArray dibHeader(int width, int height, int bitCount, int paletteEntries)
{
    QByteArray bytes;
    put32(bytes, 40);
    put32(bytes, quint32(width));
    put32(bytes, quint32(height * 2));
    put16(bytes, 1);
    put16(bytes, quint16(bitCount));
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, quint32(paletteEntries));
    put32(bytes, 0);
    return bytes;
}

// 1-bit mask rows, bottom-up; `transparent` says which pixels the mask hides.
inline QByteArray maskRows(int width, int height, const std::function<bool(int, int)> &transparent)
{
    const int stride = ((width + 31) / 32) * 4;
    QByteArray bytes;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            if (transparent(x, y))
                row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        }
        bytes += row;
    }
    return bytes;
}

// A two-colour 32 x 32 cursor: black left half, white right half, the top row hidden.
inline QByteArray monochromeCursor(QPoint hotSpot)
{
    const int side = 32;
    QByteArray dib = dibHeader(side, side, 1, 2);
    put32(dib, 0x00000000); // black
    put32(dib, 0x00ffffff); // white
    for (int y = side - 1; y >= 0; --y) {
        QByteArray row(4, '\0');
        for (int x = side / 2; x < side; ++x)
            row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        dib += row;
    }
    dib += maskRows(side, side, [](int, int y) { return y == 0; });
    return cursorFile(side, side, hotSpot, dib);
}

} // namespace testsupport
