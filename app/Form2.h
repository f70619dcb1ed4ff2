#pragma once
// The employee dialog: a name and a position, saved to the roster.

#include "platform/MousePointer.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class Form1;

class Form2 final : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog for the main window, whose roster it refreshes after a save.
    explicit Form2(Form1 &form1);

    // Save: adds the employee unless a field is empty, refreshes the roster,
    // selects the saved name and closes.
    void PushButton4_Click();
    // Close without saving.
    void PushButton1_Click();

    QLineEdit *txtName() const { return m_txtName; }
    QLineEdit *txtPosition() const { return m_txtPosition; }
    QLabel *label1(int index) const { return m_label1[index]; }
    QPushButton *pushButton(int number) const; // 1 (Close) or 4 (Save)
    platform::MousePointer &pointer() const { return *m_pointer; }

private:
    void Form_Load();

    Form1 &m_form1;
    QLabel *m_label1[2];
    QLineEdit *m_txtName;
    QLineEdit *m_txtPosition;
    QPushButton *m_pushButton4;
    QPushButton *m_pushButton1;
    platform::MousePointer *m_pointer;
};

} // namespace app
