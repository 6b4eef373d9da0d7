// The compiler: grammar levels, error reports with their position marker, names and formula
// values, the nesting limits, and the engine's evaluation of popped formula values.
#include "Exector/TExecutor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exector/MemoryVariableStore.h"

namespace qv {
namespace {

struct Row {
    const char* source;
    const char* shown;
};

class TExecutorTest : public ::testing::Test {
protected:
    /// Evaluates as the Execute key does: a fresh, empty chain of names.
    std::string Run(std::string_view source) {
        std::vector<std::string> chain;
        return executor.Evaluate(&chain, source).Text;
    }

    void ExpectRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.source);
            EXPECT_EQ(Run(row.source), row.shown);
        }
    }

    MemoryVariableStore store;
    TExecutor executor{&store};
};

TEST_F(TExecutorTest, EvaluatesByPrecedenceAndAssociatesToTheLeft) {
    ExpectRows({
        {"=1+2", "3"},
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {"8-2-1", "5"},
        {"-2*3", "-6"},
        {"--2", "2"},
        {"7 DIV 2 + 7 MOD 4", "6"},
        {"7 /: 2 + 7 % 4", "6"},
        {"'ab' && 'cd'", "abcd"},
        {"1+2=3", "True"},
        {"NOT 1 = 2", "True"},
        {"1 < 2 AND 2 < 1", "False"},
        {"1 < 2 AND 2 < 1 OR 1 = 1", "True"},
        {"2 <> 3", "True"},
        {"'5'+1", "6"},
        {"5+1", "6"},
        {"1 +\r\n2", "3"},
        {"1 +\r2\n* 3", "7"},
    });
}

TEST_F(TExecutorTest, PushesLiteralsAsTheyWereRead) {
    ExpectRows({
        {"'it''s'", "it's"},
        {"true", "TRUE"},
        {"5 \xB1 0.1 [m]",
         "5\xB1"
         "0.1[M]"},
        // IN executes operation 0, which yields the null value.
        {"1 IN 2", ""},
    });
}

TEST_F(TExecutorTest, ReportsSyntaxErrorsWithTheirPosition) {
    ExpectRows({
        {"", "#Error# Empty source code\r\nUnknown lexeme:: "},
        {"(1+2", "#Error# Error in expression:  )  expected.: \r\n(1+2 <<< "},
        {"1 2", "#Error# Unexpected lexeme: \r\n1 2 <<< "},
        {"5 #", "#Error# Unexpected lexeme: \r\n5  <<< #"},
        {"5 + #", "#Error# Unknown symbol:#: \r\n5 +  <<< #"},
        {"5 * #", "#Error# Unknown symbol:#: \r\n5 *  <<< #"},
        {"1 OR #", "#Error# Unknown symbol:#: \r\n1 OR  <<< #"},
        {"1 AND #", "#Error# Unknown symbol:#: \r\n1 AND  <<< #"},
        // A comparison hands the unreadable lexeme to the next level, which names no symbol.
        {"1 < #", "#Error# Unknown lexeme:: \r\n1 <  <<< #"},
        {"#", "#Error# Unknown symbol:#: \r\n <<< #"},
        {"1 +", "#Error# Unknown lexeme:+: \r\n1 + <<< "},
        {"+1", "#Error# Unknown lexeme:+: \r\n+ <<< 1"},
        {"2^3", "#Error# Unexpected lexeme: \r\n2^ <<< 3"},
        {"2 + NOT 1", "#Error# Unknown lexeme:NOT: \r\n2 + NOT <<<  1"},
        {"1 < 2 < 3", "#Error# Unexpected lexeme: \r\n1 < 2 < <<<  3"},
        {"'abc", "#Error# Unterminated string: \r\n'abc <<< "},
        {"1 + 'abc", "#Error# Unterminated string: \r\n1 + 'abc <<< "},
        // Where an operand is expected, a lexical error is an unknown lexeme.
        {"(#", "#Error# Unknown lexeme:: \r\n( <<< #"},
        // The name N occurs in the comparison list without being a comparison.
        {"1 N 2", "#Error# \r\n1 N 2 <<< "},
        // The marker stands in the line where the failure is, the line as typed.
        {"1 +\r\nsin 2", "#Error# Standard function call error: ( expected: \r\nsin 2 <<< "},
        {"1 +\n\n", "#Error# Unknown lexeme:+: \r\n <<< "},
    });
}

