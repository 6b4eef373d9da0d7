/*
 * Tests the engine directly, without the compiler. The helpers push plain values and call markers,
 * set Operation and FunctionCode, run Execute or ExecuteOperation, and compare the stack as Dump
 * renders it from the bottom up. The cases cover several behaviours: a failure leaves an error
 * value under the bare message, and the error state persists until Reset. Pop evaluates formula
 * values through an installed evaluator while PopRaw does not. Function calls consume their
 * marker, and a failed marker search replaces the message.
 */
#include "Processor/TProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Globals/Regional.h"
#include "Processor/FunctionTable.h"
#include "Processor/Handlers.h"

namespace qv {
namespace {

// The kind defaults to vkPlain, which the operations accept; tests pass another kind to see it
// refused or passed through.
void PushValue(TProcessor& processor, std::string_view text, std::uint8_t kind = vkPlain) {
    TValue value;
    value.Kind = kind;
    value.Text = text;
    processor.Push(value);
}

// The marker is what ends a call's arguments; Dump shows it as <NAME>.
void PushMarker(TProcessor& processor, std::string_view name) {
    TValue marker;
    marker.SetCallMarker(name);
    processor.Push(marker);
}

/// The stack from the bottom up, " | " between values; a call marker shows as <NAME>.
std::string Dump(const TProcessor& processor) {
    std::string out;
    for (const ValuePtr& value : processor.Stack) {
        if (!out.empty()) {
            out += " | ";
        }
        // A null value has empty text, so "7 | " means a null result standing on the sentinel 7.
        out += value->Kind == vkCallMarker ? "<" + value->Text + ">" : value->Text;
    }
    return out;
}

struct Argument {
    const char* text;
    // Defaults to plain, so a row can write just {"3"}.
    std::uint8_t kind = vkPlain;
};

/// Calls function code with the given arguments after a marker, above a value "7" that the
/// call must leave alone.
bool Call(TProcessor& processor, std::uint8_t code, const std::vector<Argument>& arguments) {
    // A correct call leaves "7 | result"; a dump without the leading 7 shows that a failure
    // cleared below the call's marker.
    PushValue(processor, "7");
    PushMarker(processor, "F");
    for (const Argument& argument : arguments) {
        PushValue(processor, argument.text, argument.kind);
    }
    processor.Operation = opFunction;
    processor.FunctionCode = code;
    // Execute rather than ExecuteOperation, so the tests see the pushed error text and the
    // observer path as the compiler would use them.
    return processor.Execute();
}

/// Installs an evaluator that makes every formula "42" and counts the calls.
/// Evaluates every formula to 42 and counts the calls.
class CountingEvaluator : public FormulaEvaluator {
public:
    void EvaluateFormula(TValue& value) override {
        ++Calls;
        // Clear drops the formula kind, and Pop's caller below expects vkPlain back.
        value.Clear();
        value.Text = "42";
    }
    int Calls = 0;
};

TEST(TProcessor, NamesTheMissingOperandOfEachOperation) {
    const struct {
        std::uint8_t operation;
        int operands;
        const char* message;
    } rows[] = {
        {opNegate, 0, "Operand isn't defined"},
        {opAdd, 0, "Second operand isn't defined"},
        {opDivide, 1, "First operand isn't defined"},
        {opDiv, 0, "Second parameter isn't defined"},
        {opMod, 1, "First operand isn't defined"},
        // Equality, ordering and concatenation look at the left operand first.
        {opEqual, 0, "First operand isn't defined"},
        {opNotEqual, 1, "First operand isn't defined"},
        {opLess, 0, "First operand isn't defined"},
        {opConcat, 1, "First operand isn't defined"},
        {opAnd, 0, "Second parameter isn't defined"},
        {opOr, 1, "First parameter isn't defined"},
        {opNot, 0, "Second parameter isn't defined"},
    };
    // A fresh engine per row, since an error stays set until Reset and would leak into the next
    // row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        SCOPED_TRACE(static_cast<int>(row.operation));
        TProcessor processor;
        for (int i = 0; i < row.operands; ++i) {
            // With no operands a binary operation misses its right operand first, since that is
            // popped first; with one "1" the right pops and the left is missing.
            PushValue(processor, "1");
        }
        EXPECT_FALSE(processor.ExecuteOperation(row.operation));
        EXPECT_TRUE(processor.ErrorFlag);
        EXPECT_EQ(processor.ErrorText, row.message);
        // The error value stands in place of the result, the bare message above it.
        EXPECT_EQ(Dump(processor), "#Error# " + std::string(row.message) + " | " + row.message);
    }
}

TEST(TProcessor, RefusesAnUnknownOperationCodeWithoutPopping) {
    TProcessor processor;
    PushValue(processor, "1");
    // 19 is one past opOr, the highest code; the "1" below stays, so nothing was popped.
    EXPECT_FALSE(processor.ExecuteOperation(19));
    EXPECT_EQ(Dump(processor), "1 | #Error# Unknown operation code | Unknown operation code");
}

TEST(TProcessor, RefusesOperandsThatAreNotPlain) {
    const struct {
        std::uint8_t operation;
        const char* shown;
    } rows[] = {
        {opAdd, "#Error# Invalid operand"},
        {opMod, "#Error# Invalid operand"},
        {opLess, "#Error# Invalid operand"},
        {opConcat, "#Error# Invalid operand"},
        {opAnd, "#Error# Invalid operand"},
        // Equality takes any kinds: different kinds are simply not equal.
        {opEqual, "False"},
        {opNotEqual, "True"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.operation));
        TProcessor processor;
        // A non-plain left operand under a plain right one; both kinds differ, which equality
        // reports as unequal rather than refusing.
        PushValue(processor, "1", vkReserved1);
        PushValue(processor, "1");
        processor.ExecuteOperation(row.operation);
        ASSERT_FALSE(processor.Stack.empty());
        const ValuePtr top = processor.PopRaw();
        // On failure the top is the bare message, so the shown text is rebuilt from ErrorText with
        // the error prefix; on success it is the result text.
        const std::string shown =
            processor.ErrorFlag ? "#Error# " + processor.ErrorText : top->Text;
        EXPECT_EQ(shown, row.shown);
    }
}

