// The explanations of the calculation: the trace of an evaluation, the deviation budget and
// the stale variables, and that none of them changes a result or the calculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTest/EngineTesting.h"
#include "ccmain/Calculation.h"
#include "ccmain/CalculationTesting.h"

namespace qv {
namespace {

using enginetest::WithTolerance;

/// The calculation tests' fixture; BOOM raises "disk on fire" when told to.
class ExplainTest : public testing::CalculationTest {};

TEST_F(ExplainTest, TraceRecordsTheStepsAndChangesNothing) {
    StoreAs("a", WithTolerance("2 +/-0.1"));
    m_calc.SetExprText("a + 1");
    ASSERT_TRUE(m_calc.Execute());
    m_calc.SetCalcModified(false);
    m_recorder.Shown.clear();

    ValuePtr result = NewValue("test");
    std::vector<TraceStep> steps(3);  // emptied first
    ASSERT_TRUE(m_calc.Trace("a * 2 +\r\nSQRT(4)", *result, steps));
    EXPECT_EQ(result->Text, WithTolerance("6 +/-0.2"));
    ASSERT_EQ(steps.size(), 4u);
    const struct {
        TraceStepKind kind;
        int line;
        int column;
        const char* action;
        std::vector<std::string> operands;
        const char* result;
    } expected[] = {
        {TraceStepKind::Variable, 1, 1, "a", {}, "2+/-0.1"},
        {TraceStepKind::Operation, 1, 3, "*", {"2+/-0.1", "2"}, "4 +/-0.2"},
        {TraceStepKind::Function, 2, 1, "SQRT", {"4"}, "2"},
        {TraceStepKind::Operation, 1, 7, "+", {"4 +/-0.2", "2"}, "6 +/-0.2"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].Kind, expected[i].kind);
        EXPECT_EQ(steps[i].Depth, 0);
        EXPECT_EQ(steps[i].Line, expected[i].line);
        EXPECT_EQ(steps[i].Column, expected[i].column);
        EXPECT_EQ(steps[i].Action, expected[i].action);
        std::vector<std::string> operands;
        for (const std::string& operand : expected[i].operands) {
            operands.push_back(WithTolerance(operand));
        }
        EXPECT_EQ(steps[i].Operands, operands);
        EXPECT_EQ(steps[i].Result, WithTolerance(expected[i].result));
        EXPECT_FALSE(steps[i].Failed);
    }
    EXPECT_EQ(m_calc.ExprText(), "a + 1");
    EXPECT_EQ(m_calc.ResultText(), WithTolerance("3 +/-0.1"));
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_TRUE(Shown().empty());

    // The recorder is gone with the trace: later evaluations record nothing anywhere.
    ASSERT_TRUE(m_calc.Execute());
    EXPECT_EQ(steps.size(), 4u);
}

TEST_F(ExplainTest, ExecuteRecordsItsStepsOnlyWhileAskedTo) {
    StoreAs("a", "2");
    m_calc.SetExprText("a * 3");
    ASSERT_TRUE(m_calc.Execute());
    EXPECT_TRUE(m_calc.LastSteps().empty());
    m_calc.SetRecordsSteps(true);
    ASSERT_TRUE(m_calc.Execute());
    ASSERT_EQ(m_calc.LastSteps().size(), 2u);
    EXPECT_EQ(m_calc.LastSteps()[1].Action, "*");
    EXPECT_EQ(m_calc.LastSteps()[1].Result, "6");
    // Evaluate and the preview leave the steps of the last Execute.
    ValuePtr other = NewValue("test");
    ASSERT_TRUE(m_calc.Evaluate("1 + 1", *other));
    EXPECT_EQ(m_calc.LastSteps().size(), 2u);
    m_calc.SetRecordsSteps(false);
    ASSERT_TRUE(m_calc.Execute());
    EXPECT_TRUE(m_calc.LastSteps().empty());
}

TEST_F(ExplainTest, TraceEndedByAnExceptionKeepsTheStepsBeforeIt) {
    StoreAs("BOOM", "0");
    m_calc.Raise = testing::ThrowingCalculation::Failure::Other;
    ValuePtr result = NewValue("test");
    std::vector<TraceStep> steps;
    EXPECT_FALSE(m_calc.Trace("2 * 3 + BOOM", *result, steps));
    EXPECT_EQ(result->Text, "#Error# disk on fire");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Action, "*");
    m_calc.Raise = testing::ThrowingCalculation::Failure::None;
    ValuePtr after = NewValue("test");
    EXPECT_TRUE(m_calc.Evaluate("BOOM + 1", *after));
    EXPECT_EQ(steps.size(), 1u);
}

