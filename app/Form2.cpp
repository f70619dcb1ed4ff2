/*
 * Builds the modal employee dialog: a name line and a position line, a Save button that is the
 * Enter target, and a Close button, all placed in twips. The constructor then runs Form_Load,
 * whose icon, centring and hand-cursor steps each run under an error report. Save first checks the
 * two texts outside any trap: a refusal shows a warning and leaves the dialog open with its text.
 * Only then does it add the employee to the session's roster, record the name for savedName and
 * accept the dialog. Close only rejects.
 */
#include "app/Form2.h"

#include "app/WindowUtilities.h"
#include "platform/ErrorTrap.h"
#include "platform/WindowUtilities.h"
#include "session/WorkSession.h"
#include "store/Roster.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace app {

// CustomizeWindowHint drops the default caption buttons, so the caption keeps only the title, the
// system menu and the close button.
Form2::Form2(session::WorkSession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_session(session)
{
    setWindowTitle(QStringLiteral("Employee"));
    setModal(true);
    setFixedSize(twips(4560), twips(1605));
    setFont(platform::windowFont());

    // Index 1 is the Name label and index 0 the Position label, as label1(index) returns them.
    m_label1[1] = new QLabel(QStringLiteral("Name:"), this);
    m_label1[1]->setGeometry(twipsRect(120, 180, 540, 225));
    m_txtName = new QLineEdit(this);
    // No silent cut at the line edit's own limit (a cell's): Save refuses a longer text and says why.
    m_txtName->setMaxLength(std::numeric_limits<int>::max());
    m_txtName->setGeometry(twipsRect(960, 120, 3480, 345));
    m_label1[0] = new QLabel(QStringLiteral("Position:"), this);
    m_label1[0]->setGeometry(twipsRect(120, 660, 735, 225));
    m_txtPosition = new QLineEdit(this);
    m_txtPosition->setMaxLength(std::numeric_limits<int>::max());
    m_txtPosition->setGeometry(twipsRect(960, 600, 3480, 345));

    m_pushButton4 = new QPushButton(QStringLiteral("Save"), this);
    m_pushButton4->setGeometry(twipsRect(960, 1080, 1680, 405));
    m_pushButton4->setFont(platform::pushButtonFont());
    // With auto-default off on both buttons, focus on Close does not take Enter away from Save.
    m_pushButton4->setAutoDefault(false);
    m_pushButton4->setDefault(true); // Enter saves
    m_pushButton1 = new QPushButton(QStringLiteral("Close"), this);
    m_pushButton1->setGeometry(twipsRect(2760, 1080, 1680, 405));
    m_pushButton1->setFont(platform::pushButtonFont());
    m_pushButton1->setAutoDefault(false);

    platform::keepCaptionsWhole(this);

    // Tab runs name, position, Save, Close.
    setTabOrder(m_txtName, m_txtPosition);
    setTabOrder(m_txtPosition, m_pushButton4);
    setTabOrder(m_pushButton4, m_pushButton1);
    connect(m_pushButton4, &QPushButton::clicked, this, &Form2::PushButton4_Click);
    connect(m_pushButton1, &QPushButton::clicked, this, &Form2::PushButton1_Click);

    // The pointer watches the buttons and the background; its hand icon is set by step 103 of
    // Form_Load.
    m_pointer = new platform::MousePointer(*this);
    m_pointer->watchButtons({m_pushButton4, m_pushButton1});
    m_pointer->watchBackground({this});
    // Runs last, because step 103 needs m_pointer.
    Form_Load();
}

void Form2::Form_Load()
{
    // A failing step is reported under "Form2.Form_Load" with its step number.
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("Form2.Form_Load"));
    trap(100, [&] { platform::UseSystemBackColors(this); });
    trap(101, [&] { setWindowIcon(applicationIcon()); });
    trap(102, [&] { platform::CenterForm(this); });
    trap(103, [&] { m_pointer->setMouseIcon(platform::loadHandCursor(m_session.services().environment.programFolder())); });
}

void Form2::PushButton4_Click()
{
    const QString name = m_txtName->text();
    const QString position = m_txtPosition->text();
    // When both texts are empty, the name message is the one shown.
    if (name.isEmpty() || position.isEmpty()) {
        m_session.services().messages.show({name.isEmpty() ? QStringLiteral("Enter the employee's name.")
                                                         : QStringLiteral("Enter the employee's position (Cook, Server, ...)."),
                                          platform::kAppTitle, platform::MessageIcon::Warning});
        return;
    }
    // The dialog stays open with the text, so the user can shorten it.
    if (const QString tooLong = store::employeeTooLong(name, position); !tooLong.isEmpty()) {
        m_session.services().messages.show({tooLong, platform::kAppTitle, platform::MessageIcon::Warning});
        return;
    }
    // Only the add and the close are trapped; the validation messages above are plain warnings.
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("Form2.PushButton4_Click"));
    trap(100, [&] {
        m_session.addEmployee(name, position);
        // Set only after addEmployee returns, so a failed add leaves savedName empty.
        m_savedName = name;
    });
    trap(103, [&] { accept(); });
}

void Form2::PushButton1_Click()
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("Form2.PushButton1_Click"));
    trap(100, [&] { reject(); });
}

QPushButton *Form2::pushButton(int number) const
{
    // Any other number gives nullptr.
    return number == 4 ? m_pushButton4 : number == 1 ? m_pushButton1 : nullptr;
}

} // namespace app
