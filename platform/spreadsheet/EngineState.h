#pragma once
// Inside the spreadsheet engine: the application's state behind the object
// model's handles (its workbooks, switches and each sheet's identity) and how a
// handle finds its sheet. Only the engine's own files include this.

#include "platform/spreadsheet/Excel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace excel {

inline const QString kDisconnected =
    QStringLiteral("Automation error: the object invoked has disconnected from its clients (the application has quit)");
inline const QString kNotSet = platform::objectNotSet().description();

[[noreturn]] inline void fail(const QString &description) { throw AutomationError(description); }

// A sheet's identity for handles, and whether its selection (kept with the
// sheet, so a saved file opens there) is of cells, rows or columns.
struct SheetSlot {
    std::uint64_t id = 0;
    int selectionKind = 0; // Range::Kind of the selection
};

struct Book {
    xls::Workbook model;
    std::vector<SheetSlot> sheetSlots; // parallel to model.sheets
    bool open = true;
};

struct State {
    bool quit = false;
    bool visible = false;
    bool screenUpdating = true;
    bool displayAlerts = true;
    bool enableEvents = true;
    int enableCancelKey = xlInterrupt;
    int cursor = xlDefault;
    std::vector<std::shared_ptr<Book>> books; // open workbooks, in order of opening
    std::shared_ptr<Book> active;
    std::uint64_t nextSheetId = 1;
    int runningToken = 0;

    void checkAlive() const
    {
        if (quit)
            fail(kDisconnected);
    }
    void addSlots(Book &book)
    {
        book.sheetSlots.clear();
        for (std::size_t i = 0; i < book.model.sheets.size(); ++i)
            book.sheetSlots.push_back(SheetSlot{nextSheetId++, 0});
    }
    Book &activeBook()
    {
        checkAlive();
        if (!active)
            fail(kNotSet + QStringLiteral(" (no workbook is open)"));
        return *active;
    }
};

struct SheetRef {
    std::shared_ptr<State> state;
    std::shared_ptr<Book> book;
    std::uint64_t id = 0;
};

// Builds handles for code outside the handle classes.
struct Access {
    // kind: 0 cells, 1 rows, 2 columns (Range::Kind)
    static Range range(std::shared_ptr<SheetRef> sheet, const xls::CellRange &cells, int kind)
    {
        Range range;
        range.m_sheet = std::move(sheet);
        range.m_range = cells;
        range.m_kind = Range::Kind(kind);
        return range;
    }
};


struct Target {
    State &state;
    Book &book;
    int index;
    xls::Sheet &sheet;
    SheetSlot &slot;
};

inline Target resolve(const std::shared_ptr<SheetRef> &ref)
{
    if (!ref)
        fail(kNotSet);
    ref->state->checkAlive();
    Book &book = *ref->book;
    if (!book.open)
        fail(QStringLiteral("Automation error: the workbook has been closed"));
    for (std::size_t i = 0; i < book.sheetSlots.size(); ++i)
        if (book.sheetSlots[i].id == ref->id)
            return Target{*ref->state, book, int(i), book.model.sheets[i], book.sheetSlots[i]};
    fail(QStringLiteral("Automation error: the worksheet has been deleted"));
}

inline std::shared_ptr<SheetRef> makeRef(const std::shared_ptr<State> &state, const std::shared_ptr<Book> &book, int index)
{
    return std::make_shared<SheetRef>(SheetRef{state, book, book->sheetSlots.at(std::size_t(index)).id});
}

inline std::shared_ptr<SheetRef> activeSheetRef(const std::shared_ptr<State> &state)
{
    Book &book = state->activeBook();
    return makeRef(state, state->active, book.model.activeSheet);
}

inline void alive(const std::shared_ptr<State> &state)
{
    if (!state)
        fail(kNotSet);
    state->checkAlive();
}

inline std::shared_ptr<Book> bookOf(const std::shared_ptr<State> &state, const std::shared_ptr<void> &identity)
{
    alive(state);
    auto book = std::static_pointer_cast<Book>(identity);
    if (!book || !book->open)
        fail(QStringLiteral("Automation error: the workbook has been closed"));
    return book;
}

// The range grown until it cuts through no merged area: a merged cell is
// selected, merged or swallowed only as a whole.
xls::CellRange withWholeMerges(const xls::Sheet &sheet, xls::CellRange area);

} // namespace excel
