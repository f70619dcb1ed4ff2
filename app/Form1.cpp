#include "app/Form1.h"

#include "app/DayListMenu.h"
#include "app/EmployeeMenu.h"
#include "app/Form2.h"
#include "app/IsInstalled.h"
#include "app/TypedTime.h"
#include "app/UserDatabase.h"
#include "app/WeekGridWindow.h"
#include "app/WindowUtilities.h"
#include "planning/TimeOff.h"
#include "platform/ErrorTrap.h"
#include "platform/TargetFile.h"
#include "platform/TimeText.h"
#include "platform/WindowUtilities.h"
#include "store/EmptyShift.h"
#include "store/Roster.h"
#include "store/ShiftSteps.h"
#include "store/ShiftDatabase.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

namespace app {

using platform::ErrorTrap;

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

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

bool truthValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(kTrue, Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(kFalse, Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber)
        throw platform::Error(QStringLiteral("Type mismatch"));
    return number != 0;
}

Form1::Form1(platform::Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_services(services), m_templateRun(services, m_dbConnection, *this)
{
    buildControls();
    platform::keepCaptionsWhole(this);
    m_dayListMenu = new DayListMenu(*this);
    new EmployeeMenu(*this);
    m_pointer = new platform::MousePointer(*this);
    m_pointer->watchButtons({m_pushButton22, m_pushButton1, m_pushButton2, m_pushButton3, m_pushButton4});
    m_pointer->watchBackground({this, m_frame2, m_frame3, m_frame4, m_picture1, m_listView1, m_listView1->viewport()});
    m_splash = std::make_unique<Splash>(services);
    addUndoKeys(this);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this), &QShortcut::activated, this,
            [this] { WeekGridWindow::showFor(*this); });
}

void Form1::addUndoKeys(QWidget *window)
{
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), window), &QShortcut::activated, this,
            &Form1::mnuUndo_Click);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        connect(new QShortcut(keys, window), &QShortcut::activated, this, &Form1::mnuRedo_Click);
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
    m_option3->setChecked(true);

    m_ssTab1 = new QTabBar(this);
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

    QWidget *focusOrder[] = {m_ssTab1,      m_cboName,      m_listView1,    m_cboTimeIn,    m_pushButton22,
                             m_pushButton1, m_pushButton3,  m_pushButton2,  m_pushButton4,  m_option4,
                             m_option3,     m_option5,      m_txtForAWeek,  m_txtDepartment, m_cboTimeOut};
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
    connect(m_txtDepartment, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_services.settings.setValue(kKeyDepartment, text); });
    connect(m_txtForAWeek, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_services.settings.setValue(kKeyWeek, text); });
}

bool Form1::Form_Load()
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.Form_Load"));
    const QString folder = m_services.environment.programFolder();
    // A folder named on the command line is taken as it is; the default one may be the
    // user's own, which an installed program offers to create.
    const QString dataFolder =
        m_databaseFolder.isEmpty() ? store::databaseFolder(m_services.environment) : m_databaseFolder;
    bool databaseFound = false, declined = false;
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
        m_dbConnection.Open(store::connectionString(dataFolder));
        // One message for all that is missing, instead of a report from every step that needs it.
        if (const QString missing = store::missingParts(m_dbConnection, store::databasePath(dataFolder));
            !missing.isEmpty()) {
            m_dbConnection.Close();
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
        m_listView1->setHeaderLabels({QStringLiteral("id"), QStringLiteral("TimeIn"), QStringLiteral("TimeOut"),
                                      QStringLiteral("Employee")});
        const int widths[] = {1, 1500, 1500, 4000};
        for (int column = 0; column < 4; ++column)
            m_listView1->setColumnWidth(column, twips(widths[column]));
    });
    trap(109, [&] { loadEmployees(); });
    trap(110, [&] { listSchedules(); });
    trap(111, [&] {
        const QString today = QLocale::system().toString(m_services.clock.today(), QLocale::ShortFormat);
        m_txtForAWeek->setText(m_services.settings.value(kKeyWeek, today));
    });
    trap(112, [&] { m_txtDepartment->setText(m_services.settings.value(kKeyDepartment, QString())); });
    trap(113, [&] {
        if (m_cboName->count() > 0)
            restoreSelectedEmployee();
    });
    trap(114, [&] { restoreOption(3, QStringLiteral("1")); });
    trap(115, [&] { restoreOption(4, QStringLiteral("0")); });
    trap(116, [&] { restoreOption(5, QStringLiteral("0")); });
    // The stored states may leave no interval selected; the lists need one, and
    // Hourly is the initial choice.
    trap(117, [&] {
        if (!m_intervals->checkedButton())
            setOptionValue(3, true);
    });
    trap(118, [&] { fillTimeLists(); });
    trap(119, [&] { CheckExcel(m_services.messages); });
    return true;
}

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
    const QString key = QStringLiteral("Option") + QString::number(number);
    setOptionValue(number, truthValue(m_services.settings.value(key, defaultValue)));
}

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