TEST_F(TExecutorTest, ReportsWhereTheEngineRefusedAnOperation) {
    ExpectRows({
        {"-'abc'", "#Error# Execution error. Command: -: Operand isn't numeric\r\n-'abc' <<< "},
        {"1 + 'abc'",
         "#Error# Execution error. Command: +: Second operand isn't Numeric\r\n1 + 'abc' <<< "},
        {"1 [km] < 1 [s]",
         "#Error# Execution error. Command: <: Incompatible operand units: "
         "(meter) and (second)\r\n1 [km] < 1 [s] <<< "},
        // AND, OR and NOT report the position alone.
        {"NOT 'abc'", "#Error# \r\nNOT 'abc' <<< "},
        {"'abc' AND 1", "#Error# \r\n'abc' AND 1 <<< "},
    });
}

TEST_F(TExecutorTest, ChecksEachCallsParenthesesAndArgumentCountAgainstTheFunctionTable) {
    ExpectRows({
        {"SIN(1,2)", "#Error# Too many actual parameters: \r\nSIN(1,2 <<< )"},
        {"ROUND()", "#Error# Not enough actual parameters: \r\nROUND() <<< "},
        {"SIN 1", "#Error# Standard function call error: ( expected: \r\nSIN 1 <<< "},
        {"SIN(1", "#Error# Standard function call error: ) expected: \r\nSIN(1 <<< "},
        {"PI", "3.1415926535897932384626433832795"},
        {"PI()", "3.1415926535897932384626433832795"},
        {"pi * 2", "6.28318530717959"},
        {"PI(1)", "#Error# Too many actual parameters: \r\nPI(1 <<< )"},
        {"SUM(1,)", "1"},
        {"SUM(1, 2, 3)", "6"},
        {"SUM(,1)", "#Error# Unknown lexeme:,: \r\nSUM(, <<< 1)"},
        {"2 + sin(x", "#Error# Standard function call error: ) expected: \r\n2 + sin(x <<< "},
        {"ROUND(2.567, 2)", "2.57"},
        {"IFF(1 < 2, 'yes', 'no')", "yes"},
        {"SIN(0) + 2", "2"},
    });
    // NOW with and without parentheses gives a date-time.
    for (const char* source : {"NOW", "NOW()"}) {
        SCOPED_TRACE(source);
        const std::string shown = Run(source);
        EXPECT_FALSE(executor.Failed);
        EXPECT_EQ(shown.find("#Error#"), std::string::npos);
        EXPECT_EQ(shown.size() >= 10 ? shown.substr(2, 1) : "", ".");
    }
}

TEST_F(TExecutorTest, LooksNamesUpAmongTheVariables) {
    store.Set("Rate", "3");
    store.Set("NULL", "7");
    ExpectRows({
        {"rate * 2", "6"},
        {"RATE + rate", "6"},
        {"NULL", ""},
        {"null", ""},
    });
}

TEST_F(TExecutorTest, GoesOnAfterAnUndeclaredName) {
    EXPECT_EQ(Run("X"), "#Error# Undeclared identifier: \r\nX");
    EXPECT_TRUE(executor.Failed);
    // A later report stands alone: the undeclared name's report is not added to it.
    EXPECT_EQ(Run("x 1"), "#Error# Unexpected lexeme: \r\nx 1 <<< ");
    EXPECT_EQ(Run("x + 1"),
              "#Error# Execution error. Command: +: First operand isn't Numeric\r\nx + 1 <<< ");
    EXPECT_EQ(Run("1 OR x"), "#Error# \r\n1 OR x <<< ");
    // The next evaluation starts clean.
    EXPECT_EQ(Run("1+1"), "2");
    EXPECT_FALSE(executor.Failed);
}

