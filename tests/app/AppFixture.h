#pragma once
// The program folder of tests/support with helpers to load the main window over
// it and to put optional files (splash pictures, cursor, skin) beside it.

#include "app/Form1.h"
#include "app/WindowUtilities.h"
#include "platform/WindowUtilities.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <memory>

namespace apptest {

// Once per test program: the splash's short display time and the spreadsheet
// engine, so that the presence check stays silent.
inline void prepareProcess()
{
    qputenv(app::kRunModeVariable, "dev");
    testsupport::useOwnSpreadsheetEngine();
}

struct AppFixture : testsupport::ProgramFolder {
    using ProgramFolder::ProgramFolder;

    std::unique_ptr<app::Form1> load()
    {
        auto form = std::make_unique<app::Form1>(services);
        if (!form->Form_Load())
            return nullptr;
        return form;
    }

    void writeFile(const QString &relativePath, const QByteArray &bytes) const
    {
        const QString path = folder() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    void writeImage(const QString &relativePath, int width, int height) const
    {
        const QString path = folder() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(path, "PNG"))
            qFatal("cannot write %s", qPrintable(path));
    }
};

// A 32 x 32 monochrome Windows cursor file with its hot spot at (hotX, hotY).
inline QByteArray monochromeCursor(quint16 hotX, quint16 hotY)
{
    QByteArray bytes;
    const auto u16 = [&](quint16 v) { bytes.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
    const auto u32 = [&](quint32 v) { bytes.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
    const quint32 dibSize = 40 + 8 + 32 * 4 * 2;
    u16(0); u16(2); u16(1);                                  // cursor file, one image
    bytes.append(char(32)); bytes.append(char(32)); bytes.append(char(0)); bytes.append(char(0));
    u16(hotX); u16(hotY); u32(dibSize); u32(22);
    u32(40); u32(32); u32(64); u16(1); u16(1);               // header: 32 x (2 x 32), 1 bit
    u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    u32(0x00000000); u32(0x00ffffff);                        // black, white
    bytes.append(QByteArray(32 * 4, char(0xf0)));            // colour rows
    bytes.append(QByteArray(32 * 4, char(0x00)));            // mask: all opaque
    return bytes;
}

} // namespace apptest
