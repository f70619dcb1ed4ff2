// Sheets, Workbook, Workbooks: the open workbooks, each with its sheets, opened
// from and saved to .xls files.

#include "platform/spreadsheet/EngineState.h"
#include "platform/spreadsheet/WorkbookFile.h"
#include "platform/xls/XlsFile.h"

#include <QFile>

#include <algorithm>

namespace excel {

namespace {

// Shared by both Item methods for an index outside 1 to the count.
const QString kSubscript = QStringLiteral("Subscript out of range");

} // namespace

int Sheets::count() const
{
    return int(bookOf(m_state, m_book)->model.sheets.size());
}

Worksheet Sheets::Item(int n) const
{
    const auto book = bookOf(m_state, m_book);
    // Indexes are 1-based: n = 1 gives sheets[0], and 0 or anything past the count fails.
    if (n < 1 || n > int(book->model.sheets.size()))
        fail(kSubscript);
    Worksheet sheet;
    sheet.m_sheet = makeRef(m_state, book, n - 1);
    return sheet;
}

void Workbook::SaveAs(const QString &path)
{
    const auto book = bookOf(m_state, m_book);
    // A blank or whitespace-only name is refused before any file is touched.
    if (path.trimmed().isEmpty())
        fail(QStringLiteral("Method 'SaveAs' of object '_Workbook' failed: no file name was given"));
    try {
        saveWorkbookFile(book->model, path);
    } catch (const std::exception &error) {
        // Any std::exception from the save is folded into the method's own failure text, so
        // callers see one error form.
        fail(QStringLiteral("Method 'SaveAs' of object '_Workbook' failed: ") + QString::fromUtf8(error.what()));
    }
}

void Workbook::Close()
{
    const auto book = bookOf(m_state, m_book);
    // The book leaves the list and is marked closed; other handles that still share it can then
    // see that it is closed.
    std::erase(m_state->books, book);
    book->open = false;
    // The active book falls back to the last one in the list, or to none when no book is left.
    if (m_state->active == book)
        m_state->active = m_state->books.empty() ? nullptr : m_state->books.back();
}

Worksheet Workbook::ActiveSheet() const
{
    const auto book = bookOf(m_state, m_book);
    Worksheet sheet;
    sheet.m_sheet = makeRef(m_state, book, book->model.activeSheet);
    return sheet;
}

Sheets Workbook::Sheets() const
{
    // The result is unused; the call makes Sheets() fail wherever bookOf fails, as the other
    // members do.
    bookOf(m_state, m_book);
    excel::Sheets sheets;
    sheets.m_state = m_state;
    sheets.m_book = m_book;
    return sheets;
}

const xls::Workbook &Workbook::model() const
{
    return bookOf(m_state, m_book)->model;
}

// A new or opened book becomes the application's active one.
Workbook Workbooks::adopt(std::shared_ptr<Book> book) const
{
    m_state->addSlots(*book);
    m_state->books.push_back(book);
    m_state->active = book;
    Workbook workbook;
    workbook.m_state = m_state;
    workbook.m_book = std::move(book);
    return workbook;
}

Workbook Workbooks::Add()
{
    alive(m_state);
    auto book = std::make_shared<Book>();
    // The classic default: three sheets.
    for (int n = 1; n <= 3; ++n)
        book->model.sheets.emplace_back().name = "Sheet" + std::to_string(n);
    return adopt(std::move(book));
}

Workbook Workbooks::Open(const QString &path)
{
    alive(m_state);
    auto book = std::make_shared<Book>();
    try {
        // encodeName turns the path into the local file-system encoding before loading.
        book->model = xls::loadWorkbook(QFile::encodeName(path).toStdString());
    } catch (const std::exception &error) {
        fail(QStringLiteral("Method 'Open' of object 'Workbooks' failed: ") + QString::fromUtf8(error.what()));
    }
    // A book needs at least one sheet, both for ActiveSheet and for the clamp below.
    if (book->model.sheets.empty())
        fail(QStringLiteral("Method 'Open' of object 'Workbooks' failed: '%1' holds no worksheet").arg(path));
    // Brings a stored active index into range: with 3 sheets, 5 becomes 2 and -1 becomes 0.
    book->model.activeSheet = std::clamp(book->model.activeSheet, 0, int(book->model.sheets.size()) - 1);
    return adopt(std::move(book));
}

int Workbooks::count() const
{
    alive(m_state);
    return int(m_state->books.size());
}

Workbook Workbooks::Item(int n) const
{
    alive(m_state);
    if (n < 1 || n > int(m_state->books.size()))
        fail(kSubscript);
    Workbook workbook;
    workbook.m_state = m_state;
    workbook.m_book = m_state->books[std::size_t(n - 1)];
    return workbook;
}

} // namespace excel
