#pragma once
// A shift that ends at the time it starts lasts nothing, yet would count as a
// working day: every place where a shift enters (the window, the command line,
// the import, an applied proposal) refuses it. Rows already stored stay readable.

#include <QString>
#include <QTime>

namespace store {

// True when both times are set and equal.
inline bool isEmptyShift(QTime timeIn, QTime timeOut)
{
    return timeIn.isValid() && timeOut.isValid() && timeIn == timeOut;
}

inline const QString kEmptyShiftRefusal = QStringLiteral("A shift cannot end at the time it starts.");

} // namespace store
