// The trace recorder on the compiler: one step per operation, call and variable read, with the
// operator's place, the operands as written, the result or the failure, and nested formulas.
#include "Exector/EvaluationTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTest/EngineTesting.h"
#include "Exector/MemoryVariableStore.h"
#include "Exector/TExecutor.h"

namespace qv {
namespace {

using enginetest::WithTolerance;

/// One line per step: indentation by depth, line:column, the action, the operands in brackets,
/// then "= result" or "! message".
std::vector<std::string> Dump(const std::vector<TraceStep>& steps) {
    // Renders each step as one comparable line, so a whole trace can be checked with a single
    // equality.
    std::vector<std::string> lines;
    for (const TraceStep& step : steps) {
        // Two spaces per depth level: a depth-2 step starts with four spaces, as in the G row's "
        // 1:1 A = 3 +/-0.5".
        std::string line(static_cast<std::size_t>(step.Depth) * 2, ' ');
        line += std::to_string(step.Line) + ":" + std::to_string(step.Column) + " " + step.Action;
        // Only operations and calls list operands, with brackets even when the list is empty. A
        // Formula step gets " {formula}" instead, and a Variable step gets neither.
        if (step.Kind == TraceStepKind::Operation || step.Kind == TraceStepKind::Function) {
            line += "(";
            for (std::size_t i = 0; i < step.Operands.size(); ++i) {
                line += (i == 0 ? "" : ", ") + step.Operands[i];
            }
            line += ")";
        } else if (step.Kind == TraceStepKind::Formula) {
            line += " {formula}";
        }
        // " ! " marks a failed step, so a failure message can't be mistaken for a result text.
        line += (step.Failed ? " ! " : " = ") + step.Result;
        lines.push_back(line);
    }
    return lines;
}

TEST(EvaluationTrace, RecordsEachKindOfStepWithItsPlaceOperandsAndResult) {
    MemoryVariableStore store;
    store.Set("A", WithTolerance("3 +/-0.5"));
    store.Set("F", "A * 2", vkFormula);
    store.Set("G", "F + 1 / 0", vkFormula);
    // Each row holds a source, the result text expected when evaluation succeeds, and the dumped
    // steps in recording order. Rows that fail leave the result text empty, and it is not checked
    // for them.
    const struct {
        const char* source;
        const char* shown;
        std::vector<std::string> steps;
    } rows[] = {
        {"5 +/-0.1 [m] + 20 [cm]",
         "5.2 +/-0.1 [M]",
         {"1:12 +(5+/-0.1[M], 20[CM]) = 5.2 +/-0.1 [M]"}},
        {"-2 * 3 MOD 4", "-2", {"1:1 -(2) = -2", "1:4 *(-2, 3) = -6", "1:8 MOD(-6, 4) = -2"}},
        {"ROUND(2.567, 2) + SQRT(16)",
         "6.57",
         {"1:1 ROUND(2.567, 2) = 2.57", "1:19 SQRT(16) = 4", "1:17 +(2.57, 4) = 6.57"}},
        {"1 +\r\n  2 * 3", "7", {"2:5 *(2, 3) = 6", "1:3 +(1, 6) = 7"}},
        {"A + F",
         "9 +/-1.5",
         {"1:1 A = 3 +/-0.5", "1:5 F {formula} = 6 +/-1", "  1:1 A = 3 +/-0.5",
          "  1:3 *(3 +/-0.5, 2) = 6 +/-1", "1:3 +(3 +/-0.5, 6 +/-1) = 9 +/-1.5"}},
        // The steps up to the failure, then the failing one; nothing after it.
        {"X * 2 + Y",
         "",
         // The unknown name is reported, and parsing goes on with an error value for it.
         {"1:1 X ! Unknown identifier: X",
          "1:3 *(#Error# Undeclared identifier: \r\nX, 2) ! First operand isn't Numeric"}},
        {"2 * 3 + 4 / 0 + 1",
         "",
         {"1:3 *(2, 3) = 6",
          "1:11 /(4, 0) ! Division by zero or denominator interval contains zero"}},
        {"G * 2",
         "",
         {"1:1 G {formula} ! Execution error. Command: /: Division by zero or denominator "
          "interval contains zero\r\nF + 1 / 0 <<< ",
          "  1:1 F {formula} = 6 +/-1", "    1:1 A = 3 +/-0.5", "    1:3 *(3 +/-0.5, 2) = 6 +/-1",
          "  1:7 /(1, 0) ! Division by zero or denominator interval contains zero"}},
    };
    // Each row gets a fresh recorder and executor, so no steps or open formulas carry over from an
    // earlier row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        std::vector<TraceStep> steps;
        TraceRecorder recorder(steps);
        TExecutor executor(&store);
        // The observer must be set before Evaluate; EvaluateName hands it on to the child compiler
        // that evaluates a formula, so nested steps reach the same recorder.
        executor.Processor.SetObserver(&recorder);
        std::vector<std::string> chain;
        const TValue& result = executor.Evaluate(&chain, WithTolerance(row.source));
        // An error result has no expected text to match; only its steps are compared.
        if (!result.IsError()) {
            EXPECT_EQ(result.Text, WithTolerance(row.shown));
        }
        std::vector<std::string> expected;
        // The expected lines go through WithTolerance too, so their "+/-" matches the tolerance
        // sign in the recorded texts.
        for (const std::string& line : row.steps) {
            expected.push_back(WithTolerance(line));
        }
        EXPECT_EQ(Dump(steps), expected);
    }
}

// The observer may only watch: the same source must give the same text with and without a
// recorder, failures included.
TEST(EvaluationTrace, ChangesNoResult) {
    MemoryVariableStore store;
    store.Set("F", WithTolerance("2 +/-0.1 * 3"), vkFormula);
    // The sources cover a formula inside function arguments, division by zero, concatenation, an
    // unknown name, a conditional with units, and mixed logical operators.
    const char* sources[] = {"F * 2 + SUM(1, 2, F)", "1 / 0 + 2",
                             "'ab' && 'c'",          "X + 1",
                             "IFF(1 < 2, F, 0) [m]", "NOT 1 = 2 OR 3 > 4 AND 1 <> 2"};
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        TExecutor plain(&store);
        std::vector<std::string> chain;
        // ChainEntry pops every name it pushes, so the chain shared by both evaluations is empty
        // again before the traced one starts.
        const std::string expected = plain.Evaluate(&chain, source).Text;
        std::vector<TraceStep> steps;
        TraceRecorder recorder(steps);
        TExecutor traced(&store);
        traced.Processor.SetObserver(&recorder);
        EXPECT_EQ(traced.Evaluate(&chain, source).Text, expected);
    }
}

}  // namespace
}  // namespace qv