TEST(TProcessor, ValuesOfTheSameOtherKindAreEqualByText) {
    TProcessor processor;
    PushValue(processor, "ab", vkReserved3);
    PushValue(processor, "ab", vkReserved3);
    ASSERT_TRUE(processor.ExecuteOperation(opEqual));
    // Both operands are consumed and the single result replaces them.
    EXPECT_EQ(Dump(processor), "True");
}

TEST(TProcessor, ErrorStaysUntilReset) {
    TProcessor processor;
    PushValue(processor, "1");
    PushValue(processor, "0");
    EXPECT_FALSE(processor.ExecuteOperation(opDivide));
    const std::string message = "Division by zero or denominator interval contains zero";
    EXPECT_EQ(Dump(processor), "#Error# " + message + " | " + message);

    // Later operations do nothing but repeat the message.
    PushValue(processor, "2");
    PushValue(processor, "3");
    // While ErrorFlag stays set, each operation pops nothing and pushes only the bare message,
    // with no new error value. The stack therefore grows from 4 to 6 over these two calls.
    EXPECT_FALSE(processor.ExecuteOperation(opAdd));
    EXPECT_FALSE(processor.ExecuteOperation(opNone));
    EXPECT_EQ(processor.ErrorText, message);
    EXPECT_EQ(Dump(processor),
              "#Error# " + message + " | " + message + " | 2 | 3 | " + message + " | " + message);

    // Reset clears the error but keeps the stack.
    processor.Reset();
    EXPECT_FALSE(processor.ErrorFlag);
    EXPECT_EQ(processor.ErrorText, "");
    EXPECT_EQ(processor.Stack.size(), 6u);
    EXPECT_TRUE(processor.ExecuteOperation(opNone));
    EXPECT_EQ(processor.Stack.size(), 7u);
    EXPECT_TRUE(processor.Stack.back()->IsNull());
}

TEST(TProcessor, PopOfAnEmptyStackSetsTheError) {
    TProcessor processor;
    EXPECT_EQ(processor.Pop(), nullptr);
    EXPECT_TRUE(processor.ErrorFlag);
    EXPECT_EQ(processor.ErrorText, "Stack is empty");
}

TEST(TProcessor, PushKeepsItsOwnCopy) {
    TProcessor processor;
    TValue value;
    value.Kind = vkReserved1;
    value.Text = "5";
    processor.Push(value);
    // Changing the caller's value after Push leaves the stacked copy as it was.
    value.Text = "6";
    // No evaluator is installed and the value is no formula, so Pop returns the kind unchanged.
    const ValuePtr popped = processor.Pop();
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(popped->Kind, vkReserved1);
    EXPECT_EQ(popped->Text, "5");
}

TEST(TProcessor, PopEvaluatesAFormulaAndPopRawDoesNot) {
    CountingEvaluator evaluator;
    TProcessor processor;
    processor.SetFormulaEvaluator(&evaluator);
    PushValue(processor, "6*7", vkFormula);
    PushValue(processor, "6*7", vkFormula);
    // The top formula comes off untouched and the evaluator is not called.
    const ValuePtr raw = processor.PopRaw();
    EXPECT_EQ(raw->Kind, vkFormula);
    EXPECT_EQ(evaluator.Calls, 0);
    // The second formula is evaluated once, arriving as plain "42".
    const ValuePtr evaluated = processor.Pop();
    EXPECT_EQ(evaluated->Kind, vkPlain);
    EXPECT_EQ(evaluated->Text, "42");
    EXPECT_EQ(evaluator.Calls, 1);

    // Operands arrive evaluated.
    PushValue(processor, "6*7", vkFormula);
    // Operators pop through Pop, so the formula is negated as 42, giving "-42".
    ASSERT_TRUE(processor.ExecuteOperation(opNegate));
    EXPECT_EQ(Dump(processor), "-42");
}

