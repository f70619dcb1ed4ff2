#pragma once
// The description of the automation error a call raises, or "(no error)", so a
// test can check both that a call fails and what it tells the caller.

#include "platform/automation/Runtime.h"

#include <QString>

#include <functional>

inline QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const automation::AutomationError &error) {
        return error.description();
    }
    return QStringLiteral("(no error)");
}