/// The names of the stale variables, each with its cause: "q<p".
std::vector<std::string> StaleWithCauses(const Calculation& calc) {
    std::vector<std::string> stale;
    for (std::size_t i = 0; i < calc.Variables().size(); ++i) {
        const int index = static_cast<int>(i);
        EXPECT_EQ(calc.IsStale(index), !calc.StaleCause(index).empty());
        if (calc.IsStale(index)) {
            stale.push_back(calc.Variables()[i]->Name + "<" + calc.StaleCause(index));
        }
    }
    return stale;
}

using Texts = std::vector<std::string>;

// Rows r (q + 1), q (p + 1), p: the list order leaves r behind after one Recalculate All.
TEST_F(ExplainTest, StaleVariablesFollowTheOrderOfRecalculateAll) {
    StoreAs("p", "1");
    StoreAs("q", "p + 1");
    StoreAs("r", "q + 1");
    ASSERT_TRUE(m_calc.MoveVariable(2, 0));
    ASSERT_TRUE(m_calc.MoveVariable(2, 1));
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});

    StoreAs("p", "5");
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"r<p", "q<p"}));
    ASSERT_TRUE(m_calc.RecalculateAll());
    EXPECT_EQ(ValueOf("r"), "3");
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"r<q"}));
    ASSERT_TRUE(m_calc.RecalculateAll());
    EXPECT_EQ(ValueOf("r"), "7");
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});

    // The same value stored again is no new value; another one is.
    StoreAs("p", "2 + 3");
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});
    StoreAs("p", "1");
    ASSERT_TRUE(m_calc.Recalculate(IndexOf("q")));
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"r<q"}));
    EXPECT_FALSE(m_calc.IsStale(-1));
    EXPECT_FALSE(m_calc.IsStale(3));
    EXPECT_EQ(m_calc.StaleCause(3), "");
}

TEST_F(ExplainTest, RecalculateStaleRecalculatesOnlyTheStaleInDependencyOrder) {
    StoreAs("r", "q + 1");  // an unknown name: an error value until q exists
    StoreAs("q", "p + 1");
    StoreAs("p", "1");
    StoreAs("other", "p * 0 + 10");
    StoreAs("acc", "0");
    StoreAs("acc", "acc + p");  // reads its own stored value: no cycle
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"r<q", "q<p"}));
    m_recorder.Shown.clear();
    m_calc.SetCalcModified(false);
    ASSERT_TRUE(m_calc.RecalculateStale());
    EXPECT_EQ(ValueOf("q"), "2");
    EXPECT_EQ(ValueOf("r"), "3");
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});
    EXPECT_TRUE(m_calc.CalcModified());

    // "other" reads p and gives the same value again; "acc" is recalculated once.
    StoreAs("p", "7");
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"r<p", "q<p", "other<p", "acc<p"}));
    ASSERT_TRUE(m_calc.RecalculateStale());
    EXPECT_EQ(ValueOf("r"), "9");
    EXPECT_EQ(ValueOf("other"), "10");
    EXPECT_EQ(ValueOf("acc"), "8");
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});

    // Nothing stale: nothing done, the flag left as it is.
    m_calc.SetCalcModified(false);
    ASSERT_TRUE(m_calc.RecalculateStale());
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ExplainTest, DeletingANamedVariableMakesItsReadersStale) {
    StoreAs("a", "1");
    StoreAs("b", "a * 2");
    StoreAs("c", "b * 2");
    ASSERT_TRUE(m_calc.Delete(IndexOf("a")));
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"b<A", "c<A"}));
    ASSERT_TRUE(m_calc.RecalculateStale());
    EXPECT_TRUE(ValueOf("b").rfind("#Error# ", 0) == 0);
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});
}

