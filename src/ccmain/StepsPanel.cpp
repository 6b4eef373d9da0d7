/*
 * Fills the two tabs of the steps panel. Show stores the steps and budget inputs, then FillSteps
 * and FillBudget rebuild each table from scratch, one row per element in vector order; that order
 * is what makes a clicked row's number an index into Steps() or Inputs() for StepChosen and
 * InputChosen. MakeTable sets up read-only whole-row tables, and Cell makes one-line cells whose
 * tool tip keeps the full text.
 */
#include "ccmain/StepsPanel.h"

#include <QHeaderView>
#include <QTableWidget>

#include <utility>

#include "Globals/QtText.h"

namespace qv {
namespace {

/// A table of read-only cells, selected by whole rows, one line a row.
QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    return table;
}

/// A cell showing text on one line, the whole text in its tool tip.
QTableWidgetItem* Cell(const QString& text) {
    QString line = text;
    // CR LF is replaced first so it becomes one space, not two: "1 +\r\n2" shows as "1 + 2".
    line.replace("\r\n", " ");
    line.replace('\r', ' ');
    line.replace('\n', ' ');
    auto* item = new QTableWidgetItem(line);
    item->setToolTip(text);
    return item;
}

}  // namespace

StepsPanel::StepsPanel(QWidget* parent) : QTabWidget(parent) {
    setObjectName("StepsPanel");
    m_stepTable = MakeTable(this, "StepTable", {"Step", "Operation", "Operands", "Result"});
    m_budgetTable = MakeTable(this, "BudgetTable", {"Input", "Where", "Deviation", "Share"});
    m_stepTable->setToolTip("Click a step to select its operation in the expression");
    m_budgetTable->setToolTip(
        "What each input's deviation alone gives the result. Interval widths do not add up: "
        "the shares rank the inputs, they are not parts of a sum");
    addTab(m_stepTable, "Steps");
    addTab(m_budgetTable, "Budget");
    connect(m_stepTable, &QTableWidget::cellClicked, this,
            [this](int row, int) { emit StepChosen(row); });
    connect(m_budgetTable, &QTableWidget::cellClicked, this,
            [this](int row, int) { emit InputChosen(row); });
}

void StepsPanel::Show(std::vector<TraceStep> steps, std::vector<BudgetInput> inputs) {
    m_steps = std::move(steps);
    m_inputs = std::move(inputs);
    FillSteps();
    FillBudget();
}

void StepsPanel::FillSteps() {
    m_stepTable->clearContents();
    // clearContents drops the old items; the row count then matches the new vector.
    m_stepTable->setRowCount(static_cast<int>(m_steps.size()));
    int row = 0;
    for (const TraceStep& step : m_steps) {
        // A formula's own steps stand indented under the variable that read it.
        QString action = QString(step.Depth * 4, ' ') + ToQString(step.Action);
        if (step.Kind == TraceStepKind::Function) {
            action += "()";
        }
        QString operands;
        for (const std::string& operand : step.Operands) {
            // Operands are joined by "; ": "2" and "3" give "2; 3".
            operands += (operands.isEmpty() ? "" : "; ") + ToQString(operand);
        }
        QString result = ToQString(step.Result);
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_stepTable->setItem(row, 0, number);
        m_stepTable->setItem(row, 1, Cell(action));
        m_stepTable->setItem(row, 2, Cell(operands));
        // A failed step shows a cross before its result in red, and its tool tip says it failed.
        QTableWidgetItem* resultCell = Cell(step.Failed ? "\u2716 " + result : result);
        if (step.Failed) {
            resultCell->setForeground(Qt::red);
            resultCell->setToolTip("Failed: " + result);
        }
        m_stepTable->setItem(row, 3, resultCell);
        ++row;
    }
    m_stepTable->resizeColumnsToContents();
}

void StepsPanel::FillBudget() {
    m_budgetTable->clearContents();
    m_budgetTable->setRowCount(static_cast<int>(m_inputs.size()));
    int row = 0;
    for (const BudgetInput& input : m_inputs) {
        // Only a share of exactly 100 marks an input as largest; several inputs can carry the
        // mark.
        const bool dominant = input.Share == 100;
        const QString where =
            input.Name.empty()
                ? QString("line %1, col %2").arg(input.Line).arg(input.Column)
                : ToQString(input.Name);
        QTableWidgetItem* cells[] = {
            Cell(ToQString(input.Text)),
            Cell(where),
            Cell(ToQString(input.Deviation)),
            Cell(QString("%1 %").arg(input.Share) + (dominant ? QString(" \u25C0 largest") : "")),
        };
        // These replace the tool tips Cell gave the Where and Deviation cells.
        cells[1]->setToolTip(QString("Line %1, column %2").arg(input.Line).arg(input.Column));
        cells[2]->setToolTip("The result with only this deviation: " + ToQString(input.Result));
        for (int column = 0; column < 4; ++column) {
            // A dominant input is bold in all four cells.
            if (dominant) {
                QFont bold = m_budgetTable->font();
                bold.setBold(true);
                cells[column]->setFont(bold);
            }
            m_budgetTable->setItem(row, column, cells[column]);
        }
        ++row;
    }
    m_budgetTable->resizeColumnsToContents();
}

}  // namespace qv
