/*
 * Tests the arithmetic operators through the engine. Each Row pairs an expression with the text
 * the engine shows, and ExpectShown compares them. The groups cover deviations combined as
 * intervals, booleans and null read as operands, the left unit kept in sums, base units in
 * products, zero denominators, overflow, messages naming the unreadable operand, moving dates by
 * days, and negation.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreTest/EngineTesting.h"

namespace qv {
namespace {

using enginetest::ExpectShown;
using enginetest::Row;

TEST(Arithmetic, CombinesDeviationsAsIntervals) {
    // A result's deviations are the distance from the nominal value to the lowest and highest
    // corner products. For "10 / 2 +/-1" the divisor spans [1;3], so the corners are 10 and 3.33
    // around a nominal 5, giving +/-(5;1.67). For "2 +/-(1;0.5) * -3" the interval [1.5;3] times
    // -3 is [-9;-4.5] around -6, giving +/-(1.5;3).
    const Row rows[] = {
        {"10 +/-1 - 10 +/-1", "0 +/-2"},
        {"2 +/-1 * 3", "6 +/-3"},
        // The nominal value stays where it is, so the quotient's deviations differ.
        {"10 / 2 +/-1", "5 +/-(5;1.66666666666667)"},
        {"1 +/-1 * 1 +/-1", "1 +/-(3;1)"},
        // A negative factor turns the interval round.
        {"2 +/-(1;0.5) * -3", "-6 +/-(1.5;3)"},
        {"1 / -2 +/-1", "-0.5 +/-(0.166666666666667;0.5)"},
        {"5 +/-(0.3;0.1) + 1", "6 +/-(0.3;0.1)"},
        {"0.1 + 0.2", "0.3"},
        {"8 - 2 - 1", "5"},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, ReadsBooleanWordsAndNullAsNumbers) {
    // TRUE and 'no' count as 1 and 0, and quoted numeric text reads as a number. Null is checked
    // before units and the divisor, so "NULL / 0" is empty rather than a division error.
    const Row rows[] = {
        {"TRUE + 1", "2"},
        {"'no' * 5", "0"},
        {"'1' + '2'", "3"},
        // A null operand makes a null result before anything else is looked at.
        {"NULL + 1", ""},
        {"1 - NULL", ""},
        {"NULL / 0", ""},
        {"5 [m] * NULL", ""},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, KeepsTheLeftUnitInSumsAndDifferences) {
    // Both operands are scaled to base units and the sum is scaled back by the left factor. For
    // example, 5000 m + 300 m is 5300 m, divided by 1000 gives 5.3 km. A bare number has the empty
    // unit text, so it never matches a unit.
    const Row rows[] = {
        {"5 [km] + 300 [m]", "5.3 [KM]"},
        {"300 [m] + 5 [km]", "5300 [M]"},
        {"1.5 [km] - 500 [m]", "1 [KM]"},
        {"5 [m] + 3", "#Error# Incompatible operand units: (meter) and "},
        {"3 + 5 [m]", "#Error# Incompatible operand units:  and (meter)"},
        {"1 [km] - 1 [s]", "#Error# Incompatible operand units: (meter) and (second)"},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, WritesProductsAndQuotientsInBaseUnits) {
    // Products and quotients are written in base units. For example, 2 km * 3 h is 2000 m * 10800
    // s = 21600000. The combined text is normalised, so equal units cancel or gain an exponent.
    const Row rows[] = {
        {"2 [km] * 3 [h]", "21600000 [(meter)*(second)]"},
        {"2 [m] * 3 [m]", "6 [(meter^2)]"},
        {"6 [m] / 2", "3 [(meter)]"},
        {"1 / 4 [s]", "0.25 [(second^-1)]"},
        {"1 / 4 [km]", "0.00025 [(meter^-1)]"},
        {"1 [km/h] * 2 [h]", "2000 [(meter)]"},
        // Units that cancel leave a plain number.
        {"6 [m] / 2 [m]", "3"},
        {"6 [km] / 2 [m]", "3000"},
        // Unit texts that pass alone but not once combined.
        {"2 [m s] * 3 [m]", "#Error# Can't normalize the result unit: (M S)*(M)"},
        {"2 [m^40000] * 3 [m^40000]",
         "#Error# Can't normalize the result unit: (M^40000)*(M^40000)"},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, RefusesADenominatorIntervalThatReachesZero) {
    // Any divisor interval that touches or spans zero is refused. For example, 1 +/-1 is [0;2],
    // and 2 +/-(0;2) also reaches 0 at its lower end.
    const Row rows[] = {
        {"1 / 0", "#Error# Division by zero or denominator interval contains zero"},
        {"1 / 1 +/-1", "#Error# Division by zero or denominator interval contains zero"},
        {"1 / -1 +/-1", "#Error# Division by zero or denominator interval contains zero"},
        {"5 / 2 +/-(0;2)", "#Error# Division by zero or denominator interval contains zero"},
        {"1 / 0 [m]", "#Error# Division by zero or denominator interval contains zero"},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, FailsInsteadOfWritingAnInfiniteResult) {
    // The result is checked for finiteness after scaling back. "1E4931 [km]" becomes 1E4934 m,
    // which is beyond the long double range, so the sum overflows.
    const Row rows[] = {
        {"1E4000 * 1E4000", "#Error# Arithmetic overflow"},
        {"1E4000 / 1E-4000", "#Error# Arithmetic overflow"},
        {"1E4932 + 1E4932", "#Error# Arithmetic overflow"},
        {"1E4931 [km] + 1 [m]", "#Error# Arithmetic overflow"},
        // Underflow is not an error: the result is zero.
        {"1E-4000 * 1E-4000", "0"},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, NamesTheOperandItCannotRead) {
    // Multiplication and division take no dates, so a readable date there gets its own message. A
    // date-shaped text the calendar cannot read is not numeric.
    const Row rows[] = {
        {"'abc' + 1", "#Error# First operand isn't Numeric"},
        {"1 + 'abc'", "#Error# Second operand isn't Numeric"},
        {"'#Error# x' * 2", "#Error# First operand isn't Numeric"},
        {"'1.1.2000' * 2", "#Error# First operand is invalid (date)"},
        {"2 / '1.1.2000'", "#Error# Second operand is invalid (date)"},
        // The left operand is read first.
        {"'1.1.2000' * 'abc'", "#Error# First operand is invalid (date)"},
        {"'abc' * '1.1.2000'", "#Error# First operand isn't Numeric"},
        // Shaped like a date-time, but no date the calendar reader can read: it is no date of
        // day 0 either.
        {"'1.1.10000' + 1", "#Error# First operand isn't Numeric"},
        {"1 + '1.1.2000 7:05:09.5'", "#Error# Second operand isn't Numeric"},
        {"'1.1.2000 7:05:09x' - '1.1.2000'", "#Error# First operand isn't Numeric"},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, MovesDatesByDays) {
    // A number added to a date is a count of days, and a time unit is converted to days first: 36
    // h is 1.5 days. Two dates subtracted give their difference in days.
    const Row rows[] = {
        {"'1.1.2000' + 1", "02.01.2000"},
        {"1 + '1.1.2000'", "02.01.2000"},
        {"'1.1.2000' - 0.5", "31.12.1999 12:00:00"},
        {"'1.1.2000 6:00' + 0.25", "01.01.2000 12:00:00"},
        {"'1.1.2000' + 36 [h]", "02.01.2000 12:00:00"},
        {"'1.1.2000' + 1 [s]", "01.01.2000 00:00:01"},
        {"'3.1.2000' - '1.1.2000'", "2 [day]"},
        {"'1.1.2000' - NULL", ""},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, RefusesWhatCannotMoveADate) {
    // A date meets no boolean, no non-time unit and no deviation. The moved date must also fall
    // between 1.1.0001 and the end of 9999.
    const Row rows[] = {
        {"'1.1.2000' + '2.1.2000'", "#Error# Both operands are dates"},
        {"'1.1.2000' + TRUE", "#Error# Incompatible operand types"},
        {"TRUE - '1.1.2000'", "#Error# Incompatible operand types"},
        {"'1.1.2000' + 2 [m]", "#Error# Incompatible operand units"},
        {"'1.1.2000' + 1 +/-0.1", "#Error# Time can't be combined with fuzzy operands"},
        // A date that no date text can show.
        {"'1.1.2000' + 1E20", "#Error# Date is out of range"},
        {"'1.1.2000' - 800000", "#Error# Date is out of range"},
    };
    ExpectShown(rows);
}

TEST(Arithmetic, NegationMirrorsTheIntervalAndKeepsTheUnit) {
    // Only numbers are negated: unlike the binary operators, booleans, null and dates are refused.
    // The interval is mirrored, so the two deviations swap.
    const Row rows[] = {
        {"-(5 +/-(0.3;0.1) [m])", "-5 +/-(0.1;0.3) [M]"},
        {"-(5 [km])", "-5 [KM]"},
        {"--2", "2"},
        {"-0", "0"},
        {"-'abc'", "#Error# Operand isn't numeric"},
        {"-TRUE", "#Error# Operand isn't numeric"},
        {"-NULL", "#Error# Operand isn't numeric"},
        {"-'1.1.2000'", "#Error# Operand isn't numeric"},
    };
    ExpectShown(rows);
}

}  // namespace
}  // namespace qv
