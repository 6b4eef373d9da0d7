// The numeric functions through the compiler: values, ranges over intervals, units, messages.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "CoreTest/EngineTesting.h"
#include "Globals/NumberText.h"

namespace qv {
namespace {

using enginetest::ExpectShown;
using enginetest::Row;

// Each call has no deviation, so only the value is shown. SIN(-7) takes the reduction with k = -4
// and quadrant 0, giving the sine of about -0.717.
TEST(NumericFunctions, ExactArgumentsGiveThePlainValueWithoutDeviation) {
    const Row rows[] = {
        {"SIN(1)", "0.841470984807897"},    {"COS(0)", "1"},
        {"TAN(1)", "1.5574077246549"},      {"COTAN(1)", "0.642092615934331"},
        {"EXP(1)", "2.71828182845905"},     {"LN(1)", "0"},
        {"ARCSIN(1)", "1.5707963267949"},   {"ARCCOS(1)", "0"},
        {"ARCTAN(1)", "0.785398163397448"}, {"SINH(1)", "1.1752011936438"},
        {"COSH(1)", "1.54308063481524"},    {"TANH(1)", "0.761594155955765"},
        {"SQRT(2)", "1.4142135623731"},     {"SIN(-7)", "-0.656986598718789"},
    };
    ExpectShown(rows);
}

TEST(NumericFunctions, TrigonometricValuesAgreeWithTheLibraryRoutines) {
    // The arguments are reduced by whole quarter turns before the library routines see them;
    // the written values must be those of the library on the unreduced argument. The sample
    // holds every quadrant, both signs, arguments next to multiples of pi/2 and arguments past
    // the fast reduction.
    const char* arguments[] = {
        "0.3",
        "0.7853981633974483",
        "0.8",
        "1",
        "1.5",
        "1.5707963267949",
        "2.4",
        "3.14159265358979",
        "3.2",
        "4",
        "4.71238898038469",
        "5.5",
        "6.28318530717959",
        "6.3",
        "10",
        "100",
        "12345.678",
        "999999.5",
        "1000001",
        "1E10",
        "-0.3",
        "-1",
        "-2.4",
        "-3.9",
        "-7",
        "-1000.5",
        "-999999.5",
        "-2E7",
    };
    // The expected text is the library routine applied to the value ReadReal gives, written by
    // WriteReal. The engine's own reduction must match it in every shown digit.
    for (const char* text : arguments) {
        long double x = 0.0L;
        // An argument the reader cannot take stops the test, with the argument named in the
        // message.
        ASSERT_TRUE(ReadReal(text, x)) << text;
        const std::string argument = std::string("(") + text + ")";
        // Each failure is tagged with the argument in parentheses.
        SCOPED_TRACE(argument);
        EXPECT_EQ(enginetest::EngineResult("SIN" + argument), WriteReal(std::sin(x)));
        EXPECT_EQ(enginetest::EngineResult("COS" + argument), WriteReal(std::cos(x)));
        EXPECT_EQ(enginetest::EngineResult("TAN" + argument), WriteReal(std::tan(x)));
    }
}

// Each range comes from the function at the interval's ends. EXP(0 +/-1) covers [-1, 1], so the
// ends e^-1 and e give 1 +/-(1.718;0.632). COSH(-2 +/-1) lies on the decreasing side and shows the
// same text as COSH(2 +/-1).
TEST(NumericFunctions, MonotoneFunctionsGiveTheRangeBetweenTheIntervalEnds) {
    const Row rows[] = {
        {"EXP(0 +/-1)", "1 +/-(1.71828182845905;0.632120558828558)"},
        {"LN(1 +/-0.5)", "0 +/-(0.405465108108164;0.693147180559945)"},
        {"ARCSIN(0 +/-0.5)", "0 +/-0.523598775598299"},
        // Arc cosine decreases: its lower end comes from the upper end of the interval.
        {"ARCCOS(0 +/-0.5)", "1.5707963267949 +/-0.523598775598299"},
        {"ARCTAN(0 +/-1)", "0 +/-0.785398163397448"},
        {"SINH(0 +/-1)", "0 +/-1.1752011936438"},
        {"TANH(0 +/-1)", "0 +/-0.761594155955765"},
        // The hyperbolic cosine has its minimum 1 at 0.
        {"COSH(0 +/-(1;2))", "1 +/-(2.76219569108363;0)"},
        {"COSH(2 +/-1)", "3.76219569108363 +/-(6.30546630469413;2.21911505626839)"},
        {"COSH(-2 +/-1)", "3.76219569108363 +/-(6.30546630469413;2.21911505626839)"},
    };
    ExpectShown(rows);
}

// Where an extreme lies inside, that bound is 1 or -1 rather than an end value; the other bound
// still comes from the ends.
TEST(NumericFunctions, SineAndCosineReachTheirExtremesInsideTheInterval) {
    const Row rows[] = {
        // [1.3, 1.7] holds pi/2: the maximum is 1.
        {"SIN(1.5 +/-0.2)", "0.997494986604054 +/-(0.00250501339594557;0.0339368011868615)"},
        // [4, 5] holds 3pi/2: the minimum is -1.
        {"SIN(4.5 +/-0.5)", "-0.977530117665097 +/-(0.220727622357169;0.0224698823349029)"},
        // [2.5, 3.5] holds pi.
        {"COS(3 +/-0.5)", "-0.989992496600445 +/-(0.188848881053512;0.0100075033995545)"},
        // [5.5, 6.5] holds 2pi.
        {"COS(6 +/-0.5)", "0.960170286650366 +/-(0.039829713349634;0.251500512359106)"},
        // Two full turns or more: the whole range from -1 to 1.
        {"COS(1 +/-4)", "0.54030230586814 +/-(0.45969769413186;1.54030230586814)"},
        // Negative intervals are shifted by whole turns only to find the extremes.
        {"SIN(-7 +/-0.1)", "-0.656986598718789 +/-(0.0785468343305892;0.0719824414070871)"},
    };
    ExpectShown(rows);
}

// Values are taken at the unshifted ends, so an interval around 0 shows symmetric deviations.
// TAN(3.2 +/-0.1) and COTAN(1 +/-0.1) each stay on one branch and show ordered ranges.
TEST(NumericFunctions, ExactZerosStayExactWhereTheIntervalIsShiftedByAPeriod) {
    const Row rows[] = {
        {"SIN(0)", "0"},
        {"TAN(0)", "0"},
        {"SIN(0 +/-0.1)", "0 +/-0.0998334166468282"},
        {"TAN(0 +/-0.1)", "0 +/-0.100334672085451"},
        {"TAN(3.2 +/-0.1)", "0.0584738544595785 +/-(0.101271893200454;0.100090509045214)"},
        {"COTAN(1 +/-0.1)", "0.642092615934331 +/-(0.151458531907986;0.133124510695266)"},
    };
    ExpectShown(rows);
}

// TAN(1 +/-4) is wider than pi, COTAN(0) is exact yet sits on a pole, and COTAN(-0.5 +/-0.5) ends
// at 0, a pole seen as pi after the shift. LN(0), EXP(100000) and SINH(100000) would give infinite
// values and show the out-of-range message instead.
TEST(NumericFunctions, DomainsAndPolesEndWithAMessage) {
    const Row rows[] = {
        {"TAN(1.5 +/-0.2)", "#Error# Interval contains pecularity"},
        {"TAN(1 +/-4)", "#Error# Interval contains pecularity"},
        {"COTAN(0)", "#Error# Interval contains pecularity"},
        {"COTAN(3 +/-0.2)", "#Error# Interval contains pecularity"},
        {"COTAN(-0.5 +/-0.5)", "#Error# Interval contains pecularity"},
        {"LN(-1 +/-2)", "#Error# Negative values are not allowed"},
        {"SQRT(-1)", "#Error# Negative values are not allowed"},
        {"ARCSIN(2)", "#Error# Parameter should be between -1 and 1"},
        {"ARCCOS(0.5 +/-0.6)", "#Error# Parameter should be between -1 and 1"},
        // Never an infinite or not-a-number text.
        {"LN(0)", "#Error# Result is out of range"},
        {"EXP(100000)", "#Error# Result is out of range"},
        {"SINH(100000)", "#Error# Result is out of range"},
    };
    ExpectShown(rows);
}

// A unit with any basic dimension is refused, while m/km folds into the value as 0.001.
TEST(NumericFunctions, TranscendentalFunctionsTakeOnlyDimensionlessUnits) {
    const Row rows[] = {
        {"SIN(1 [m])", "#Error# Parameter should be dimensionless"},
        {"EXP(1 [km/h])", "#Error# Parameter should be dimensionless"},
        // A ratio of like units is applied through its factor and leaves no unit.
        {"SIN(1 [m/km])", "0.000999999833333342"},
    };
    ExpectShown(rows);
}

// The unit comes back upper-cased, as [KM] from [km]. SIGN(0 +/-1) straddles 0 and gives the full
// [-1, 1], and TRUNC drops a deviation below 1 entirely.
TEST(NumericFunctions, AbsSignAndTruncKeepTheUnitText) {
    const Row rows[] = {
        {"ABS(-2 +/-3)", "2 +/-(3;2)"},
        {"ABS(-3 +/-1)", "3 +/-1"},
        {"ABS(2 +/-1 [km])", "2 +/-1 [KM]"},
        {"SIGN(5 [m])", "1 [M]"},
        {"SIGN(-5 +/-1)", "-1"},
        {"SIGN(0)", "0"},
        {"SIGN(0 +/-1)", "0 +/-1"},
        {"SIGN(1 +/-1)", "0 +/-(1;0)"},
        {"SIGN(-1 +/-1)", "0 +/-(0;1)"},
        {"TRUNC(-2.7 +/-0.5 [m])", "-2 [M]"},
        {"TRUNC(2.7 +/-(1.5;0.5))", "2 +/-(1;0)"},
        {"TRUNC(1E30)", "#Error# Value is out of the integer range"},
    };
    ExpectShown(rows);
}

// Halves go to even for both signs. ROUND(1.5, -5000) divides by an infinite scale to 0 and
// returns 0, and ROUND(0, 5000) returns before scaling. ROUND(1.5, 5000) overflows the scale and
// is refused.
TEST(NumericFunctions, RoundGoesToEvenAtHalvesAndToTheGivenDecimals) {
    const Row rows[] = {
        {"ROUND(2.5)", "2"},
        {"ROUND(3.5)", "4"},
        {"ROUND(-2.5)", "-2"},
        {"ROUND(1.2345, 2)", "1.23"},
        {"ROUND(1234.5678, 2)", "1234.57"},
        {"ROUND(1234, -2)", "1200"},
        {"ROUND(2.5 +/-1.5 [m])", "2 +/-2 [M]"},
        {"ROUND(1.5, -5000)", "0"},
        {"ROUND(0, 5000)", "0"},
        {"ROUND(1E30)", "#Error# Value is out of the integer range"},
        {"ROUND(1.5, 5000)", "#Error# Value is out of the integer range"},
        {"ROUND('a')", "#Error# First parameter should be numeric"},
        {"ROUND(1, 1.5)", "#Error# Second parameter should be an integer"},
        {"ROUND(1, 2 [m])", "#Error# Second parameter should be an integer"},
    };
    ExpectShown(rows);
}

// Each exponent is halved in the basic unit: km^2 becomes meter, with the value scaled by a
// million first. An odd exponent gets a doubled denominator, and m/km leaves no unit and takes the
// root of 0.004.
TEST(NumericFunctions, SqrtHalvesTheUnitExponents) {
    const Row rows[] = {
        {"SQRT(4 [m^2])", "2 [(meter)]"},
        {"SQRT(4 [km^2])", "2000 [(meter)]"},
        {"SQRT(4 [m])", "2 [(meter^1/2)]"},
        {"SQRT(4 [m^3])", "2 [(meter^3/2)]"},
        {"SQRT(9 +/-(7;5))", "3 +/-1"},
        {"SQRT(4 [m/km])", "0.0632455532033676"},
        {"SQRT(4 [m^1/32768])", "#Error# Unit exponent is out of range"},
    };
    ExpectShown(rows);
}

// POWER(2 [km], 2) converts to meter before squaring. POWER(4 +/-1, 0.5) covers [3, 5] and shows
// the distances of its roots from 2.
TEST(NumericFunctions, PowerRaisesValueIntervalAndUnit) {
    const Row rows[] = {
        {"POWER(2 [km], 2)", "4000000 [(meter^2)]"},
        {"POWER(-2, 3)", "-8"},
        {"POWER(2, -1)", "0.5"},
        {"POWER(4 +/-1, 0.5)", "2 +/-(0.23606797749979;0.267949192431123)"},
        // The range is ordered, and an even power of an interval around 0 reaches down to 0.
        {"POWER(-2 +/-1, 2)", "4 +/-(5;3)"},
        {"POWER(0 +/-1, 2)", "0 +/-(1;0)"},
        // x^0 is a dimensionless 1; a negative exponent inverts the unit.
        {"POWER(2 [m], 0)", "1"},
        {"POWER(2 [m], -1)", "0.5 [(meter^-1)]"},
    };
    ExpectShown(rows);
}

// 1/3 evaluates to a fractional exponent, so the negative base is refused by the first check,
// before any interval test. 70000 exceeds the 16-bit exponent limit, and 10^5000 overflows the
// value itself.
TEST(NumericFunctions, PowerRefusesWhatHasNoRealResult) {
    const Row rows[] = {
        {"POWER(-8, 1/3)", "#Error# First operand should be a positive numeric\r\nwithout units"},
        {"POWER(2 [m], 1.5)",
         "#Error# First operand should be a positive numeric\r\nwithout units"},
        {"POWER(0.5 +/-1, 0.5)", "#Error# Negative values are not allowed"},
        {"POWER(0, -1)", "#Error# Division by zero or denominator interval contains zero"},
        {"POWER(0 +/-1, -1)", "#Error# Division by zero or denominator interval contains zero"},
        {"POWER(10, 5000)", "#Error# Result is out of range"},
        {"POWER(2 [m], 70000)", "#Error# Unit exponent is out of range"},
        {"POWER('a', 2)", "#Error# First operand should be numeric"},
        {"POWER(2, 'a')", "#Error# Second operand should be a numeric"},
        {"POWER(2, 2 +/-1)",
         "#Error# Second operand should be a  numeric\r\n without units or deviations"},
    };
    ExpectShown(rows);
}

// LOGN(8 +/-1, 0.5) shows its reversed ends in order. A base with a unit fails as a bare operand
// before its sign is checked.
TEST(NumericFunctions, LogNTakesAPositiveNumberAndAPositiveBaseOtherThanOne) {
    const Row rows[] = {
        {"LOGN(8, 2)", "3"},
        // With a base below 1 the logarithm decreases; the range is still ordered.
        {"LOGN(8 +/-1, 0.5)", "-3 +/-(0.192645077942396;0.169925001442312)"},
        {"LOGN(8, 1 [m])",
         "#Error# Second operand should be a  numeric\r\n without units or deviations"},
        {"LOGN(8 [m], 2)", "#Error# First operand should be a positive numeric"},
        {"LOGN(0, 2)", "#Error# First operand should be a positive numeric"},
        {"LOGN(8, -2)",
         "#Error# Base of LogN should be a positive numeric \r\nwithout units and deviations"},
        {"LOGN(8, 1)", "#Error# Base of LogN should not be equal 1"},
    };
    ExpectShown(rows);
}

// A zero denominator is refused before the zero-numerator shortcut, and RPOWER(5, 0, 7) returns 1
// without raising. A negative sign on either part inverts the unit.
TEST(NumericFunctions, RPowerRaisesToARationalPowerWithUnits) {
    const Row rows[] = {
        {"RPOWER(8, 1, 3)", "2"},
        {"RPOWER(4 [m^2], 1, 2)", "2 [(meter)]"},
        {"RPOWER(5, 0, 7)", "1"},
        // A negative numerator or denominator makes the exponent negative.
        {"RPOWER(8 [m^3], -1, 3)", "0.5 [(meter^-1)]"},
        {"RPOWER(8, 1, -3)", "0.5"},
        {"RPOWER(8, 1, 0)", "#Error# Denominator should not be equal 0"},
        {"RPOWER(-8, 1, 3)", "#Error# Negative values are not allowed"},
        {"RPOWER(0, -1, 2)", "#Error# Division by zero or denominator interval contains zero"},
        {"RPOWER(8 [m], 70000, 1)", "#Error# Unit exponent is out of range"},
        {"RPOWER('x', 1, 1)", "#Error# First parameter should be a numeric value"},
        {"RPOWER(8, 1.5, 1)", "#Error# Numerator should be an integer"},
        {"RPOWER(8, 1, 1 [m])", "#Error# Denominator should be an integer"},
    };
    ExpectShown(rows);
}

// PI as a name or a call shows the long constant text; once used in arithmetic, the result is
// shown with fifteen significant digits.
TEST(NumericFunctions, PiIsTheLongConstantText) {
    const Row rows[] = {
        {"PI", "3.1415926535897932384626433832795"},
        {"PI()", "3.1415926535897932384626433832795"},
        {"PI * 2", "6.28318530717959"},
    };
    ExpectShown(rows);
}

}  // namespace
}  // namespace qv
