/*
 * Shared helpers for session windows: undo and redo shortcuts that run a session step and show its
 * refusal as a warning, plus the two warning boxes used for clicks that cannot go on.
 */
#include "app/SessionActions.h"

#include "platform/ErrorTrap.h"
#include "session/WorkSession.h"

#include <QShortcut>
#include <QWidget>

namespace app {

void addUndoKeys(session::WorkSession &session, QWidget *window)
{
    // The shortcuts belong to window, so they work only while it exists; using &session as context
    // drops the connection if the session goes first.
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), window), &QShortcut::activated, &session,
                     [&session] { runUndoStep(session, true); });
    // Both sequences run the same redo step.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        QObject::connect(new QShortcut(keys, window), &QShortcut::activated, &session,
                         [&session] { runUndoStep(session, false); });
}

void runUndoStep(session::WorkSession &session, bool undo)
{
    platform::ErrorTrap trap(session.services().messages,
                             undo ? QStringLiteral("Form1.mnuUndo_Click") : QStringLiteral("Form1.mnuRedo_Click"));
    trap(100, [&] {
        const session::WorkSession::Step step = undo ? session.undo() : session.redo();
        // An empty refusal means the step went through and there is nothing to tell.
        if (step.refusal.isEmpty())
            return;
        platform::MessageRequest told{
            QStringLiteral("Cannot %1 %2: %3").arg(undo ? "undo" : "redo", step.action, step.refusal)};
        told.icon = platform::MessageIcon::Warning;
        session.services().messages.show(told);
    });
}

void showOverlapRefusal(platform::Services &services, const QString &clash)
{
    platform::MessageRequest refused{QStringLiteral("Schedule already exists. ")};
    // The clash goes on a second line only when the caller knows it.
    if (!clash.isEmpty())
        refused.text += QLatin1Char('\n') + clash;
    refused.title = QStringLiteral("Cannot add anymore");
    refused.icon = platform::MessageIcon::Warning;
    services.messages.show(refused);
}

void showWarning(platform::Services &services, const QString &text)
{
    platform::MessageRequest warning{text};
    warning.icon = platform::MessageIcon::Warning;
    services.messages.show(warning);
}

} // namespace app
