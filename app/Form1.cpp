/*
 * The main window. It builds a fixed layout, opens the database in Form_Load, and mirrors the
 * session's state in its controls. Control flows from the button, option and text slots into the
 * session (adding and removing shifts, deleting employees, setting the interval, department and
 * week text). It comes back through WorkSession::changed into sessionChanged, which reloads the
 * employee box, the shown day's shift list and the week settings. The employee box and
 * m_employeeIds are filled together and must stay in the same order, because selectedEmployeeId
 * and EmployeeMenu read one by the position in the other. Most steps run under a numbered step of
 * an ErrorTrap named for the handler.
 */
#include "app/Form1.h"

#include "app/DayListMenu.h"
#include "app/EmployeeMenu.h"
#include "app/Form2.h"
#include "app/SessionActions.h"
#include "session/ShiftEdits.h"
#include "app/IsInstalled.h"
#include "app/TypedTime.h"
#include "app/UserDatabase.h"
#include "app/WeekGridMenuBar.h"
#include "app/WeekGridWindow.h"
#include "app/WindowUtilities.h"
#include "planstore/TimeOff.h"
#include "platform/ErrorTrap.h"
#include "platform/TargetFile.h"
#include "platform/TimeText.h"
#include "platform/WindowUtilities.h"
#include "preview/Form3.h"
#include "store/EmptyShift.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

namespace app {

using platform::ErrorTrap;

namespace {

QPushButton *makeButton(const QString &caption, QWidget *parent, int left, int top, int width, int height)
{
    auto *button = new QPushButton(caption, parent);
    button->setFont(platform::pushButtonFont());
    button->setGeometry(twipsRect(left, top, width, height));
    return button;
}

QLabel *makeLabel(const QString &caption, QWidget *parent, int left, int top, int width, int height)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(twipsRect(left, top, width, height));
    return label;
}

QComboBox *makeDropDown(QWidget *parent, int left, int top, int width, int height)
{
    auto *box = new QComboBox(parent);
    box->setGeometry(twipsRect(left, top, width, height));
    return box;
}

} // namespace

