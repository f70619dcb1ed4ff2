#include "store/UndoHistory.h"

#include "platform/db/Transaction.h"

namespace store {

void UndoHistory::push(UndoStep step)
{
    m_steps.resize(m_done);
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
}

void UndoHistory::clear()
{
    m_steps.clear();
    m_done = 0;
}

QString UndoHistory::undoAction() const { return canUndo() ? m_steps[m_done - 1].action : QString(); }
QString UndoHistory::redoAction() const { return canRedo() ? m_steps[m_done].action : QString(); }

void UndoHistory::undo(platform::db::Connection &db)
{
    if (!canUndo())
        return;
    try {
        platform::db::inTransaction(db, [&] { m_steps[m_done - 1].undo(db); });
    } catch (const StepRefused &) {
        // The data moved on: the step can never be taken back, and left on top it
        // would block every older one.
        m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_done - 1));
        --m_done;
        throw;
    }
    --m_done;
}

void UndoHistory::redo(platform::db::Connection &db)
{
    if (!canRedo())
        return;
    try {
        platform::db::inTransaction(db, [&] { m_steps[m_done].redo(db); });
    } catch (const StepRefused &) {
        // The steps after it build on it: none of them can be done again.
        m_steps.resize(m_done);
        throw;
    }
    ++m_done;
}

} // namespace store
