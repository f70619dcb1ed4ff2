#include "platform/MousePointer.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform {

MousePointer::MousePointer(QWidget &window) : QObject(&window), m_window(window) {}

void MousePointer::setValue(int pointer)
{
    m_value = pointer;
    show();
}

void MousePointer::setMouseIcon(std::optional<QCursor> icon)
{
    m_icon = std::move(icon);
    show();
}

void MousePointer::show()
{
    // The custom picture belongs to the buttons: every other control (the picture,
    // the scroll bars, the lists) shows its own arrow once the pointer leaves a
    // button, though no rule has reset the value yet. The hourglass covers all.
    const QCursor shown = cursor();
    m_window.setCursor(m_value == vbCustom ? QCursor(Qt::ArrowCursor) : shown);
    for (QObject *button : std::as_const(m_buttons))
        static_cast<QWidget *>(button)->setCursor(shown);
}

QCursor MousePointer::cursor() const
{
    switch (m_value) {
    case vbHourglass: return QCursor(Qt::WaitCursor);
    case vbCustom: return m_icon ? *m_icon : QCursor(Qt::ArrowCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

void MousePointer::overButton()
{
    if (m_value != vbHourglass)
        setValue(vbCustom);
}

void MousePointer::overBackground()
{
    if (m_value != vbHourglass)
        setValue(vbDefault);
}

void MousePointer::watchButtons(const QList<QWidget *> &buttons)
{
    for (QWidget *button : buttons) {
        m_buttons.insert(button);
        // Moves without a button pressed reach object filters only on tracked widgets.
        button->setMouseTracking(true);
        button->installEventFilter(this);
        button->setCursor(cursor());
    }
}

void MousePointer::watchBackground(const QList<QWidget *> &areas)
{
    for (QWidget *area : areas) {
        m_backgrounds.insert(area);
        // Moving from a child back onto its parent sends the parent no Enter, only moves.
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }
}

namespace {

// True when the pointer is over the area itself rather than over one of its
// children: moves that a child ignores travel on to its parent.
bool overAreaItself(QObject *area, QEvent *event)
{
    const auto *pointerEvent = dynamic_cast<const QSinglePointEvent *>(event);
    return !pointerEvent || static_cast<QWidget *>(area)->childAt(pointerEvent->position().toPoint()) == nullptr;
}

} // namespace

bool MousePointer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::MouseMove) {
        if (m_buttons.contains(watched))
            overButton();
        else if (m_backgrounds.contains(watched) && overAreaItself(watched, event))
            overBackground();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