Form1::Form1(session::WorkSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_session(session), m_services(session.services()), m_templateRun(m_services, session.db(), *this)
{
    buildControls();
    platform::keepCaptionsWhole(this);
    // Both menus take controls that buildControls has just created, so they must be made after it.
    // EmployeeMenu keeps a reference to m_employeeIds, so later refills of that list are what the
    // menu sees.
    m_dayListMenu = new DayListMenu(session, m_listView1, m_ssTab1);
    new EmployeeMenu(session, m_cboName, m_employeeIds);
    m_pointer = new platform::MousePointer(*this);
    m_pointer->watchButtons({m_pushButton22, m_pushButton1, m_pushButton2, m_pushButton3, m_pushButton4});
    m_pointer->watchBackground({this, m_frame2, m_frame3, m_frame4, m_picture1, m_listView1, m_listView1->viewport()});
    m_splash = std::make_unique<Splash>(m_services);
    addUndoKeys(session, this);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this), &QShortcut::activated, this,
            [this] { WeekGridWindow::showFor(m_session, this); });
    connect(&session, &session::WorkSession::changed, this, &Form1::sessionChanged);
    // The action is parented to the window and given an object name, but it is added to no widget
    // here. Triggering it runs printSheet.
    auto *printSheetAction = new QAction(QStringLiteral("Sheet"), this);
    printSheetAction->setObjectName(kPrintSheetAction);
    connect(printSheetAction, &QAction::triggered, this, &Form1::printSheet);
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    setFixedSize(twips(10560), twips(5700));
    setFont(platform::windowFont());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_pushButton22 = makeButton(QStringLiteral("Start Creating Template"), this, 120, 120, 10320, 400);

    m_frame3 = new QGroupBox(QStringLiteral("For The Week Of..."), this);
    m_frame3->setGeometry(twipsRect(120, 580, 3000, 800));
    m_txtForAWeek = new QLineEdit(m_frame3);
    m_txtForAWeek->setGeometry(twipsRect(240, 300, 2505, 345));

    m_frame4 = new QGroupBox(QStringLiteral("Department Name"), this);
    m_frame4->setGeometry(twipsRect(3240, 580, 3000, 800));
    m_txtDepartment = new QLineEdit(m_frame4);
    m_txtDepartment->setGeometry(twipsRect(240, 300, 2505, 345));

    m_frame2 = new QGroupBox(QStringLiteral("Time Intervals"), this);
    m_frame2->setGeometry(twipsRect(6360, 600, 4080, 800));
    m_option3 = new QRadioButton(QStringLiteral("Hourly"), m_frame2);
    m_option3->setGeometry(twipsRect(240, 350, 975, 255));
    m_option4 = new QRadioButton(QStringLiteral("Half-hour"), m_frame2);
    m_option4->setGeometry(twipsRect(1320, 350, 1095, 255));
    m_option5 = new QRadioButton(QStringLiteral("15 minutes"), m_frame2);
    m_option5->setGeometry(twipsRect(2640, 350, 1335, 255));
    m_intervals = new QButtonGroup(this);
    m_intervals->addButton(m_option3, 3);
    m_intervals->addButton(m_option4, 4);
    m_intervals->addButton(m_option5, 5);
    // Hourly is checked before Form_Load reads the stored option states, which may then change it.
    m_option3->setChecked(true);

    m_ssTab1 = new QTabBar(this);
    // The tab index equals the store's day number, which selectedDay hands to listDay and the
    // shift edits.
    for (int day = 0; day < store::kDays; ++day)
        m_ssTab1->addTab(store::dayName(day));
    m_ssTab1->setUsesScrollButtons(false);
    m_ssTab1->setExpanding(false);
    m_ssTab1->setGeometry(twipsRect(120, 1440, 10320, 4125));

    // One set of controls serves every tab: it lies over the tab strip's page area.
    m_picture1 = new PictureBox(this);
    m_picture1->setGeometry(twipsRect(180, 1800, 10210, 3720));
    m_label3 = makeLabel(QStringLiteral("Employee:"), m_picture1, 240, 180, 870, 225);
    m_cboName = makeDropDown(m_picture1, 1200, 135, 2055, 345);
    m_label2 = makeLabel(QStringLiteral("Time In:"), m_picture1, 3480, 180, 660, 225);
    m_cboTimeIn = makeDropDown(m_picture1, 4320, 120, 2295, 345);
    m_label1 = makeLabel(QStringLiteral("Time Out:"), m_picture1, 6840, 180, 810, 225);
    m_cboTimeOut = makeDropDown(m_picture1, 7800, 120, 2295, 345);
    new TypedTime(m_cboTimeIn);
    new TypedTime(m_cboTimeOut);
    m_pushButton1 = makeButton(QStringLiteral("Add Employee"), m_picture1, 120, 600, 2400, 400);
    m_pushButton2 = makeButton(QStringLiteral("Delete Employee"), m_picture1, 2640, 600, 2400, 400);
    m_pushButton3 = makeButton(QStringLiteral("Add Schedule"), m_picture1, 5160, 600, 1815, 400);
    m_pushButton4 = makeButton(QStringLiteral("Delete Schedule"), m_picture1, 7080, 600, 3000, 400);
    m_listView1 = new QTreeWidget(m_picture1);
    m_listView1->setGeometry(twipsRect(90, 1080, 10005, 2535));
    m_listView1->setRootIsDecorated(false);
    m_listView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView1->setAllColumnsShowFocus(true);
    m_listView1->header()->setMinimumSectionSize(0);
    m_listView1->header()->setStretchLastSection(false);

    // Focus moves in the order of this array, not in the order the controls are placed.
    QWidget *focusOrder[] = {m_ssTab1,      m_cboName,      m_listView1,    m_cboTimeIn,    m_pushButton22,
                             m_pushButton1, m_pushButton3,  m_pushButton2,  m_pushButton4,  m_option4,
                             m_option3,     m_option5,      m_txtForAWeek,  m_txtDepartment, m_cboTimeOut};
    // Each entry is linked to the one before it, so the 15 entries give 14 setTabOrder calls.
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    connect(m_pushButton22, &QPushButton::clicked, this, &Form1::PushButton22_Click);
    connect(m_pushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(m_pushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(m_pushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(m_pushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(m_option3, &QRadioButton::clicked, this, &Form1::Option3_Click);
    connect(m_option4, &QRadioButton::clicked, this, &Form1::Option4_Click);
    connect(m_option5, &QRadioButton::clicked, this, &Form1::Option5_Click);
    connect(m_ssTab1, &QTabBar::currentChanged, this, &Form1::SSTab1_Click);
    connect(m_cboName, &QComboBox::currentIndexChanged, this, &Form1::cboName_Click);
    connect(m_cboTimeIn, &QComboBox::currentIndexChanged, this, &Form1::cboTimeIn_Click);
    // textChanged also fires for the setText calls in Form_Load and showWeekSettings, so those
    // values pass back into the session too.
    connect(m_txtDepartment, &QLineEdit::textChanged, this, [this](const QString &text) { m_session.setDepartment(text); });
    connect(m_txtForAWeek, &QLineEdit::textChanged, this, [this](const QString &text) { m_session.setWeekText(text); });
}

// Returns false only when the database is absent, declined or incomplete. Once it is open, the
// remaining steps are reported one by one and the result is true.
bool Form1::Form_Load()
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.Form_Load"));
    const QString folder = m_services.environment.programFolder();
    // A folder named on the command line is taken as it is; the default one may be the
    // user's own, which an installed program offers to create.
    const QString dataFolder =
        m_databaseFolder.isEmpty() ? store::databaseFolder(m_services.environment) : m_databaseFolder;
    // OfferDatabase sets declined when the offer is refused. That choice decides between the
    // declined message and the not-found message.
    bool databaseFound = false, declined = false;
    // Because of the short-circuit, no offer is made when the file exists, and none is made for a
    // folder given on the command line.
    trap(100, [&] {
        databaseFound = platform::FileExists(store::databasePath(dataFolder)) ||
                        (m_databaseFolder.isEmpty() && OfferDatabase(m_services, dataFolder, &declined));
    });
    if (!databaseFound) {
        m_services.messages.show(platform::MessageRequest{
            declined ? declinedDatabaseMessage(dataFolder) : store::notFoundMessage(dataFolder)});
        return false;
    }
    trap(101, [&] {
        platform::checkLinks(store::databasePath(dataFolder)); // as every file the program writes
        m_session.db().Open(store::connectionString(dataFolder));
        // One message for all that is missing, instead of a report from every step that needs it.
        if (const QString missing = store::missingParts(m_session.db(), store::databasePath(dataFolder));
            !missing.isEmpty()) {
            m_session.db().Close();
            m_services.messages.show(platform::MessageRequest{missing});
            databaseFound = false;
        }
    });
    if (!databaseFound)
        return false;
    trap(102, [&] { ApplySkin(*this, folder); });
    trap(103, [&] { platform::CenterForm(this); });
    trap(104, [&] {
        setWindowTitle(kMainCaption);
        setWindowIcon(applicationIcon());
    });
    trap(105, [&] { m_pointer->setMouseIcon(platform::loadHandCursor(folder)); });
    trap(106, [&] { MaybeOpenHomePage(m_services); });
    trap(107, [&] { m_splash->SplashShow(); });
    trap(108, [&] {
        // Column 0 holds the shift id that Delete Schedule reads back. Its width of 1 keeps the id
        // out of sight.
        m_listView1->setHeaderLabels({QStringLiteral("id"), QStringLiteral("TimeIn"), QStringLiteral("TimeOut"),
                                      QStringLiteral("Employee")});
        const int widths[] = {1, 1500, 1500, 4000};
        for (int column = 0; column < 4; ++column)
            m_listView1->setColumnWidth(column, twips(widths[column]));
    });
    // The employees are loaded before step 113, which needs the box's count to check the stored
    // position.
    trap(109, [&] { loadEmployees(); });
    trap(110, [&] { listSchedules(); });
    trap(111, [&] { m_txtForAWeek->setText(m_session.weekText()); });
    trap(112, [&] { m_txtDepartment->setText(m_session.department()); });
    trap(113, [&] {
        if (m_cboName->count() > 0)
            restoreSelectedEmployee();
    });
    // With no stored values the defaults "1", "0", "0" select Hourly. Each true value also runs
    // OptionClick, setting the session interval and refilling the time lists.
    trap(114, [&] { restoreOption(3, QStringLiteral("1")); });
    trap(115, [&] { restoreOption(4, QStringLiteral("0")); });
    trap(116, [&] { restoreOption(5, QStringLiteral("0")); });
    // The stored states may leave no interval selected; the lists need one, and
    // Hourly is the initial choice.
    trap(117, [&] {
        if (!m_intervals->checkedButton())
            setOptionValue(3, true);
    });
    // Refilled again here because a false stored value only unchecks its button and refills
    // nothing.
    trap(118, [&] { fillTimeLists(); });
    trap(119, [&] { CheckExcel(m_services.messages); });
    return true;
}

// Reads back the position that cboName_Click stores. -1 is accepted and means no selection. For
// example, a stored "5" with three employees throws "Invalid property value", which step 113
// reports.
void Form1::restoreSelectedEmployee()
{
    bool isNumber = false;
    const int position = m_services.settings.value(kKeyName, QStringLiteral("0")).trimmed().toInt(&isNumber);
    if (!isNumber)
        throw platform::Error(QStringLiteral("Type mismatch"));
    if (position < -1 || position >= m_cboName->count())
        throw platform::Error(QStringLiteral("Invalid property value"));
    m_cboName->setCurrentIndex(position);
}

void Form1::restoreOption(int number, const QString &defaultValue)
{
    // For example, number 4 gives the key "Option4".
    const QString key = QStringLiteral("Option") + QString::number(number);
    setOptionValue(number, truthValue(m_services.settings.value(key, defaultValue)));
}

// A true value checks the button and runs OptionClick. A false value only unchecks it, so it may
// leave no option checked and leaves the time lists as they were.
void Form1::setOptionValue(int number, bool value)
{
    QRadioButton *button = option(number);
    if (value) {
        button->setChecked(true);
        OptionClick();
    } else if (button->isChecked()) {
        // An exclusive group refuses to clear its checked button.
        m_intervals->setExclusive(false);
        button->setChecked(false);
        m_intervals->setExclusive(true);
    }
}

// When no button is checked, the chain below falls through to Hourly.
void Form1::OptionClick()
{
    // A click leaves exactly one option selected.
    m_session.setInterval(m_option5->isChecked()   ? planning::Interval::QuarterHour
                          : m_option4->isChecked() ? planning::Interval::HalfHour
                                                   : planning::Interval::Hourly);
    fillTimeLists();
}

// day < 0 stands for every day. A Roster change reloads the box and then puts back the previously
// selected employee by id.
void Form1::sessionChanged(session::Changes what, int day)
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.sessionChanged"));
    if (what & session::Change::Roster) {
        // Keep the selected employee where they still are.
        const qint64 selected = m_employeeIds.value(m_cboName->currentIndex(), -1);
        trap(100, [&] { loadEmployees(); });
        trap(101, [&] { m_cboName->setCurrentIndex(int(m_employeeIds.indexOf(selected))); });
    }
    // Only a change to the shown day, or to all days, reloads the list. For example, a shift added
    // on day 2 while tab 4 is shown changes nothing here.
    if ((what & (session::Change::Roster | session::Change::Shifts)) && (day < 0 || day == selectedDay()))
        listSchedules();
    if (what & session::Change::Week)
        trap(102, [&] { showWeekSettings(); });
}

void Form1::showWeekSettings()
{
    // Only differing text is set, so equal text is left untouched.
    if (m_txtForAWeek->text() != m_session.weekText())
        m_txtForAWeek->setText(m_session.weekText());
    if (m_txtDepartment->text() != m_session.department())
        m_txtDepartment->setText(m_session.department());
    const planning::Interval interval = m_session.interval();
    QRadioButton *wanted = interval == planning::Interval::Hourly     ? m_option3
                           : interval == planning::Interval::HalfHour ? m_option4
                                                                      : m_option5;
    // A programmatic setChecked does not emit clicked, so OptionClick does not run and the lists
    // are refilled directly. When no option is checked yet, none is forced here.
    if (!wanted->isChecked() && m_intervals->checkedButton()) {
        wanted->setChecked(true);
        fillTimeLists();
    }
}

void Form1::Option3_Click() { OptionClick(); }
void Form1::Option4_Click() { OptionClick(); }
void Form1::Option5_Click() { OptionClick(); }

void Form1::fillTimeLists()
{
    // Blocked so that clearing and refilling do not reach cboTimeIn_Click.
    const QSignalBlocker blockIn(m_cboTimeIn);
    const QSignalBlocker blockOut(m_cboTimeOut);
    m_cboTimeIn->clear();
    m_cboTimeOut->clear();
    // The first selected option wins; Hourly when none is (start-up keeps one selected).
    const int stepMinutes = m_option3->isChecked() ? 60 : m_option4->isChecked() ? 30 : m_option5->isChecked() ? 15 : 60;
    const QStringList times = platform::timeListEntries(stepMinutes);
    m_cboTimeIn->addItems(times);
    m_cboTimeOut->addItems(times);
    // A combo box selects its first entry when filled; the lists start with none.
    m_cboTimeIn->setCurrentIndex(-1);
    m_cboTimeOut->setCurrentIndex(-1);
}

// The position is stored, not the employee id, and restoreSelectedEmployee reads it back. An index
// of -1 is not stored, so clearing the box keeps the last value.
void Form1::cboName_Click()
{
    if (m_cboName->currentIndex() >= 0)
        m_services.settings.setValue(kKeyName, QString::number(m_cboName->currentIndex()));
}

void Form1::cboTimeIn_Click()
{
    if (m_cboTimeIn->currentIndex() >= 0)
        m_services.settings.setValue(kKeyTime, QString::number(m_cboTimeIn->currentIndex()));
}

void Form1::SSTab1_Click() { listSchedules(); }

// The box and m_employeeIds get one entry each per employee, in roster order. Signals are blocked,
// so the reset to no selection is not stored by cboName_Click.
void Form1::loadEmployees()
{
    const std::vector<store::Employee> roster = store::loadRoster(m_session.db());
    const QSignalBlocker block(m_cboName);
    m_cboName->clear();
    m_employeeIds.clear();
    for (const store::Employee &employee : roster) {
        m_cboName->addItem(employee.name);
        m_employeeIds.append(employee.id);
    }
    m_cboName->setCurrentIndex(-1);
}

int Form1::selectedDay() const { return m_ssTab1->currentIndex(); }

// Throws instead of returning a default, so a caller inside a trap reports the missing selection
// as an error.
qint64 Form1::selectedEmployeeId() const
{
    const int position = m_cboName->currentIndex();
    if (position < 0 || position >= m_employeeIds.size())
        throw platform::Error(QStringLiteral("Subscript out of range"));
    return m_employeeIds.at(position);
}

// If step 100 fails, rows stays empty and the list is still cleared. On the last tab the day after
// wraps to day 0 through the modulo.
void Form1::listSchedules()
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.listSchedules"));
    std::vector<store::ShiftRow> rows;
    trap(100, [&] { rows = store::listDay(m_session.db(), selectedDay()); });
    trap(101, [&] { m_listView1->clear(); });
    trap(102, [&] {
        QList<QTreeWidgetItem *> items;
        items.reserve(static_cast<qsizetype>(rows.size()));
        const QString nextDay = store::dayName((selectedDay() + 1) % store::kDays);
        for (const store::ShiftRow &row : rows) {
            auto *item = new QTreeWidgetItem(
                QStringList{QString::number(row.id), row.timeIn.toString(), row.timeOut.toString(), row.employee});
            // A night shift says where it ends; the columns keep their texts.
            if (!row.timeIn.isNull() && !row.timeOut.isNull() && row.timeOut.toTime() < row.timeIn.toTime())
                for (int column = 1; column < 4; ++column)
                    item->setToolTip(column, QStringLiteral("Ends the next day, %1, at %2")
                                                 .arg(nextDay, platform::shortTimeText(row.timeOut.toTime())));
            items << item;
        }
        m_listView1->addTopLevelItems(items);
    });
}