TEST_F(ExplainTest, RecalculateStaleReportsACycleByItsNamesAndChangesNothing) {
    StoreAs("a", "1");
    StoreAs("b", "a + 1");
    StoreAs("a", "b + 1");
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"b<a"}));
    m_recorder.Shown.clear();
    EXPECT_FALSE(m_calc.RecalculateStale());
    EXPECT_EQ(Shown(), (Texts{"Dependency cycle: b -> a -> b\r\n"}));
    EXPECT_EQ(ValueOf("b"), "2");
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"b<a"}));
}

TEST_F(ExplainTest, NewOpenAndClearForgetWhatIsStale) {
    testing::TempDirectory directory;
    StoreAs("p", "1");
    StoreAs("q", "p + 1");
    ASSERT_TRUE(m_calc.SaveCalculation(directory.File("f.clc")));
    StoreAs("p", "5");
    ASSERT_EQ(StaleWithCauses(m_calc), (Texts{"q<p"}));
    ASSERT_EQ(m_calc.LoadCalculation(directory.File("f.clc")), ReadStatus::Read);
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});
    // A loaded variable counts as computed before anything done after the load.
    StoreAs("p", "3");
    EXPECT_EQ(StaleWithCauses(m_calc), (Texts{"q<p"}));
    m_calc.New();
    StoreAs("q", "p + 1");
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});
    m_calc.ClearAll();
    StoreAs("p", "1");
    StoreAs("q", "p + 1");
    EXPECT_EQ(StaleWithCauses(m_calc), Texts{});
}

/// One line per input: where, name, text, the result alone, its deviation and share.
std::vector<std::string> DumpBudget(const std::vector<BudgetInput>& inputs) {
    std::vector<std::string> lines;
    for (const BudgetInput& input : inputs) {
        lines.push_back(std::to_string(input.Line) + ":" + std::to_string(input.Column) + " " +
                        (input.Name.empty() ? "" : input.Name + "=") + input.Text + " -> " +
                        input.Result + " | " + input.Deviation + " " + std::to_string(input.Share) +
                        "%");
    }
    return lines;
}

TEST_F(ExplainTest, BudgetListsWhatEachInputWithADeviationGivesAlone) {
    StoreAs("a", WithTolerance("2 +/-0.5"));
    StoreAs("d", "'01.02.2020'");
    StoreAs("exact", "4");
    const struct {
        const char* source;
        const char* result;
        std::vector<std::string> inputs;
    } rows[] = {
        // Two literals, one dominating; units kept on the masked ones.
        {"10 +/-0.1 [m] + 5 +/-2 [m]",
         "15 +/-2.1 [M]",
         {"1:1 10+/-0.1[M] -> 15 +/-0.1 [M] | +/-0.1 5%",
          "1:15 5+/-2[M] -> 15 +/-2 [M] | +/-2 100%"}},
        // A variable with a deviation beside one without, and an asymmetric literal.
        {"a * exact +\r\n 1 +/-(0.1;0.3)",
         "9 +/-(2.1;2.3)",
         {"1:1 a=2+/-0.5 -> 9 +/-2 | +/-2 100%",
          "2:2 1+/-(0.1;0.3) -> 9 +/-(0.1;0.3) | "
          "+/-(0.1;0.3) 10%"}},
        // An input read twice is listed at each place.
        {"a * a",
         "4 +/-(2.25;1.75)",
         {"1:1 a=2+/-0.5 -> 4 +/-1 | +/-1 100%", "1:5 a=2+/-0.5 -> 4 +/-1 | +/-1 100%"}},
        // No deviation, a date, an error: no budget.
        {"2 * exact", "8", {}},
        {"d + 1", "02.02.2020", {}},
        {"a / 0", "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        ValuePtr result = NewValue("test");
        ValuePtr plain = NewValue("test");
        std::vector<BudgetInput> inputs(2);  // emptied first
        const std::string source = WithTolerance(row.source);
        ASSERT_TRUE(m_calc.Budget(source, *result, inputs));
        ASSERT_TRUE(m_calc.Evaluate(source, *plain));
        EXPECT_EQ(result->Text, plain->Text);
        if (!plain->IsError()) {
            EXPECT_EQ(result->Text, WithTolerance(row.result));
        }
        std::vector<std::string> expected;
        for (const std::string& line : row.inputs) {
            expected.push_back(WithTolerance(line));
        }
        EXPECT_EQ(DumpBudget(inputs), expected);
    }
    EXPECT_EQ(ValueOf("a"), WithTolerance("2+/-0.5"));
}

}  // namespace
}  // namespace qv
