#include "app/TypedTime.h"

#include "platform/TimeText.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>

namespace app {

TypedTime::TypedTime(QComboBox *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

int TypedTime::entryFor(const QComboBox &box, const QString &typed)
{
    const auto wanted = platform::parseTypedTime(typed);
    if (!wanted)
        return -1;
    // A time off the list's step takes the entry before it, as the sheet draws it.
    int entry = -1;
    for (int index = 0; index < box.count(); ++index) {
        if (const auto time = platform::parseTimeText(box.itemText(index)); time && *time <= *wanted)
            entry = index;
    }
    return entry;
}

bool TypedTime::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    static const QString timeCharacters = QStringLiteral("0123456789: .aApPmM");
    if (text.size() != 1 || !timeCharacters.contains(text) || (key->modifiers() & ~Qt::ShiftModifier))
        return QObject::eventFilter(watched, event);
    // The same pause as the list's own search by first letters.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastKey > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_lastKey = now;
    m_typed += text;
    // Each step that already names a time selects it: "2" 2 AM, "2:15p" 2:15 PM.
    if (const int entry = entryFor(*m_box, m_typed); entry >= 0)
        m_box->setCurrentIndex(entry);
    return true;
}

} // namespace app
