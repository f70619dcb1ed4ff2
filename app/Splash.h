#pragma once
// The splash window: the first picture of the program folder's "Splash" folder,
// framed by a thin line, with "Hide this at next startup" along its bottom edge,
// shown for a few seconds while the main window loads.

#include "platform/Services.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace app {

inline const QString kShowAgainKey = QStringLiteral("ShowAgain");

class Splash final : public QWidget {
    Q_OBJECT
public:
    explicit Splash(platform::Services &services, QWidget *parent = nullptr);

    // Shows the picture, waits and hides again; returns at once when the user
    // switched the splash off or there is no picture. A "ShowAgain" text that is
    // no number or a file that is no picture raises platform::Error.
    void SplashShow();
    // Waits while window events keep flowing; measured as elapsed time.
    void PauseSeconds(double seconds);
    void Check1_Click();

    QCheckBox *check1() const { return m_check1; }
    QLabel *image1() const { return m_image1; }
    // Line1 to Line4, the frame's left, top, right and bottom edges.
    QWidget *line(int index) const { return m_lines[index - 1]; }
    // The picture shown by the last SplashShow, empty when none was.
    const QString &imagePath() const { return m_imagePath; }

private:
    // The first file of programFolder/Splash in listing order, or empty.
    QString firstSplashPicture() const;

    platform::Services &m_services;
    QCheckBox *m_check1;
    QLabel *m_image1;
    QWidget *m_lines[4];
    QString m_imagePath;
};

} // namespace app