void Form1::OptionClick()
{
    m_services.settings.setValue(QStringLiteral("Option3"), m_option3->isChecked() ? kTrue : kFalse);
    m_services.settings.setValue(QStringLiteral("Option4"), m_option4->isChecked() ? kTrue : kFalse);
    m_services.settings.setValue(QStringLiteral("Option5"), m_option5->isChecked() ? kTrue : kFalse);
    fillTimeLists();
}

void Form1::Option3_Click() { OptionClick(); }
void Form1::Option4_Click() { OptionClick(); }
void Form1::Option5_Click() { OptionClick(); }

void Form1::fillTimeLists()
{
    const QSignalBlocker blockIn(m_cboTimeIn);
    const QSignalBlocker blockOut(m_cboTimeOut);
    m_cboTimeIn->clear();
    m_cboTimeOut->clear();
    // The first selected option wins; Hourly when none is (start-up keeps one selected).
    const int stepMinutes = m_option3->isChecked() ? 60 : m_option4->isChecked() ? 30 : m_option5->isChecked() ? 15 : 60;
    QStringList times;
    for (int minutes = 0; minutes <= 23 * 60 + 59; minutes += stepMinutes)
        times << platform::timeListText(QTime(0, 0).addSecs(minutes * 60));
    m_cboTimeIn->addItems(times);
    m_cboTimeOut->addItems(times);
    // A combo box selects its first entry when filled; the lists start with none.
    m_cboTimeIn->setCurrentIndex(-1);
    m_cboTimeOut->setCurrentIndex(-1);
}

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

void Form1::loadEmployees()
{
    const std::vector<store::Employee> roster = store::loadRoster(m_dbConnection);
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

qint64 Form1::selectedEmployeeId() const
{
    const int position = m_cboName->currentIndex();
    if (position < 0 || position >= m_employeeIds.size())
        throw platform::Error(QStringLiteral("Subscript out of range"));
    return m_employeeIds.at(position);
}

void Form1::listSchedules()
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.listSchedules"));
    std::vector<store::ShiftRow> rows;
    trap(100, [&] { rows = store::listDay(m_dbConnection, selectedDay()); });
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
    emit weekChanged();
}

void Form1::PushButton22_Click() { m_templateRun.PushButton22_Click(); }

