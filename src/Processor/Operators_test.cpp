/*
 * Tests the operators of Operators.cpp through whole expressions. Each Row pairs an expression
 * with the text it should be shown as, and ExpectShown checks every row of a table. A refused
 * operand shows as "#Error# " followed by the handler's message, so these rows pin both the
 * message constants and the order in which the handlers check their operands.
 */
#include <gtest/gtest.h>

#include "CoreTest/EngineTesting.h"

namespace qv {
namespace {

using enginetest::ExpectShown;
using enginetest::Row;

// The rows show /: giving a quotient and % a remainder. 7 DIV 2.0 passes because ReadInteger only
// asks that trunc leaves the value unchanged. 1E18 DIV 7 is 142857142857142857, shown rounded to
// 15 significant digits.
TEST(IntegerOperation, DividesAndTakesRemaindersOfWholeNumbers) {
    const Row rows[] = {
        {"7 DIV 2", "3"},
        {"7 MOD 2", "1"},
        {"6 /: 4", "1"},
        {"6 % 4", "2"},
        // The quotient is truncated toward zero; the remainder has the sign of the left.
        {"-7 MOD 2", "-1"},
        {"7 DIV -2", "-3"},
        {"7 DIV 2.0", "3"},
        {"1E18 DIV 7", "1.42857142857143E17"},
        // The smallest 64-bit integer (a text: a typed minus would round it) has remainder 0
        // by -1.
        {"'-9223372036854775808' MOD -1", "0"},
    };
    ExpectShown(rows);
}

// Each refusal comes from one outcome of ReadInteger. A value that reads as no quantity at all,
// NULL included, is NotNumeric. A fraction, a unit, a deviation or a value outside the 64-bit
// range is NotInteger, so 1E30 and 1E19 fail the kInt64Limit bounds. Both operands are read before
// the divisor is tested for zero.
TEST(IntegerOperation, RefusesWhatIsNoWholeNumberOfTheIntegerRange) {
    const Row rows[] = {
        {"'a' DIV 2", "#Error# First operand should be numeric"},
        {"6 MOD 'b'", "#Error# Second operand should be numeric"},
        {"7.5 DIV 2",
         "#Error# First operand should be an integer \r\nwithout units and deviations"},
        {"6 [m] DIV 2",
         "#Error# First operand should be an integer \r\nwithout units and deviations"},
        {"6 +/-1 DIV 2",
         "#Error# First operand should be an integer \r\nwithout units and deviations"},
        {"6 DIV 2 [m]",
         "#Error# Second operand should be an integer \r\nwithout units and deviations"},
        {"6 MOD 0.5",
         "#Error# Second operand should be an integer \r\nwithout units and deviations"},
        {"1E30 DIV 2",
         "#Error# First operand should be an integer \r\nwithout units and deviations"},
        {"2 MOD 1E19",
         "#Error# Second operand should be an integer \r\nwithout units and deviations"},
        // Its quotient by -1 is one above the largest 64-bit integer.
        {"'-9223372036854775808' DIV -1",
         "#Error# First operand should be an integer \r\nwithout units and deviations"},
        {"6 DIV 0", "#Error# Division by zero"},
        {"6 MOD 0", "#Error# Division by zero"},
        {"NULL DIV 2", "#Error# First operand should be numeric"},
    };
    ExpectShown(rows);
}

TEST(Logic, ReadsNumbersNullAndBooleanWordsAsTruth) {
    const Row rows[] = {
        {"TRUE AND 1", "True"},
        {"YES OR 0", "True"},
        {"NOT -1", "True"},
        {"NOT 0.5", "False"},
        {"NULL OR 0", "False"},
        {"NOT NULL", "True"},
        {"'y' AND '+'", "True"},
        {"'\xC4\xC0' AND '\xED\xE5\xF2'", "False"},
        {"'\xC8\xD1\xD2\xC8\xCD\xC0' OR FALSE", "True"},
    };
    ExpectShown(rows);
}

// A number with a unit or a deviation is NotBoolean, even when its value would give a truth. Logic
// reads the right operand before it combines the two, so nothing is short-circuited.
TEST(Logic, RefusesOperandsThatAreNoTruthValue) {
    const Row rows[] = {
        {"1 [m] AND TRUE", "#Error# First operand isn't Boolean"},
        {"TRUE AND 1 [m]", "#Error# Second operand isn't Boolean"},
        {"0 OR 1 +/-1", "#Error# Second operand isn't Boolean"},
        {"'abc' AND TRUE", "#Error# First operand isn't Boolean"},
        {"NOT 'abc'", "#Error# First operand isn't Boolean"},
        // Both sides are always read: a false left side does not excuse the right one.
        {"FALSE AND 'x'", "#Error# Second operand isn't Boolean"},
        {"TRUE OR 'x'", "#Error# Second operand isn't Boolean"},
    };
    ExpectShown(rows);
}

// ReadBothInBaseUnits scales value and deviations alike. 1 +/-0.5 [km] becomes 1000 +/-500 with
// the dimension of the meter, so it equals 1000 +/-500 [m]. Equal values with different dimensions
// are unequal. A quoted number reads as a number.
TEST(Equality, ComparesQuantitiesInBaseUnitsWithTheirDeviations) {
    const Row rows[] = {
        {"1 [km] = 1000 [m]", "True"},
        {"1 [km] = 1000 [s]", "False"},
        {"1 [km] <> 1000 [s]", "True"},
        {"5 +/-1 = 5", "False"},
        {"1 +/-0.5 [km] = 1000 +/-500 [m]", "True"},
        {"'5' = 5", "True"},
        {"5 == 5.0", "True"},
    };
    ExpectShown(rows);
}

// Dates compare by serial number and boolean words by their truth. Every other plain text must
// match byte for byte, so case matters.
TEST(Equality, ComparesOtherValuesByMeaningOrText) {
    const Row rows[] = {
        {"'1.1.2000' = '01.01.2000'", "True"},
        {"'YES' = 'TRUE'", "True"},
        {"'\xC4\xC0' = 'y'", "True"},
        {"'ABC' = 'abc'", "False"},
        {"'ABC' <> 'abc'", "True"},
        {"NULL = NULL", "True"},
        {"NULL = 0", "False"},
        {"1 = 'a'", "False"},
        // Any two errors are equal, whatever they say.
        {"'#Error# a' = '#Error# b'", "True"},
        {"'#Error# a' <> '#Error# b'", "False"},
        // A date-time shape the calendar cannot read compares as text, not as day 0.
        {"'1.1.10000' = '30.12.1899'", "False"},
    };
    ExpectShown(rows);
}

// '10' < '9' is false because both texts read as numbers and compare as 10 against 9. Texts
// compare by their bytes only when they are not numbers.
TEST(Compare, OrdersNumbersDatesAndBooleans) {
    const Row rows[] = {
        {"1 [km] > 999 [m]", "True"},
        {"10 < 9", "False"},
        {"'10' < '9'", "False"},
        // Deviations take no part.
        {"5 +/-1 < 5.5", "True"},
        {"5 +/-1 >= 5", "True"},
        {"'1.2.2000' > '31.1.2000'", "True"},
        {"'1.2.2000 0:00' <= '1.2.2000'", "True"},
        {"FALSE <= FALSE", "True"},
        {"TRUE >= TRUE", "True"},
        {"FALSE < TRUE", "True"},
        // The words order by truth, not by their bytes.
        {"'-' < '+'", "True"},
    };
    ExpectShown(rows);
}

// These rows reach the last branch of Compare. 'abc' is no number, so 5 < 'abc' compares the texts
// "5" and "abc". '9.1.10000' is no readable date, so its leading '9' sorts after '1'.
TEST(Compare, OrdersOtherTextsByBytes) {
    const Row rows[] = {
        {"'abc' < 'abd'", "True"},
        {"'ab' < 'abc'", "True"},
        {"'B' < 'a'", "True"},
        {"'a' < 'B'", "False"},
        // Cyrillic letters come after the Latin ones.
        {"'\xFF' > 'z'", "True"},
        // A number against a non-number compares the texts.
        {"5 < 'abc'", "True"},
        {"'1.1.2000' < 'x'", "True"},
        {"'9.1.10000' < '1.1.1900'", "False"},
    };
    ExpectShown(rows);
}

// SetIncompatibleUnits names both dimensions. A unitless operand has an empty dimension, so
// nothing follows "and ". The error check comes first, which makes all four orderings false, even
// <= between identical errors.
TEST(Compare, FailsOnIncompatibleUnitsAndNeverOrdersErrors) {
    const Row rows[] = {
        {"1 [km] < 1 [s]", "#Error# Incompatible operand units: (meter) and (second)"},
        {"1 [m] >= 1", "#Error# Incompatible operand units: (meter) and "},
        {"'#Error# a' < '#Error# b'", "False"},
        {"'#Error# a' > '#Error# b'", "False"},
        {"'#Error# a' <= '#Error# a'", "False"},
        {"'#Error# a' >= '#Error# a'", "False"},
    };
    ExpectShown(rows);
}

// RunPair appends one stored Text to the other. The rows therefore show how each value is stored:
// a quantity keeps its unit text, NULL stores an empty text, and an error keeps its prefix.
TEST(Concatenation, JoinsTheTextsAsStored) {
    const Row rows[] = {
        {"'ab' && 'cd'", "abcd"},      {"-(-3 [m]) && 4", "3 [M]4"},
        {"NULL && 'x'", "x"},          {"'#Error# a' && 'b'", "#Error# ab"},
        {"1 +/-0.5 && ''", "1+/-0.5"},
    };
    ExpectShown(rows);
}

}  // namespace
}  // namespace qv