void Form1::PushButton22_Click() { m_templateRun.PushButton22_Click(); }

void Form1::PushButton1_Click()
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.PushButton1_Click"));
    trap(100, [&] {
        Form2 dialog(m_session, this);
        if (dialog.exec() == QDialog::Accepted)
            // The first entry with the saved name, as a name is all the list shows.
            m_cboName->setCurrentIndex(m_cboName->findText(dialog.savedName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
}

void Form1::PushButton2_Click()
{
    const int position = m_cboName->currentIndex();
    if (position < 0)
        return;
    platform::MessageRequest question{QStringLiteral("Are you sure you want to delete ") + m_cboName->currentText()
                                      + QLatin1Char('?')};
    question.icon = platform::MessageIcon::Question;
    question.buttons = platform::MessageButtons::YesNo;
    question.defaultAnswer = platform::MessageAnswer::Yes;
    if (m_services.messages.show(question) != platform::MessageAnswer::Yes)
        return;

    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.PushButton2_Click"));
    // The id is taken by position from the list filled alongside the box.
    const qint64 id = m_employeeIds.value(position);
    trap(100, [&] { m_session.deleteEmployee(id); });
}

void Form1::PushButton3_Click()
{
    // The times are checked before the employee. The message names whichever time list, or both,
    // has no selection.
    if (m_cboTimeIn->currentIndex() < 0 || m_cboTimeOut->currentIndex() < 0) {
        // The message of old, and what is missing.
        const bool neither = m_cboTimeIn->currentIndex() < 0 && m_cboTimeOut->currentIndex() < 0;
        showWarning(m_services, QStringLiteral("You forgot to select schedule.\nPick %1 in the time lists.")
                        .arg(neither ? QStringLiteral("a time in and a time out")
                             : m_cboTimeIn->currentIndex() < 0 ? QStringLiteral("a time in")
                                                               : QStringLiteral("a time out")));
        return;
    }
    // An ordinary click, not a fault: the list is blank after Delete Employee or an undo.
    if (m_cboName->currentIndex() < 0) {
        showWarning(m_services, QStringLiteral("Select the employee who works the shift."));
        return;
    }
    const QString timeIn = m_cboTimeIn->currentText();
    const QString timeOut = m_cboTimeOut->currentText();
    // The empty-shift rule is tested before any store call, with the same refusal text the edit
    // dialog shows.
    if (store::isEmptyShift(store::shiftTime(timeIn), store::shiftTime(timeOut))) {
        showWarning(m_services, store::kEmptyShiftRefusal);
        return;
    }
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.PushButton3_Click"));
    const int day = selectedDay();
    std::optional<session::EditOutcome> outcome;
    trap(100, [&] {
        const qint64 employee = selectedEmployeeId();
        outcome = m_session.shifts().add({day, 0, employee, store::shiftTime(timeIn), store::shiftTime(timeOut)});
        // A missing employee is thrown inside step 100, so it is reported as an error. An overlap
        // is shown after the trap, as a refusal.
        if (outcome->refusal == session::EditOutcome::Refusal::NoSuchEmployee)
            throw platform::Error(QStringLiteral("No employee has the id %1.").arg(employee));
    });
    if (outcome && outcome->refusal == session::EditOutcome::Refusal::Overlaps)
        showOverlapRefusal(m_services, outcome->reason);
}

void Form1::printSheet()
{
    // A run that failed has said why; the preview may still show an older sheet.
    if (m_templateRun.PushButton22_Click())
        m_templateRun.form3()->mnuPrint_Click();
}

void Form1::mnuUndo_Click() { runUndoStep(m_session, true); }
void Form1::mnuRedo_Click() { runUndoStep(m_session, false); }

void Form1::PushButton4_Click()
{
    if (m_listView1->topLevelItemCount() == 0) {
        showWarning(m_services, QStringLiteral("%1 has no shift to delete.").arg(store::dayName(selectedDay())));
        return;
    }
    const QList<QTreeWidgetItem *> selected = m_listView1->selectedItems();
    if (selected.isEmpty()) {
        showWarning(m_services, QStringLiteral("Select the shift to delete in the list first."));
        return;
    }
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.PushButton4_Click"));
    trap(100, [&] {
        bool isNumber = false;
        // The id comes from the hidden column 0 that listSchedules fills.
        const qint64 shiftId = selected.first()->text(0).toLongLong(&isNumber);
        if (!isNumber)
            throw platform::Error(QStringLiteral("Type mismatch"));
        // A shift another window took meanwhile is gone from the list too.
        if (!m_session.shifts().remove(selectedDay(), shiftId).done())
            listSchedules();
    });
}

void Form1::setMousePointer(int pointer) { m_pointer->setValue(pointer); }
int Form1::mousePointer() const { return m_pointer->value(); }
void Form1::hideMainWindow() { hide(); }
void Form1::showMainWindow() { show(); }

QString Form1::weekText() const { return m_txtForAWeek->text(); }
QString Form1::departmentText() const { return m_txtDepartment->text(); }
bool Form1::hourly() const { return m_option3->isChecked(); }
bool Form1::halfHour() const { return m_option4->isChecked(); }
bool Form1::quarterHour() const { return m_option5->isChecked(); }

QHash<std::pair<qint64, int>, QString> Form1::timeOffTexts() const
{
    return planning::workingWeekTimeOff(m_session.db());
}

// The numbers match the ones in the member names. Any other number gives nullptr, as do option,
// frame and label.
QPushButton *Form1::pushButton(int number) const
{
    switch (number) {
    case 1: return m_pushButton1;
    case 2: return m_pushButton2;
    case 3: return m_pushButton3;
    case 4: return m_pushButton4;
    case 22: return m_pushButton22;
    default: return nullptr;
    }
}

QRadioButton *Form1::option(int number) const
{
    switch (number) {
    case 3: return m_option3;
    case 4: return m_option4;
    case 5: return m_option5;
    default: return nullptr;
    }
}

QGroupBox *Form1::frame(int number) const
{
    switch (number) {
    case 2: return m_frame2;
    case 3: return m_frame3;
    case 4: return m_frame4;
    default: return nullptr;
    }
}

QLabel *Form1::label(int number) const
{
    switch (number) {
    case 1: return m_label1;
    case 2: return m_label2;
    case 3: return m_label3;
    default: return nullptr;
    }
}

void Form1::closeEvent(QCloseEvent *event)
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.Form_Unload"));
    trap(100, [&] {
        // The database is closed only when it is still open, for example not after a Form_Load
        // that never opened it.
        if (m_session.db().state() != platform::db::adStateClosed)
            m_session.db().Close();
    });
    // Emptying the ids makes EmployeeMenu's selectedId() find no employee from here on.
    m_employeeIds = {};
    // Pending events are processed before the close is accepted and programEnded is emitted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    event->accept();
    emit programEnded();
}

} // namespace app
