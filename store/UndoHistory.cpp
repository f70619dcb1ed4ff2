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
    platform::db::inTransaction(db, [&] { m_steps[m_done - 1].undo(db); });
    --m_done;
}

void UndoHistory::redo(platform::db::Connection &db)
{
    if (!canRedo())
        return;
    platform::db::inTransaction(db, [&] { m_steps[m_done].redo(db); });
    ++m_done;
}

} // namespace store
