#pragma once
// The main window: a view of the work session (session/WorkSession.h) showing
// the roster and the day's shifts, the week and department texts that head the
// schedule, the time interval, and the button that builds the schedule workbook.
// Its load step opens the session's database: the program's start-up.

#include "app/Splash.h"
#include "platform/MousePointer.h"
#include "platform/Services.h"
#include "platform/db/Database.h"
#include "preview/TemplateRun.h"
#include "report/ReportInputs.h"
#include "session/WorkSession.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTabBar;
class QTreeWidget;

namespace app {

class DayListMenu;
class PictureBox;

// Settings keys of the main window; the week's are the session's.
inline const QString kKeyName = QStringLiteral("cboName");
inline const QString kKeyTime = QStringLiteral("cboTime");
inline const QString kKeyDepartment = session::kKeyDepartment;
inline const QString kKeyWeek = session::kKeyWeek;
inline const QString kMainCaption = QStringLiteral("Brenmoor Software");
using session::truthValue;

class Form1 final : public QWidget, public preview::TemplateRunHost, public report::ReportInputs {
    Q_OBJECT
public:
    explicit Form1(session::WorkSession &session, QWidget *parent = nullptr);
    ~Form1() override;

    // The start-up sequence. False when the program is to end at once (no database
    // file, or one without the program's tables: the message was shown and nothing
    // else ran).
    bool Form_Load();
    // The folder of the database Form_Load opens; empty for the program's folder.
    void setDatabaseFolder(const QString &folder) { m_databaseFolder = folder; }

    // Event handlers, each under its own error report where it has one.
    void PushButton22_Click();
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void SSTab1_Click();
    void cboName_Click();
    void cboTimeIn_Click();
    // Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, and the day list's menu: one step back or
    // forward; a refused step says why and changes nothing.
    void mnuUndo_Click();
    void mnuRedo_Click();
    // The weekly sheet printed as the preview's Print does, after the run that
    // builds it; offered by the Week Grid's Print menu, not by a control here.
    void printSheet();

    // Procedures without a trap of their own (failures go to the caller's report),
    // except listSchedules, which reports under "Form1.listSchedules".
    void loadEmployees();
    void listSchedules();
    void fillTimeLists();

    // The template run's view of the window.
    void setMousePointer(int pointer) override;
    int mousePointer() const override;
    void hideMainWindow() override;
    void showMainWindow() override;
    const report::ReportInputs &reportInputs() const override { return *this; }

    // What the schedule builder reads.
    QString weekText() const override;
    QString departmentText() const override;
    bool hourly() const override;
    bool halfHour() const override;
    bool quarterHour() const override;
    QHash<std::pair<qint64, int>, QString> timeOffTexts() const override;

    // The session it shows, and its controls and state, for tests.
    session::WorkSession &session() const { return m_session; }
    platform::db::Connection &dbConnection() { return m_session.db(); }
    store::UndoHistory &undoHistory() { return m_session.undoHistory(); }
    preview::TemplateRun &templateRun() { return m_templateRun; }
    const QList<qint64> &employeeIds() const { return m_employeeIds; }
    platform::MousePointer &pointer() const { return *m_pointer; }
    Splash &splash() const { return *m_splash; }
    QPushButton *pushButton(int number) const; // 1, 2, 3, 4 or 22
    QRadioButton *option(int number) const;    // 3, 4 or 5
    QGroupBox *frame(int number) const;        // 2, 3 or 4
    QLabel *label(int number) const;           // 1, 2 or 3
    QLineEdit *txtForAWeek() const { return m_txtForAWeek; }
    QLineEdit *txtDepartment() const { return m_txtDepartment; }
    QComboBox *cboName() const { return m_cboName; }
    QComboBox *cboTimeIn() const { return m_cboTimeIn; }
    QComboBox *cboTimeOut() const { return m_cboTimeOut; }
    QTabBar *ssTab1() const { return m_ssTab1; }
    PictureBox *picture1() const { return m_picture1; }
    QTreeWidget *listView1() const { return m_listView1; }
    DayListMenu *dayListMenu() const { return m_dayListMenu; }

signals:
    // The window closed: the program is to end, and every other window with it.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void OptionClick();
    // Sets an option as a program's assignment would: selecting one runs its click.
    void setOptionValue(int number, bool value);
    void restoreOption(int number, const QString &defaultValue);
    void restoreSelectedEmployee();
    // The id of the employee selected in cboName; raises when there is none.
    qint64 selectedEmployeeId() const;
    int selectedDay() const;
    // Follows the session: the roster, the day's shifts, the week's texts and interval.
    void sessionChanged(session::Changes what, int day);
    void showWeekSettings();

    session::WorkSession &m_session;
    platform::Services &m_services;
    QList<qint64> m_employeeIds;
    QString m_databaseFolder;
    platform::MousePointer *m_pointer;
    // A window of its own, not a child: the main window's skin must not reach it.
    std::unique_ptr<Splash> m_splash;

    QPushButton *m_pushButton22, *m_pushButton1, *m_pushButton2, *m_pushButton3, *m_pushButton4;
    QGroupBox *m_frame2, *m_frame3, *m_frame4;
    QLineEdit *m_txtForAWeek, *m_txtDepartment;
    QRadioButton *m_option3, *m_option4, *m_option5;
    QButtonGroup *m_intervals;
    QTabBar *m_ssTab1;
    PictureBox *m_picture1;
    QLabel *m_label1, *m_label2, *m_label3;
    QComboBox *m_cboName, *m_cboTimeIn, *m_cboTimeOut;
    QTreeWidget *m_listView1;
    DayListMenu *m_dayListMenu;

    preview::TemplateRun m_templateRun;
};

} // namespace app
