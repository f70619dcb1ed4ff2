#pragma once
// What the schedule builder reads from the main window, each at the moment a step
// uses it: the main window implements this from its controls, the command line
// from its arguments.

#include <QString>

namespace report {

class ReportInputs {
public:
    virtual ~ReportInputs() = default;
    virtual QString weekText() const = 0;       // txtForAWeek
    virtual QString departmentText() const = 0; // txtDepartment
    virtual bool hourly() const = 0;            // Option3
    virtual bool halfHour() const = 0;          // Option4
    virtual bool quarterHour() const = 0;       // Option5
};

} // namespace report
