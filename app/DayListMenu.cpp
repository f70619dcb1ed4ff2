/*
 * Builds and runs the context menu of the shift list for the day selected in the tab bar, along
 * with the list's key shortcuts. The actions are created once in the constructor, and prepare
 * refreshes their texts, copy targets and enabled states each time popup opens the menu. Most
 * handlers read the current day from the tabs and run their work inside an ErrorTrap, which
 * reports failures through the session's message service. Undo and Redo both go through
 * runUndoStep on the session.
 */
#include "app/DayListMenu.h"

#include "app/EditShiftRun.h"
#include "app/SessionActions.h"
#include "session/ShiftEdits.h"
#include "session/WorkSession.h"
#include "app/ProposalRun.h"
#include "app/StaffingNeedsDialog.h"
#include "app/WeekGridWindow.h"
#include "app/WeeklyHoursDialog.h"
#include "app/WeeksDialog.h"
#include "planning/Fairness.h"
#include "planstore/SavedWeeks.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/TimeText.h"
#include "platform/WindowUtilities.h"
#include "store/ShiftSteps.h"
#include "store/WeekTools.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QTreeWidget>

#include <optional>

namespace app {

using platform::ErrorTrap;

// Parented to the list, so it lives as long as the list does; the menu is also a child of the
// list.
DayListMenu::DayListMenu(session::WorkSession &session, QTreeWidget *list, QTabBar *days)
    : QObject(list), m_session(session), m_list(list), m_days(days)
{
    m_menu = new QMenu(list);
    m_menu->setObjectName(QStringLiteral("mnuDayList"));
    m_copyMenu = m_menu->addMenu(QStringLiteral("Copy Day To"));
    m_clear = m_menu->addAction(QStringLiteral("Clear Day..."), this, &DayListMenu::mnuClearDay_Click);
    m_menu->addSeparator();
    m_hours = m_menu->addAction(QStringLiteral("Weekly Hours..."), this, &DayListMenu::mnuWeeklyHours_Click);
    m_needs = m_menu->addAction(QStringLiteral("Staffing Needs..."), this, &DayListMenu::mnuStaffingNeeds_Click);
    m_propose = m_menu->addAction(QStringLiteral("Propose Shifts..."), this, &DayListMenu::mnuProposeShifts_Click);
    // A single ProposalRun is kept for the menu's lifetime, so prepare can disable proposing while
    // a run is in progress.
    m_proposalRun = new ProposalRun(session, list->window());
    // Its key is the main window's (Form1), shown here.
    m_menu->addAction(QStringLiteral("Week Grid..."), QKeySequence(QStringLiteral("Ctrl+G")), this, [this] {
              WeekGridWindow::showFor(m_session, m_list->window());
          })->setShortcutVisibleInContextMenu(true);
    m_menu->addSeparator();
    // A disabled entry whose text prepare sets to the working week's state; it is hidden while
    // that text is empty.
    m_weekState = m_menu->addAction(QString());
    m_weekState->setEnabled(false);
    m_weeks = m_menu->addAction(QStringLiteral("Weeks..."), this, &DayListMenu::mnuWeeks_Click);
    m_menu->addSeparator();
    m_edit = m_menu->addAction(QStringLiteral("Edit Shift..."), this, &DayListMenu::mnuEditShift_Click);
    m_menu->addSeparator();
    m_undo = m_menu->addAction(QStringLiteral("Undo"), this, [this] { runUndoStep(m_session, true); });
    m_redo = m_menu->addAction(QStringLiteral("Redo"), this, [this] { runUndoStep(m_session, false); });
    // A double-click edits the same way as the menu entry and the Enter key.
    connect(list, &QTreeWidget::itemDoubleClicked, this, &DayListMenu::mnuEditShift_Click);

    // Enter on a selected shift edits it, whatever the menu last showed. The keys
    // are shown beside the menu's entries too; there they act only while it is open.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), list, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
                this, &DayListMenu::mnuEditShift_Click);
    m_edit->setShortcut(QKeySequence(Qt::Key_Return));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    for (QAction *action : {m_edit, m_undo, m_redo}) {
        action->setShortcutVisibleInContextMenu(true);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    list->setToolTip(QStringLiteral("Enter or double-click: Edit Shift; Ctrl+Z: Undo; Ctrl+Y: Redo; "
                                    "right-click for more"));

    // With CustomContextMenu, the list emits customContextMenuRequested with a viewport position,
    // which popup maps to global coordinates.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &DayListMenu::popup);
}

void DayListMenu::prepare()
{
    // Copy targets are rebuilt on every popup: every day except the selected one, each lambda
    // capturing its own day number.
    const int selected = m_days->currentIndex();
    m_copyMenu->clear();
    for (int day = 0; day < store::kDays; ++day) {
        if (day != selected)
            m_copyMenu->addAction(store::dayName(day), this, [this, day] { mnuCopyDayTo_Click(day); });
    }
    // Copying and clearing need at least one shift in the list; editing needs a selection.
    const bool hasShifts = m_list->topLevelItemCount() > 0;
    m_copyMenu->setEnabled(hasShifts);
    m_clear->setEnabled(hasShifts);
    m_edit->setEnabled(!m_list->selectedItems().isEmpty());
    const store::UndoHistory &history = m_session.undoHistory();
    // trimmed drops the trailing space when the history names no action, leaving a plain "Undo".
    m_undo->setText(QStringLiteral("Undo %1").arg(history.undoAction()).trimmed());
    m_undo->setEnabled(history.canUndo());
    m_redo->setText(QStringLiteral("Redo %1").arg(history.redoAction()).trimmed());
    m_redo->setEnabled(history.canRedo());
    // Proposing is disabled while a run is in progress.
    m_propose->setEnabled(!m_proposalRun->running());
    try {
        const planning::WorkingWeekState state = planning::workingWeekState(m_session.db());
        m_weekState->setText(workingWeekText(state.monday, state.changed));
    } catch (const platform::Error &) {
        // The menu still opens; "Weeks..." reports what is wrong with the file.
        m_weekState->setText(QString());
    }
    m_weekState->setVisible(!m_weekState->text().isEmpty());
}

void DayListMenu::popup(const QPoint &position)
{
    prepare();
    m_menu->popup(m_list->viewport()->mapToGlobal(position));
}

void DayListMenu::mnuCopyDayTo_Click(int toDay)
{
    // The copy runs inside the trap, and result is set only when copyDay returned normally, so a
    // failure shows the trap's report and no summary.
    ErrorTrap trap(m_session.services().messages, QStringLiteral("Form1.mnuCopyDayTo_Click"));
    const int fromDay = m_days->currentIndex();
    std::optional<store::CopyResult> result;
    trap(100, [&] {
        store::CopyResult copied;
        m_session.shifts().copyDay(fromDay, toDay, &copied);
        result = copied;
    });
    if (result) {
        platform::MessageRequest done{store::copySummary(*result, fromDay, toDay)};
        done.icon = platform::MessageIcon::Information;
        m_session.services().messages.show(done);
    }
}

void DayListMenu::mnuClearDay_Click()
{
    const int day = m_days->currentIndex();
    // Asks first, with No as the default answer; any reply but Yes leaves the day untouched.
    platform::MessageRequest question{QStringLiteral("Delete every shift of %1?").arg(store::dayName(day))};
    question.icon = platform::MessageIcon::Question;
    question.buttons = platform::MessageButtons::YesNo;
    question.defaultAnswer = platform::MessageAnswer::No;
    if (m_session.services().messages.show(question) != platform::MessageAnswer::Yes)
        return;
    ErrorTrap trap(m_session.services().messages, QStringLiteral("Form1.mnuClearDay_Click"));
    trap(100, [&] { m_session.shifts().clearDay(day); });
}

void DayListMenu::mnuWeeklyHours_Click()
{
    ErrorTrap trap(m_session.services().messages, QStringLiteral("Form1.mnuWeeklyHours_Click"));
    trap(100, [&] {
        // The dialog gets the weekly hours, all rules and the burdens of the loaded week, all read
        // before it opens, and runs modally.
        WeeklyHoursDialog dialog({store::weeklyHours(m_session.db()), planning::loadAllRules(m_session.db())},
                                 planning::storedBurdens(planning::loadWeek(m_session.db())), m_session.services(),
                                 m_list->window());
        dialog.exec();
    });
}

void DayListMenu::mnuStaffingNeeds_Click()
{
    ErrorTrap trap(m_session.services().messages, QStringLiteral("Form1.mnuStaffingNeeds_Click"));
    trap(100, [&] {
        QWidget *window = m_list->window();
        // An open StaffingNeedsDialog child of the main window is reused and brought to the front.
        // WA_DeleteOnClose removes it when it closes, so the next call creates a new one for
        // whichever day is then selected.
        auto *dialog = window->findChild<StaffingNeedsDialog *>();
        if (!dialog) {
            dialog = new StaffingNeedsDialog(m_session, m_days->currentIndex(), window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // Beside the main window, whose day lists it follows, rather than over it.
            platform::PlaceBeside(dialog, window);
        }
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
}

void DayListMenu::mnuEditShift_Click()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Only the first selected item is edited, with the text of its first column taken as the shift
    // id.
    if (!selected.isEmpty())
        editShiftInDialog(m_session, m_days->currentIndex(), selected.first()->text(0).toLongLong(), m_list->window());
}

// Starts the run that has been held since construction.
void DayListMenu::mnuProposeShifts_Click() { m_proposalRun->start(); }

void DayListMenu::mnuWeeks_Click()
{
    ErrorTrap trap(m_session.services().messages, QStringLiteral("Form1.mnuWeeks_Click"));
    trap(100, [&] {
        // A modal dialog on the stack, destroyed when exec returns.
        WeeksDialog dialog(m_session, m_list->window());
        dialog.exec();
    });
}

} // namespace app
