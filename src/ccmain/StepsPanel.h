// The evaluation steps and the deviation budget of the last Execute, as two tables on tabs:
// what the window's View > "Evaluation Steps" dock shows. The panel only shows what it is
// given; clicking a row asks the window to select the row's place in the editor.
#pragma once

#include <QTabWidget>

#include <vector>

#include "ccmain/Calculation.h"

class QTableWidget;

namespace qv {

class StepsPanel : public QTabWidget {
    Q_OBJECT

public:
    explicit StepsPanel(QWidget* parent = nullptr);

    /// Shows these steps and this budget in place of the ones shown before.
    void Show(std::vector<TraceStep> steps, std::vector<BudgetInput> inputs);
    const std::vector<TraceStep>& Steps() const { return m_steps; }
    const std::vector<BudgetInput>& Inputs() const { return m_inputs; }

signals:
    /// The user clicked the row of step index (from 0).
    void StepChosen(int index);
    /// The user clicked the row of budget input index (from 0).
    void InputChosen(int index);

private:
    void FillSteps();
    void FillBudget();

    QTableWidget* m_stepTable = nullptr;
    QTableWidget* m_budgetTable = nullptr;
    std::vector<TraceStep> m_steps;
    std::vector<BudgetInput> m_inputs;
};

}  // namespace qv
