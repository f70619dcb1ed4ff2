#pragma once
// The main window's own start-up utilities (the optional skin, the rare home-page
// visit, the run mode), the program icon and the twips geometry that the windows'
// layouts are given in. The utilities every window shares live in
// platform/WindowUtilities.h.

#include "platform/Services.h"

#include <QFrame>
#include <QIcon>
#include <QRect>

class QWidget;

namespace app {

// Layouts are written in twips; the screen shows 15 twips to a pixel (96 dpi).
constexpr int kTwipsPerPixel = 15;
int twips(double value);
QRect twipsRect(int left, int top, int width, int height);

// A plain container that the skin paints like the frames (a picture box).
class PictureBox final : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

// The skin file under the program folder.
inline const QString kSkinFile = QStringLiteral("x/o.cjs");

// When programFolder holds "x/o.cjs": paints form1 and its option buttons, check
// boxes, frames, labels and picture boxes in the button face, then applies the
// file as a Qt style sheet. Without the file nothing changes. A file that cannot
// be read raises platform::Error.
void ApplySkin(QWidget &form1, const QString &programFolder);

inline const QString kHomePage = QStringLiteral("https://www.brenmoor-software.example/shiftsched");

// Draws a number from 1 to 100 and opens the home page when it is 7.
void MaybeOpenHomePage(platform::Services &services);

// The run-mode flag: true when the environment variable SHIFTSCHED_RUN_MODE is
// "dev" (any case), for development and tests; the splash then shows only briefly.
inline constexpr char kRunModeVariable[] = "SHIFTSCHED_RUN_MODE";
bool RunModeCheck();

// The program icon: a calendar page with a clock, drawn at each size asked for.
QIcon applicationIcon();

} // namespace app