TEST(FunctionCall, IsFormulaSeesTheFormulaItself) {
    CountingEvaluator evaluator;
    TProcessor processor;
    processor.SetFormulaEvaluator(&evaluator);
    // Calls stays 0: ISFORMULA pops its argument without evaluation, so it still sees vkFormula.
    EXPECT_TRUE(Call(processor, fnIsFormula, {{"1+1", vkFormula}}));
    EXPECT_EQ(evaluator.Calls, 0);
    EXPECT_EQ(Dump(processor), "7 | True");
}

TEST(FunctionCall, PiAndNowRemoveTheirMarker) {
    TProcessor processor;
    // PI takes no argument but still removes its marker, leaving only its result on the sentinel.
    EXPECT_TRUE(Call(processor, fnPi, {}));
    EXPECT_EQ(Dump(processor), std::string("7 | ") + kPiText);

    TProcessor clock;
    // The time is taken before the call so the shown value can be checked against it.
    const long double before = Now();
    EXPECT_TRUE(Call(clock, fnNow, {}));
    ASSERT_EQ(clock.Stack.size(), 2u);
    EXPECT_TRUE(clock.Stack.back()->IsDateTime());
    long double shown = 0.0L;
    TextToDateTime(clock.Stack.back()->Text, shown);
    // The result text is parsed back and must lie within 2/86400 of the earlier reading.
    EXPECT_NEAR(static_cast<double>(shown), static_cast<double>(before), 2.0 / 86400.0);
}

TEST(FunctionCall, ArgumentOfAnotherKindGivesNull) {
    const struct {
        std::uint8_t code;
        std::vector<Argument> arguments;
    } rows[] = {
        {36, {{"M", vkReserved1}}},          // ISUNIT
        {41, {{"1.1.2000", vkReserved1}}},   // DAY
        {11, {{"2", vkReserved1}, {"3"}}},   // POWER
        {57, {{"ab", vkReserved3}, {"b"}}},  // AT
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.code));
        TProcessor processor;
        // Each first argument is of a non-plain kind; the call succeeds with a null result rather
        // than failing.
        EXPECT_TRUE(Call(processor, row.code, row.arguments));
        EXPECT_EQ(Dump(processor), "7 | ");
    }
}

TEST(FunctionCall, FailureLeavesTheErrorInPlaceOfTheCall) {
    const struct {
        const char* name;
        std::uint8_t code;
        std::vector<Argument> arguments;
        const char* message;
    } rows[] = {
        {"number expected", 13, {{"abc"}}, "Invalid parameter type"},
        {"date expected", 41, {{"5"}}, "Invalid parameter type"},
        {"plain value expected", 55, {{"a", vkReserved1}}, "Invalid parameter type"},
        {"nothing passes", 70, {{"1"}}, "Invalid parameter type"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TProcessor processor;
        // Each failure removes the call's remaining arguments and marker, leaving the sentinel,
        // the error value and the message.
        EXPECT_FALSE(Call(processor, row.code, row.arguments));
        EXPECT_EQ(processor.ErrorText, row.message);
        EXPECT_EQ(Dump(processor), std::string("7 | #Error# ") + row.message + " | " + row.message);
    }
}

TEST(FunctionCall, MarkerSearchFailureReplacesTheMessage) {
    const std::string notFound = "Stack error: marker not found: invalid parameter number";
    {
        SCOPED_TRACE("one argument too many: the search passes the marker");
        TProcessor processor;
        // SIN takes one argument: "abc" is popped, the next value "1" is no marker, so the stack
        // is cleared down to the marker and the search message replaces the argument error.
        EXPECT_FALSE(Call(processor, fnSin, {{"1"}, {"abc"}}));
        EXPECT_EQ(processor.ErrorText, notFound);
        EXPECT_EQ(Dump(processor), "7 | #Error# " + notFound + " | " + notFound);
    }
    {
        SCOPED_TRACE("no argument: the marker was taken as the argument");
        TProcessor processor;
        // The marker itself is popped as the argument; the search then finds no marker and clears
        // everything, sentinel included.
        EXPECT_FALSE(Call(processor, fnSin, {}));
        EXPECT_EQ(processor.ErrorText, notFound);
        EXPECT_EQ(Dump(processor), "#Error# " + notFound + " | " + notFound);
    }
    {
        SCOPED_TRACE("no marker at all: the stack runs empty");
        TProcessor processor;
        processor.Operation = opFunction;
        processor.FunctionCode = fnSin;
        // Popping the argument from the empty stack fails first, and that message is kept.
        EXPECT_FALSE(processor.Execute());
        EXPECT_EQ(processor.ErrorText, "Stack is empty");
        EXPECT_EQ(Dump(processor), "#Error# Stack is empty | Stack is empty");
    }
    {
        SCOPED_TRACE("a successful call without its marker");
        TProcessor processor;
        PushValue(processor, "7");
        processor.Operation = opFunction;
        processor.FunctionCode = fnPi;
        // PI succeeds, but the top value "7" is no marker, so the call fails and the 7 is cleared
        // away.
        EXPECT_FALSE(processor.Execute());
        EXPECT_EQ(Dump(processor), "#Error# " + notFound + " | " + notFound);
    }
}

}  // namespace
}  // namespace qv