TEST_F(TExecutorTest, EvaluatesFormulaValuesOfVariables) {
    store.Set("A", "B*2", vkFormula);
    store.Set("B", "c + 1", vkFormula);
    store.Set("C", "4");
    EXPECT_EQ(Run("A + 1"), "11");
    EXPECT_FALSE(executor.Failed);
    // The child compiler's report comes back with this level's marker behind it.
    store.Set("C", "'x'");
    EXPECT_EQ(Run("a"),
              "#Error# Execution error. Command: +: First operand isn't Numeric\r\n"
              "c + 1 <<< : \r\nB <<< *2: \r\na <<< ");
    EXPECT_TRUE(executor.Failed);
}

TEST_F(TExecutorTest, ReportsALoopOfFormulaValues) {
    store.Set("A", "B*2", vkFormula);
    store.Set("B", "A+1", vkFormula);
    const std::string shown = Run("A");
    EXPECT_EQ(shown.rfind("#Error# Loop reference. Parameter:A: \r\nA <<< +1: ", 0), 0u) << shown;
    // The chain is empty again afterwards.
    std::vector<std::string> chain;
    executor.Evaluate(&chain, "A");
    EXPECT_TRUE(chain.empty());
}

TEST_F(TExecutorTest, StopsAFormulaValueThatRefersToItselfWithoutAChain) {
    store.Set("S", "S + 1", vkFormula);
    const std::string shown = executor.Evaluate(nullptr, "S").Text;
    EXPECT_EQ(shown.rfind("#Error# Formula nesting too deep: \r\nS <<<  + 1: ", 0), 0u) << shown;
    EXPECT_TRUE(executor.Failed);
}

TEST_F(TExecutorTest, EndsDeepNestingWithAnErrorValue) {
    const std::size_t tooDeep = 100000;
    const std::vector<std::string> sources = {
        std::string(tooDeep, '(') + "1",
        std::string(tooDeep, '-') + "1",
        [&] {
            std::string text;
            for (std::size_t i = 0; i < tooDeep; ++i) {
                text += "NOT ";
            }
            return text + "1";
        }(),
        [&] {
            std::string text;
            for (std::size_t i = 0; i < tooDeep; ++i) {
                text += "ABS(";
            }
            return text + "1";
        }(),
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source.substr(0, 8));
        const std::string shown = Run(source);
        EXPECT_EQ(shown.rfind("#Error# Expression nesting too deep: \r\n", 0), 0u)
            << shown.substr(0, 80);
    }
    // Just below the limit the text still evaluates.
    const int deepest = kExpressionNestingLimit - 1;
    EXPECT_EQ(Run(std::string(deepest, '(') + "1" + std::string(deepest, ')')), "1");
    EXPECT_EQ(Run(std::string(deepest, '-') + "1"), "-1");
    std::string sines;
    for (int i = 0; i < deepest; ++i) {
        sines += "ABS(";
    }
    EXPECT_EQ(Run(sines + "2" + std::string(deepest, ')')), "2");
}

TEST_F(TExecutorTest, KeepsTheNestingLimitAcrossFormulaValues) {
    // Each formula value opens the parentheses further.
    const int perLevel = kExpressionNestingLimit / 8;
    const std::string open(perLevel, '(');
    const std::string close(perLevel, ')');
    for (int i = 0; i < 10; ++i) {
        store.Set("V" + std::to_string(i), open + "V" + std::to_string(i + 1) + close, vkFormula);
    }
    store.Set("V10", "1");
    const std::string shown = Run("V0");
    EXPECT_NE(shown.find("Expression nesting too deep"), std::string::npos) << shown.substr(0, 80);
    store.Set("V7", "1");
    EXPECT_EQ(Run("V0"), "1");
}

