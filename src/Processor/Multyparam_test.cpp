// The functions that pop their own arguments: IFF, SUBSTR, the aggregates and the names
// without a function. ROUND and RPOWER are with the numeric functions.
#include <gtest/gtest.h>

#include "CoreTest/EngineTesting.h"
#include "Exector/TExecutor.h"
#include "Processor/FunctionTable.h"

namespace qv {
namespace {

using enginetest::ExpectShown;
using enginetest::Row;

// Each row pairs an expression with its shown text. The word 'no' counts as false and picks the
// third argument. A deviation and unit pass through the chosen branch unchanged. A number or NULL
// in the first place is refused rather than read as a truth value.
TEST(Multyparam, IffChoosesABranchByABooleanWord) {
    const Row rows[] = {
        {"IFF(1 < 2, 'yes', 'no')", "yes"},
        {"IFF('no', 1, 2)", "2"},
        {"IFF(TRUE, 1 +/-0.5 [m], 2)", "1+/-0.5[M]"},
        {"IFF(1, 2, 3)", "#Error# First parameter should be boolean"},
        {"IFF(NULL, 2, 3)", "#Error# First parameter should be boolean"},
    };
    ExpectShown(rows);
}

// Index 0 acts like 1, a length of 0 gives the empty text, and a negative length takes the rest. A
// start or length past the end is clipped, down to the empty text even for 1E300. A number with a
// unit is cut as its shown text, so the first two characters of 5 [m] are "5[".
TEST(Multyparam, SubstrCutsByOneBasedIndexAndLength) {
    const Row rows[] = {
        {"SUBSTR('abcdef', 2, 3)", "bcd"},
        {"SUBSTR('abcdef', 4)", "def"},
        {"SUBSTR('abcdef', 0, 2)", "ab"},
        {"SUBSTR('abcdef', 2, 0)", ""},
        {"SUBSTR('abcdef', 2, -1)", "bcdef"},
        {"SUBSTR('abcdef', 5, 10)", "ef"},
        {"SUBSTR('abcdef', 10)", ""},
        {"SUBSTR('abcdef', 1E300)", ""},
        {"SUBSTR(5 [m], 1, 2)", "5["},
        {"SUBSTR('abcdef', 'x')", "#Error# Index should be numeric"},
        {"SUBSTR('abcdef', 1.5)", "#Error# Index should be integer without units"},
        {"SUBSTR('abcdef', 1, 'x')", "#Error# Length should be numeric"},
        {"SUBSTR('abcdef', 1, 2 [m])", "#Error# Length should be integer without units"},
    };
    ExpectShown(rows);
}

// SUM(1 [m], 2 [km]) is shown in kilometres, the unit of the last argument, and MEAN(1 [km], 500
// [m]) in metres. COUNT counts every argument, text and NULL included, and an aggregate can stand
// inside a larger expression.
TEST(Multyparam, AggregatesTakeTheArgumentsFromTheLastToTheFirst) {
    const Row rows[] = {
        // The last argument's unit rules the sum.
        {"SUM(1 [m], 2 [km])", "2.001 [KM]"},
        {"SUM(1, 2, 3)", "6"},
        {"SUM(7)", "7"},
        {"MEAN(1 +/-0.2, 3 +/-0.2)", "2 +/-0.2"},
        {"MEAN(1 [km], 500 [m])", "750 [M]"},
        {"MIN(3, 1, 2)", "1"},
        {"MAX(3, 1, 2)", "3"},
        // Among equal values the later argument is kept, as it was pushed.
        {"MAX(1 [km], 1000 [m])", "1000[M]"},
        {"MIN(1000 [m], 1 [km])", "1[KM]"},
        {"COUNT(1, 'x', 3)", "3"},
        {"COUNT(NULL)", "1"},
        {"SUM(1, 2) + 1", "4"},
    };
    ExpectShown(rows);
}

// A single non-numeric argument refuses the whole call, wherever it stands. Units that cannot be
// converted into each other are named in the message, the later argument's unit first.
TEST(Multyparam, AggregatesRefuseWhatIsNoNumber) {
    const Row rows[] = {
        {"SUM(1, 'x')", "#Error# Arguments should be numeric"},
        {"SUM(1, 'x', 2, 3)", "#Error# Arguments should be numeric"},
        {"MEAN(NULL)", "#Error# Arguments should be numeric"},
        {"MAX(1, 'x', 3)", "#Error# Arguments should be numeric"},
        {"SUM(1 [s], 2 [m])", "#Error# Incompatible operand units: (meter) and (second)"},
        {"MAX(3 [m], 2 [s])", "#Error# Incompatible operand units: (second) and (meter)"},
    };
    ExpectShown(rows);
}

TEST(Multyparam, AFailedCallLeavesOnlyItsErrorValueOnTheStack) {
    // The arguments not yet read go with the marker, so the handler's own message stands
    // rather than a complaint about the marker.
    TExecutor executor(nullptr);
    executor.Evaluate(nullptr, "1 + SUM(1, 2, 'x', 4)");
    // Only the 1 pushed before the call and the error value of SUM remain; the arguments 1, 2 and
    // 4 and the call marker are gone.
    ASSERT_EQ(executor.Processor.Stack.size(), 2u);
    EXPECT_EQ(executor.Processor.Stack[0]->Text, "1");
    EXPECT_EQ(executor.Processor.Stack[1]->Text, "#Error# Arguments should be numeric");
}

// A name with no function behind it gives the null value, shown as the empty text, for which
// ISNULL is true.
TEST(Multyparam, NamesWithoutAFunctionGiveTheNullValue) {
    const Row rows[] = {
        {"ORIGIN()", ""},
        {"ISNULL(GLOBALVAR())", "True"},
    };
    ExpectShown(rows);
}

// The stack is built by hand: a call marker for RUN, then one argument, then the function code.
// Execute returns false with the type message, so RUN given an argument fails.
TEST(Multyparam, RunAcceptsNoArgument) {
    TExecutor executor(nullptr);
    TProcessor& processor = executor.Processor;
    ValuePtr value = NewValue();
    value->SetCallMarker("RUN");
    processor.Push(*value);
    // The same value object is cleared and refilled to form the argument pushed after the marker.
    value->Clear();
    value->Text = "1";
    processor.Push(*value);
    processor.Operation = opFunction;
    processor.FunctionCode = fnRun;
    EXPECT_FALSE(processor.Execute());
    EXPECT_EQ(processor.ErrorText, "Invalid parameter type");
}

}  // namespace
}  // namespace qv
