#pragma once
// Typing a time into a drop-down time list: "14:00", "2 PM", "2:00 PM", "2:15p"
// select that entry at once (a time off the list's step the entry before it), instead of up to 95 presses of Down. Keys that are
// no part of a time (the arrows, Tab) keep their usual work.

#include <QObject>
#include <QString>

class QComboBox;

namespace app {

class TypedTime final : public QObject {
    Q_OBJECT
public:
    // Watches box; the typed text starts anew after the platform's keyboard search pause.
    explicit TypedTime(QComboBox *box);

    // The entry whose time the text names, else the one before that time; -1 when
    // the text names no time.
    static int entryFor(const QComboBox &box, const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_box;
    QString m_typed;
    qint64 m_lastKey = 0;
};

} // namespace app