// The engine evaluates a formula value it pops through the compiler that owns it, over that
// compiler's variables.
TEST_F(TExecutorTest, EvaluatesAFormulaValuePoppedByTheEngineOverItsOwnVariables) {
    store.Set("K", "5");
    store.Set("SELF", "SELF", vkFormula);
    struct FormulaRow {
        const char* formula;
        const char* shown;
    };
    const FormulaRow rows[] = {
        {"2 * 3", "6"},
        {"K * 2", "10"},
        {"1 +", "#Error# Unknown lexeme:+: \r\n1 + <<< "},
        {"SELF", nullptr},
    };
    for (const FormulaRow& row : rows) {
        SCOPED_TRACE(row.formula);
        TProcessor& processor = executor.Processor;
        ValuePtr formula = NewValue();
        formula->Kind = vkFormula;
        formula->Text = row.formula;
        processor.Push(*formula);
        const ValuePtr popped = processor.Pop();
        ASSERT_TRUE(popped);
        EXPECT_EQ(popped->Kind, vkPlain);
        if (row.shown != nullptr) {
            EXPECT_EQ(popped->Text, row.shown);
        } else {
            EXPECT_EQ(popped->Text.rfind("#Error# Formula nesting too deep", 0), 0u);
        }
    }
    // An engine of its own has no evaluator: the formula comes off as it is.
    TProcessor alone;
    ValuePtr formula = NewValue();
    formula->Kind = vkFormula;
    formula->Text = "2 * 3";
    alone.Push(*formula);
    EXPECT_EQ(alone.Pop()->Kind, vkFormula);
}

/// Writes down every operation of an engine, one line each: operation (and function) code,
/// operands as popped, the result or "failed: " and the message, the compiler's position.
class RecordingObserver : public EngineObserver {
public:
    void OperationExecuted(const ExecutedOperation& operation) override {
        std::string line = std::to_string(operation.Operation);
        if (operation.Operation == opFunction) {
            line += "/" + std::to_string(operation.FunctionCode);
        }
        line += " (";
        for (std::size_t i = 0; i < operation.Operands.size(); ++i) {
            line += (i == 0 ? "" : ", ") + operation.Operands[i];
        }
        line += ") ";
        line += operation.Failed ? "failed: " : "";
        line += std::string(operation.Result) + " @" + std::to_string(operation.SourceOffset);
        Lines.push_back(line);
    }
    std::vector<std::string> Lines;
};

TEST_F(TExecutorTest, TellsTheEngineObserverEveryOperationWithOperandsResultAndPosition) {
    RecordingObserver observer;
    executor.Processor.SetObserver(&observer);
    // Positions are those just after the lexeme that follows the last operand; the end of the
    // text counts its line break.
    EXPECT_EQ(Run("2 * ABS(-3) + 1"), "7");
    EXPECT_EQ(observer.Lines, (std::vector<std::string>{
                                  "1 (3) -3 @12",
                                  "8/6 (-3) 3 @14",
                                  "4 (3, 2) 6 @14",
                                  "2 (1, 6) 7 @18",
                              }));
    // A failed operation, and the operations of a formula value evaluated on the way.
    observer.Lines.clear();
    store.Set("F", "4 - 1", vkFormula);
    Run("F / 0");
    EXPECT_EQ(observer.Lines,
              (std::vector<std::string>{
                  "3 (1, 4) 3 @8",
                  "5 (0, 3) failed: Division by zero or denominator interval contains zero @8",
              }));
    // Without an observer nothing is recorded.
    executor.Processor.SetObserver(nullptr);
    observer.Lines.clear();
    Run("1 + 1");
    EXPECT_TRUE(observer.Lines.empty());
}

}  // namespace
}  // namespace qv
