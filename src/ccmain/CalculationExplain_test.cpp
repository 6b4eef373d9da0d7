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

}  // namespace
}  // namespace qv
