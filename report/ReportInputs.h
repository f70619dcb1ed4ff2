#pragma once
// What the schedule builder reads from the main window, each at the moment a step
// uses it: the main window implements this from its controls, the command line
// from its arguments.

#include <QHash>
#include <QString>

#include <utility>

namespace report {

class ReportInputs {
public:
    virtual ~ReportInputs() = default;
    virtual QString weekText() const = 0;       // txtForAWeek
    virtual QString departmentText() const = 0; // txtDepartment
    virtual bool hourly() const = 0;            // Option3
    virtual bool halfHour() const = 0;          // Option4
    virtual bool quarterHour() const = 0;       // Option5
    // What a day without a shift says instead of "Sick", by employee id and day
    // (0 Monday): the time off of a dated week. Read once at the start of a build.
    virtual QHash<std::pair<qint64, int>, QString> timeOffTexts() const { return {}; }
};

} // namespace report
