/*
 * Builds the "Edit Shift" dialog: an employee box filled from the roster with each employee's id
 * as item data, and two editable time boxes filled from the given entries. OK is enabled only
 * while complete() holds, and it is checked again on every change of the three boxes. On accept,
 * save() parses both times and passes the id and times to the caller's Save callback. The dialog
 * closes only when that callback returns true.
 */
#include "app/EditShiftDialog.h"

#include "platform/TimeText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace app {

namespace {

// With NoInsert, typed text never joins the item list. The list stays the given entries, while the
// shown text may be any time parseTypedTime reads.
QComboBox *timeBox(const QStringList &times, QTime current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(times);
    // A time off the list's step (an edited interval) is shown as it is.
    box->setCurrentText(platform::timeListText(current));
    return box;
}

} // namespace

EditShiftDialog::EditShiftDialog(const std::vector<store::Employee> &roster, const QStringList &times,
                                 const store::ShiftRecord &shift, Save save, QWidget *parent)
    : QDialog(parent), m_save(std::move(save))
{
    setWindowTitle(QStringLiteral("Edit Shift"));
    m_employee = new QComboBox(this);
    for (const store::Employee &employee : roster) {
        m_employee->addItem(employee.name, employee.id);
        // When no roster entry has the shift's employee id, the box keeps the first entry, which a
        // combo box selects as soon as it gets one.
        if (employee.id == shift.employeeId)
            m_employee->setCurrentIndex(m_employee->count() - 1);
    }
    m_timeIn = timeBox(times, shift.timeIn, this);
    m_timeOut = timeBox(times, shift.timeOut, this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &EditShiftDialog::save);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Employee:"), m_employee);
    layout->addRow(QStringLiteral("Time In:"), m_timeIn);
    layout->addRow(QStringLiteral("Time Out:"), m_timeOut);
    layout->addRow(m_buttons);

    // The check runs once at the end of construction so OK starts in the right state. For example,
    // an empty roster leaves the index at -1 and OK disabled.
    const auto check = [this] { m_buttons->button(QDialogButtonBox::Ok)->setEnabled(complete()); };
    connect(m_employee, &QComboBox::currentIndexChanged, this, check);
    connect(m_timeIn, &QComboBox::currentTextChanged, this, check);
    connect(m_timeOut, &QComboBox::currentTextChanged, this, check);
    check();
}

bool EditShiftDialog::complete() const
{
    return m_employee->currentIndex() >= 0 && platform::parseTypedTime(m_timeIn->currentText())
           && platform::parseTypedTime(m_timeOut->currentText());
}

void EditShiftDialog::save()
{
    const auto in = platform::parseTypedTime(m_timeIn->currentText());
    const auto out = platform::parseTypedTime(m_timeOut->currentText());
    if (!complete())
        return; // Enter in a half-typed time
    // The *in and *out dereferences are reached only after complete() has confirmed that both
    // texts parse. The employee id is the item data set in the constructor.
    if (m_save(m_employee->currentData().toLongLong(), *in, *out))
        accept();
}

} // namespace app
