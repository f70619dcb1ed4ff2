/*
 * Opens the "Edit Shift" dialog for one stored shift. Under one ErrorTrap named for the menu item,
 * it loads the shift and the roster and builds the time entries from the session's interval step.
 * It then runs the dialog with a save lambda that sends the edit through the session's shift
 * editing service. The lambda turns each refusal into a message and decides whether the dialog may
 * close: empty and overlapping shifts keep it open, while a vanished shift or employee announces a
 * Shifts change for the day and closes it.
 */
#include "app/EditShiftRun.h"

#include "app/EditShiftDialog.h"
#include "app/SessionActions.h"
#include "platform/ErrorTrap.h"
#include "platform/TimeText.h"
#include "session/ShiftEdits.h"
#include "session/WorkSession.h"
#include "store/EmptyShift.h"

#include <optional>

namespace app {

void editShiftInDialog(session::WorkSession &session, int day, qint64 shiftId, QWidget *parent)
{
    platform::Services &services = session.services();
    platform::ErrorTrap trap(services.messages, QStringLiteral("Form1.mnuEditShift_Click"));
    std::optional<store::ShiftRecord> shift;
    std::vector<store::Employee> roster;
    trap(100, [&] {
        shift = store::shiftRecord(session.db(), day, shiftId);
        roster = store::loadRoster(session.db());
    });
    // This branch is also taken when the load under step 100 failed, since shift then stays empty.
    if (!shift) {
        session.announce(session::Change::Shifts, day); // another window took it meanwhile
        return;
    }
    const QStringList times = platform::timeListEntries(planning::stepMinutes(session.interval()));
    // The lambda captures locals by reference. It runs only inside dialog.exec() below, while they
    // exist.
    const auto save = [&](qint64 employeeId, QTime timeIn, QTime timeOut) {
        std::optional<session::EditOutcome> outcome;
        trap(102, [&] { outcome = session.shifts().edit(day, shift->id, employeeId, timeIn, timeOut); });
        // If the edit threw, step 102 has reported it and outcome stays empty. Returning true then
        // closes the dialog instead of offering another try.
        if (!outcome)
            return true;
        switch (outcome->refusal) {
        case session::EditOutcome::Refusal::EmptyShift:
            showWarning(services, store::kEmptyShiftRefusal);
            return false;
        case session::EditOutcome::Refusal::Overlaps:
            showOverlapRefusal(services, outcome->reason);
            return false;
        case session::EditOutcome::Refusal::NoSuchEmployee:
        case session::EditOutcome::Refusal::NoSuchShift:
            services.messages.show({QStringLiteral("The shift or its employee was deleted meanwhile."),
                                    platform::kAppTitle, platform::MessageIcon::Warning});
            session.announce(session::Change::Shifts, day); // the lists drop what is gone
            return true;
        // Every other refusal value closes the dialog.
        default:
            return true;
        }
    };
    trap(103, [&] {
        EditShiftDialog dialog(roster, times, *shift, save, parent);
        dialog.exec();
    });
}

} // namespace app
