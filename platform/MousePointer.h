#pragma once
// A window's mouse pointer property and its feedback rules, shared by every
// window: 0 the default arrow, 99 the window's custom picture (the hand cursor,
// or the arrow when none was loaded), 11 the hourglass while a long job works.
// Moving over a button asks for the custom pointer and moving over the window's
// background asks for the default; neither ever replaces the hourglass.

#include <QCursor>
#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

class QWidget;

namespace platform {

enum MousePointerValue : int { vbDefault = 0, vbHourglass = 11, vbCustom = 99 };

class MousePointer final : public QObject {
    Q_OBJECT
public:
    // The pointer of `window`; the object lives as the window's child.
    explicit MousePointer(QWidget &window);

    int value() const { return m_value; }
    // Any value other than 11 and 99 shows the default arrow.
    void setValue(int pointer);

    // The custom picture shown for 99; nothing keeps the arrow.
    void setMouseIcon(std::optional<QCursor> icon);
    bool hasMouseIcon() const { return m_icon.has_value(); }
    // The cursor that the current value shows: over the buttons for 99, over the
    // whole window for 0 and 11.
    QCursor cursor() const;

    // The feedback rules.
    void overButton();
    void overBackground();

    // Widgets whose Enter and mouse moves trigger the rules.
    void watchButtons(const QList<QWidget *> &buttons);
    void watchBackground(const QList<QWidget *> &areas);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    QWidget &m_window;
    int m_value = vbDefault;
    std::optional<QCursor> m_icon;
    QSet<QObject *> m_buttons;
    QSet<QObject *> m_backgrounds;
};

} // namespace platform
