#pragma once
// The description of the failure an action raises, or an empty text when it
// raises none. Only the given error type is caught: any other escapes and fails
// the test.

#include "platform/ErrorTrap.h"

#include <QString>

#include <functional>

namespace testsupport {

template <class Failure = platform::Error>
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Failure &error) {
        return error.description();
    }
    return QString();
}

} // namespace testsupport
