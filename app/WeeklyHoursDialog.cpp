#include "app/WeeklyHoursDialog.h"

#include "planning/PayAndLimits.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

namespace {

const QColor kOverLimitColour(176, 0, 0);

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

WeeklyHoursDialog::WeeklyHoursDialog(const std::vector<store::WeekHours> &rows,
                                     const QHash<qint64, planning::Rules> &rules, QWidget *parent)
    : QDialog(parent)
{
    bool anyWage = false;
    for (const store::WeekHours &hours : rows)
        anyWage = anyWage || rules.value(hours.employeeId).wage.has_value();
    setWindowTitle(QStringLiteral("Weekly Hours"));
    QStringList headers{QStringLiteral("Employee")};
    for (int day = 0; day < store::kDays; ++day)
        headers << store::dayName(day);
    headers << QStringLiteral("Total");
    if (anyWage)
        headers << QStringLiteral("Cost");

    m_table = new QTableWidget(int(rows.size()), int(headers.size()), this);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    const int totalColumn = store::kDays + 1;
    double totalCost = 0;
    for (int row = 0; row < int(rows.size()); ++row) {
        const store::WeekHours &hours = rows[std::size_t(row)];
        m_table->setItem(row, 0, cell(hours.name, Qt::AlignLeft));
        for (int day = 0; day < store::kDays; ++day)
            m_table->setItem(row, day + 1, cell(store::hoursText(hours.seconds[std::size_t(day)]), Qt::AlignRight));
        QTableWidgetItem *total = cell(store::hoursText(hours.total()), Qt::AlignRight);
        const planning::Rules employeeRules = rules.value(hours.employeeId);
        if (const QString mark = planning::hoursMark(hours.total(), employeeRules); !mark.isEmpty()) {
            QFont bold = total->font();
            bold.setBold(true);
            total->setFont(bold);
            total->setForeground(kOverLimitColour);
            total->setToolTip(QStringLiteral("This week: %1").arg(mark));
        }
        m_table->setItem(row, totalColumn, total);
        if (const auto cost = planning::weekCost(hours.total(), employeeRules)) {
            m_table->setItem(row, totalColumn + 1, cell(planning::moneyText(*cost), Qt::AlignRight));
            totalCost += *cost;
        }
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch); // names take the spare width

    QString noteText = QStringLiteral("Hours per day and week; a shift that ends before it starts runs past "
                                      "midnight. Totals above an employee's maximum (40 h unless set) or below "
                                      "their minimum are in bold red.");
    if (anyWage)
        noteText += QStringLiteral(" Total cost: %1.").arg(planning::moneyText(totalCost));
    auto *note = new QLabel(noteText, this);
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(760, 420);
}

} // namespace app
