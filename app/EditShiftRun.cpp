#include "app/EditShiftRun.h"

#include "app/EditShiftDialog.h"
#include "app/Form1.h"
#include "platform/ErrorTrap.h"
#include "platform/TimeText.h"
#include "store/EmptyShift.h"
#include "store/ShiftSteps.h"

#include <QComboBox>

#include <optional>

namespace app {

void editShiftInDialog(Form1 &form, int day, qint64 shiftId, QWidget *parent)
{
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("Form1.mnuEditShift_Click"));
    platform::db::Connection &db = form.dbConnection();
    std::optional<store::ShiftRecord> shift;
    std::vector<store::Employee> roster;
    trap(100, [&] {
        shift = store::shiftRecord(db, day, shiftId);
        roster = store::loadRoster(db);
    });
    if (!shift) {
        trap(101, [&] { form.listSchedules(); }); // another window took it meanwhile
        return;
    }
    QStringList times;
    for (int index = 0; index < form.cboTimeIn()->count(); ++index)
        times << form.cboTimeIn()->itemText(index);
    const auto save = [&](qint64 employeeId, QTime timeIn, QTime timeOut) {
        if (store::isEmptyShift(timeIn, timeOut)) {
            form.showWarning(store::kEmptyShiftRefusal);
            return false;
        }
        std::optional<store::EditShiftResult> result;
        const store::ShiftRecord after{day, shift->id, employeeId, timeIn, timeOut};
        trap(102, [&] {
            store::ShiftRecord before;
            result = store::editShift(db, day, shift->id, employeeId, platform::storageTimeText(timeIn),
                                      platform::storageTimeText(timeOut), &before);
            if (result == store::EditShiftResult::Saved)
                form.undoHistory().push(store::shiftEdited(before, after));
        });
        if (result == store::EditShiftResult::Overlaps) {
            QString clash;
            trap(105, [&] {
                clash = store::describeClash(db, day, employeeId, platform::storageTimeText(timeIn),
                                             platform::storageTimeText(timeOut), shift->id);
            });
            form.showOverlapRefusal(clash);
            return false;
        }
        if (result == store::EditShiftResult::NoSuchEmployee || result == store::EditShiftResult::NoSuchShift)
            form.services().messages.show({QStringLiteral("The shift or its employee was deleted meanwhile."),
                                           platform::kAppTitle, platform::MessageIcon::Warning});
        return true;
    };
    trap(103, [&] {
        EditShiftDialog dialog(roster, times, *shift, save, parent ? parent : &form);
        dialog.exec();
    });
    trap(104, [&] { form.listSchedules(); });
}

} // namespace app
