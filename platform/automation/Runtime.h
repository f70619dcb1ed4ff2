#pragma once
// The small automation runtime: classes registered by name, new instances created
// by class name, running instances found by class name. The running-object table
// is per user and spans processes: an instance that another process of the
// program holds is found too, and a process that died leaves no stale entry.

#include "platform/ErrorTrap.h"

#include <QString>

#include <functional>
#include <memory>

namespace automation {

class AutomationError : public platform::Error {
public:
    using platform::Error::Error;
};

// Anything the runtime hands out.
class Object {
public:
    virtual ~Object() = default;
    // The object's default member (an application answers its name).
    virtual QString defaultMember() const = 0;
};

using Factory = std::function<std::shared_ptr<Object>()>;

class Runtime {
public:
    static Runtime &instance();

    void registerClass(const QString &className, Factory factory);
    void unregisterClass(const QString &className);
    bool isRegistered(const QString &className) const;

    // A new instance; AutomationError "ActiveX component can't create object"
    // when the class is not registered. Class names are not case-sensitive.
    std::shared_ptr<Object> CreateObject(const QString &className);

    // The running instance of the class: one held by this process, or a proxy for
    // one held by another process of this user (its default member still answers).
    // AutomationError "ActiveX component can't create object" when none runs.
    std::shared_ptr<Object> GetObject(const QString &className);

    // Announces and withdraws a running instance (the engine calls these when an
    // application starts and quits). A token is returned to withdraw it by.
    int announceRunning(const QString &className, std::weak_ptr<Object> object, const QString &name);
    // Hands the runtime the object of an instance announced before its owner
    // existed (an application announces itself while it is being constructed).
    void attachRunning(int token, std::weak_ptr<Object> object);
    void withdrawRunning(int token);

    // Folder of the per-user running-object table (overridable for tests).
    void setTableFolder(const QString &folder);
    QString tableFolder() const;

private:
    Runtime();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace automation
