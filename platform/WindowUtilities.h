#pragma once
// Small window and file utilities that every window uses while it loads: centring,
// the system button-face background, quiet file tests and deletions, and the
// optional hand cursor from the program folder.

#include <QByteArray>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

class QWidget;

namespace platform {

// The windows' font, Arial 9 pt bold, and the skinned push buttons', Arial 11.25 pt bold.
QFont windowFont();
QFont pushButtonFont();

// Places the window, frame and title bar included, in the middle of its screen
// (or the primary screen). A window larger than the screen gets a negative
// position; nothing clamps it.
void CenterForm(QWidget *window);
// Moves window beside anchor (to its right, else its left) on anchor's screen, so
// that it covers as little of anchor as the screen allows.
void PlaceBeside(QWidget *window, const QWidget *anchor);

// Labels keep their place and take at least the width that their caption needs
// with the fonts at hand: sizes laid out for one font's widths (Arial's) must
// not cut the caption in another.
void keepCaptionsWhole(QWidget *window);

// True when a file is at path; false for an empty path, a missing file or a folder.
bool FileExists(const QString &path);

// Deletes the file at path; a missing, locked or read-only file is ignored.
void DeleteFileQuietly(const QString &path);

// The controls of a window: its descendants, without those of the windows it owns
// (a splash or dialog parented to it keeps its own look).
QList<QWidget *> controlsOf(QWidget *window);

// Fills the widget's background with the system button face.
void paintButtonFace(QWidget *widget);

// Gives the window and its labels, frames, option buttons and check boxes the
// system button-face background. Other controls keep theirs.
void UseSystemBackColors(QWidget *window);

// The file name of the optional hand cursor in the program folder.
inline const QString kHandCursorFile = QStringLiteral("HAND-M.CUR");

// The cursor in programFolder + "/HAND-M.CUR" with its hot spot, or nothing when
// the file is missing; throws Error "Invalid picture" when it cannot be read as a cursor.
std::optional<QCursor> loadHandCursor(const QString &programFolder);

// The first image of a Windows cursor (.CUR) file's bytes, with its hot spot;
// nothing when the data are not a readable cursor. Exposed for tests.
struct CursorImage {
    QImage image;
    QPoint hotSpot;
};
std::optional<CursorImage> decodeCursorFile(const QByteArray &data);

} // namespace platform
