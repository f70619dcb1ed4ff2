#pragma once
// The window's undo and redo: a line of steps, each a pair of functions (undo,
// redo) that the history runs inside ONE write transaction. A function refuses
// by throwing StepRefused (the data changed meanwhile: a rule would break or a
// row is gone); the transaction then rolls back, the database is unchanged and
// the step leaves the history: it can never run, and left in place it would block
// the older steps (a refused redo takes the steps after it along).
//
// Adding an action: do the change, then push one step that knows how to take it
// back and do it again, e.g. for a new row
//     history.push({QStringLiteral("Add Need"), [=](Connection &db) { removeNeed(db, need); },
//                   [=](Connection &db) { putBackNeed(db, need); }});
// Both functions check what they touch (is the row still as it was? does the
// rule still hold?) and throw StepRefused otherwise. Store steps: ShiftSteps.h.

#include "platform/ErrorTrap.h"
#include "platform/db/Database.h"

#include <QString>

#include <functional>
#include <vector>

namespace store {

class StepRefused : public platform::Error {
public:
    using platform::Error::Error;
};

struct UndoStep {
    QString action; // as the menu names it: "Add Schedule"
    std::function<void(platform::db::Connection &)> undo;
    std::function<void(platform::db::Connection &)> redo;
};

class UndoHistory {
public:
    // A step just done; the steps undone before it can no longer be redone.
    void push(UndoStep step);
    void clear();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // The action the next undo or redo takes back or does again; empty when none.
    QString undoAction() const;
    QString redoAction() const;

    // Run the step in one transaction. A refusal (StepRefused) leaves the database
    // as it was, drops the refused step and travels on; a database failure leaves
    // the history as it was.
    void undo(platform::db::Connection &db);
    void redo(platform::db::Connection &db);

private:
    std::vector<UndoStep> m_steps;
    std::size_t m_done = 0; // steps [0, m_done) are done
};

} // namespace store
