// Application: the engine registered with the automation runtime, its switches
// and the ranges it hands out on the active sheet.

#include "platform/spreadsheet/Address.h"
#include "platform/spreadsheet/RangeEdits.h"

namespace excel {

// The State is shared with every handle the application hands out, so each of them sees when it
// has quit.
Application::Application() : m_state(std::make_shared<State>())
{
    // The token is kept so that the entry can be withdrawn later.
    m_state->runningToken = automation::Runtime::instance().announceRunning(kClassName, {}, kApplicationName);
}

Application::~Application()
{
    // When Quit has already withdrawn the entry, the quit flag keeps it from being withdrawn a
    // second time.
    if (!m_state->quit) {
        automation::Runtime::instance().withdrawRunning(m_state->runningToken);
        m_state->quit = true;
    }
}

std::shared_ptr<Application> Application::create()
{
    auto application = std::make_shared<Application>();
    // A shared pointer to the object exists only once construction is done, so the running entry
    // is attached here rather than in the constructor.
    automation::Runtime::instance().attachRunning(application->m_state->runningToken, application);
    return application;
}

QString Application::defaultMember() const
{
    m_state->checkAlive();
    return kApplicationName;
}

void Application::setVisible(bool on)
{
    m_state->checkAlive();
    m_state->visible = on;
}

bool Application::Visible() const
{
    m_state->checkAlive();
    return m_state->visible;
}

void Application::setScreenUpdating(bool on)
{
    m_state->checkAlive();
    m_state->screenUpdating = on;
}

bool Application::ScreenUpdating() const
{
    m_state->checkAlive();
    return m_state->screenUpdating;
}

void Application::setDisplayAlerts(bool on)
{
    m_state->checkAlive();
    m_state->displayAlerts = on;
}

bool Application::DisplayAlerts() const
{
    m_state->checkAlive();
    return m_state->displayAlerts;
}

void Application::setEnableEvents(bool on)
{
    m_state->checkAlive();
    m_state->enableEvents = on;
}

bool Application::EnableEvents() const
{
    m_state->checkAlive();
    return m_state->enableEvents;
}

void Application::setEnableCancelKey(int value)
{
    m_state->checkAlive();
    // Values from xlDisabled up to 2 are accepted; any other value fails before the state changes.
    if (value < xlDisabled || value > 2) // 2: the error handler
        fail(unableToSet("EnableCancelKey", "Application", QStringLiteral("%1 is not a setting").arg(value)));
    m_state->enableCancelKey = value;
}

int Application::EnableCancelKey() const
{
    m_state->checkAlive();
    return m_state->enableCancelKey;
}

void Application::setCursor(int value)
{
    m_state->checkAlive();
    // Only these four cursor values are accepted.
    if (value != xlDefault && value != xlWait && value != 1 && value != 3) // 1 arrow, 3 I-beam
        fail(unableToSet("Cursor", "Application", QStringLiteral("%1 is not a cursor").arg(value)));
    m_state->cursor = value;
}

int Application::Cursor() const
{
    m_state->checkAlive();
    return m_state->cursor;
}

Workbooks Application::Workbooks()
{
    m_state->checkAlive();
    excel::Workbooks workbooks;
    workbooks.m_state = m_state;
    return workbooks;
}

Sheets Application::Sheets()
{
    // Fails when the application has quit or no workbook is open, before any handle is built.
    m_state->activeBook();
    excel::Sheets sheets;
    sheets.m_state = m_state;
    // The handle keeps the book that is active now, and later activating another book does not
    // move it.
    sheets.m_book = m_state->active;
    return sheets;
}

namespace {

Range makeRange(const std::shared_ptr<State> &state, const QString &address, AddressUse use, const char *method)
{
    state->checkAlive();
    QString why;
    const auto parsed = parseAddress(address, use, &why);
    if (!parsed)
        fail(QStringLiteral("Method '%1' of object '_Global' failed: %2").arg(QLatin1String(method), why));
    // Maps the use to Range::Kind: 0 for cells, 1 for rows, 2 for columns.
    const int kind = use == AddressUse::Rows ? 1 : use == AddressUse::Columns ? 2 : 0;
    return Access::range(activeSheetRef(state), *parsed, kind);
}

} // namespace

Range Application::Range(const QString &address)
{
    return makeRange(m_state, address, AddressUse::Range, "Range");
}

Range Application::Rows(const QString &address)
{
    return makeRange(m_state, address, AddressUse::Rows, "Rows");
}

Range Application::Columns(const QString &address)
{
    return makeRange(m_state, address, AddressUse::Columns, "Columns");
}

Range Application::Cells()
{
    m_state->checkAlive();
    // Spans the whole active sheet as cells.
    return Access::range(activeSheetRef(m_state), {0, xls::kMaxRows - 1, 0, xls::kMaxColumns - 1}, 0);
}

Worksheet Application::ActiveSheet()
{
    Worksheet sheet;
    sheet.m_sheet = activeSheetRef(m_state);
    return sheet;
}

double Application::InchesToPoints(double inches) const
{
    m_state->checkAlive();
    // 72 points to the inch: 1.5 inches gives 108 points.
    return inches * 72.0;
}

void Application::Quit()
{
    m_state->checkAlive();
    // Handles hold their own shared pointers to books, so each book is marked closed as well as
    // dropped from the list.
    for (const auto &book : m_state->books)
        book->open = false;
    m_state->books.clear();
    m_state->active.reset();
    // Setting quit here also keeps the destructor from withdrawing the entry again.
    m_state->quit = true;
    automation::Runtime::instance().withdrawRunning(m_state->runningToken);
}

void registerEngine()
{
    // The factory goes through create(), so each new instance is attached to its running entry.
    automation::Runtime::instance().registerClass(kClassName, [] { return Application::create(); });
}

} // namespace excel