void Form1::PushButton1_Click()
{
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.PushButton1_Click"));
    trap(100, [&] {
        Form2 dialog(*this);
        dialog.exec();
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
    const qint64 id = m_employeeIds.value(position);
    // The employee and their shifts on every day go together: another window or
    // a script adding a shift meanwhile cannot leave one behind.
    trap(100, [&] {
        if (auto record = store::takeEmployee(m_dbConnection, id))
            m_undoHistory.push(store::employeeDeleted(std::move(*record)));
    });
    trap(101, [&] { loadEmployees(); });
    trap(102, [&] { listSchedules(); });
}

void Form1::PushButton3_Click()
{
    if (m_cboTimeIn->currentIndex() < 0 || m_cboTimeOut->currentIndex() < 0) {
        // The message of old, and what is missing.
        const bool neither = m_cboTimeIn->currentIndex() < 0 && m_cboTimeOut->currentIndex() < 0;
        showWarning(QStringLiteral("You forgot to select schedule.\nPick %1 in the time lists.")
                        .arg(neither ? QStringLiteral("a time in and a time out")
                             : m_cboTimeIn->currentIndex() < 0 ? QStringLiteral("a time in")
                                                               : QStringLiteral("a time out")));
        return;
    }
    // An ordinary click, not a fault: the list is blank after Delete Employee or an undo.
    if (m_cboName->currentIndex() < 0) {
        showWarning(QStringLiteral("Select the employee who works the shift."));
        return;
    }
    const QString timeIn = m_cboTimeIn->currentText();
    const QString timeOut = m_cboTimeOut->currentText();
    if (store::isEmptyShift(store::shiftTime(timeIn), store::shiftTime(timeOut))) {
        showWarning(store::kEmptyShiftRefusal);
        return;
    }
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.PushButton3_Click"));
    const int day = selectedDay();
    // The overlap test and the insert are one transaction: a second writer cannot
    // slip the same shift in between, and a failed test inserts nothing.
    std::optional<store::AddScheduleResult> added;
    qint64 employee = 0;
    trap(100, [&] {
        employee = selectedEmployeeId();
        added = store::addScheduleIfFree(m_dbConnection, day, employee, timeIn, timeOut);
        if (added == store::AddScheduleResult::NoSuchEmployee)
            throw platform::Error(QStringLiteral("No employee has the id %1.").arg(employee));
        if (added == store::AddScheduleResult::Added)
            m_undoHistory.push(store::shiftsAdded(
                QStringLiteral("Add Schedule"), {{day, m_dbConnection.lastInsertId(), employee, store::shiftTime(timeIn),
                                                  store::shiftTime(timeOut)}}));
    });
    if (added == store::AddScheduleResult::Overlaps) {
        QString clash;
        trap(101, [&] { clash = store::describeClash(m_dbConnection, day, employee, timeIn, timeOut); });
        showOverlapRefusal(clash);
    }
    trap(102, [&] { listSchedules(); });
}

void Form1::showOverlapRefusal(const QString &clash)
{
    platform::MessageRequest refused{QStringLiteral("Schedule already exists. ")};
    if (!clash.isEmpty())
        refused.text += QLatin1Char('\n') + clash;
    refused.title = QStringLiteral("Cannot add anymore");
    refused.icon = platform::MessageIcon::Warning;
    m_services.messages.show(refused);
}

void Form1::showWarning(const QString &text)
{
    platform::MessageRequest warning{text};
    warning.icon = platform::MessageIcon::Warning;
    m_services.messages.show(warning);
}

void Form1::mnuUndo_Click() { runStep(true); }
void Form1::mnuRedo_Click() { runStep(false); }

void Form1::runStep(bool undo)
{
    const QString action = undo ? m_undoHistory.undoAction() : m_undoHistory.redoAction();
    if (action.isEmpty())
        return;
    ErrorTrap trap(m_services.messages, undo ? QStringLiteral("Form1.mnuUndo_Click") : QStringLiteral("Form1.mnuRedo_Click"));
    trap(100, [&] {
        try {
            undo ? m_undoHistory.undo(m_dbConnection) : m_undoHistory.redo(m_dbConnection);
        } catch (const store::StepRefused &refused) {
            platform::MessageRequest told{
                QStringLiteral("Cannot %1 %2: %3").arg(undo ? "undo" : "redo", action, refused.description())};
            told.icon = platform::MessageIcon::Warning;
            m_services.messages.show(told);
        }
    });
    // The roster may have changed: keep the selected employee where they still are.
    const qint64 selected = m_employeeIds.value(m_cboName->currentIndex(), -1);
    trap(101, [&] { loadEmployees(); });
    trap(102, [&] { m_cboName->setCurrentIndex(int(m_employeeIds.indexOf(selected))); });
    trap(103, [&] { listSchedules(); });
}

void Form1::PushButton4_Click()
{
    if (m_listView1->topLevelItemCount() == 0) {
        showWarning(QStringLiteral("%1 has no shift to delete.").arg(store::dayName(selectedDay())));
        return;
    }
    const QList<QTreeWidgetItem *> selected = m_listView1->selectedItems();
    if (selected.isEmpty()) {
        showWarning(QStringLiteral("Select the shift to delete in the list first."));
        return;
    }
    ErrorTrap trap(m_services.messages, QStringLiteral("Form1.PushButton4_Click"));
    trap(100, [&] {
        bool isNumber = false;
        const qint64 shiftId = selected.first()->text(0).toLongLong(&isNumber);
        if (!isNumber)
            throw platform::Error(QStringLiteral("Type mismatch"));
        if (auto shift = store::takeSchedule(m_dbConnection, selectedDay(), shiftId))
            m_undoHistory.push(store::shiftsRemoved(QStringLiteral("Delete Schedule"), {*shift}));
    });
    trap(101, [&] { listSchedules(); });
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
    // Reading changes nothing of the window; the connection's calls are not const.
    return planning::workingWeekTimeOff(const_cast<Form1 *>(this)->m_dbConnection);
}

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
        if (m_dbConnection.state() != platform::db::adStateClosed)
            m_dbConnection.Close();
    });
    m_employeeIds = {};
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    event->accept();
    emit programEnded();
}

} // namespace app
