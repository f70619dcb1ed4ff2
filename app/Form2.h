#pragma once
// The employee dialog: a name and a position, saved to the roster.

#include "platform/MousePointer.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace session {
class WorkSession;
}

namespace app {

class Form2 final : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog over parent; a save adds to the session's roster.
    Form2(session::WorkSession &session, QWidget *parent);

    // Save: adds the employee unless a field is empty and closes.
    void PushButton4_Click();
    // Close without saving.
    void PushButton1_Click();

    QLineEdit *txtName() const { return m_txtName; }
    QLineEdit *txtPosition() const { return m_txtPosition; }
    QLabel *label1(int index) const { return m_label1[index]; }
    QPushButton *pushButton(int number) const; // 1 (Close) or 4 (Save)
    platform::MousePointer &pointer() const { return *m_pointer; }
    // The name Save stored; empty before.
    QString savedName() const { return m_savedName; }

private:
    void Form_Load();

    session::WorkSession &m_session;
    QString m_savedName;
    QLabel *m_label1[2];
    QLineEdit *m_txtName;
    QLineEdit *m_txtPosition;
    QPushButton *m_pushButton4;
    QPushButton *m_pushButton1;
    platform::MousePointer *m_pointer;
};

} // namespace app
