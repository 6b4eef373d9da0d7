// The numeric functions: each gives its value at the nominal argument and its exact range over
// the argument's interval, and carries or transforms the unit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "Globals/NumberText.h"
#include "Processor/FunctionSupport.h"

namespace qv {

namespace {

// Where sine and cosine reach their extremes, over two turns from 0, and the poles of the
// tangent and cotangent.
constexpr long double kHalfPi = 1.5707963267948966193L;
constexpr long double kPi = 3.1415926535897932385L;
constexpr long double kThreeHalvesPi = 4.712388980384689858L;
constexpr long double kTwoPi = 6.283185307179586477L;
constexpr long double kFiveHalvesPi = 7.853981633974483096L;
constexpr long double kThreePi = 9.424777960769379716L;
// After ShiftToPeriod the low end lies in [0, 2pi) and the interval is narrower than 2pi, so the
// high end stays below 4pi. These points up to seven halves of pi are every extreme that can lie
// strictly inside.
constexpr long double kSevenHalvesPi = 10.9955742875642763345L;

// The largest value of a 16-bit unsigned exponent part, since numerators and denominators are
// stored through uint16 casts; every exponent check compares against it.
constexpr std::uint64_t kMaxExponentPart = 65535;

constexpr std::string_view kArcRange = "Parameter should be between -1 and 1";
constexpr std::string_view kInvalidFirstUnits = "Invalid units of the first operand";
constexpr std::string_view kSecondNumeric = "Second operand should be a numeric";
// The double space and the line break belong to the shown message, and tests compare the exact
// text.
constexpr std::string_view kSecondBare =
    "Second operand should be a  numeric\r\n without units or deviations";
constexpr std::string_view kFirstPositiveWithoutUnits =
    "First operand should be a positive numeric\r\nwithout units";
constexpr std::string_view kFirstPositive = "First operand should be a positive numeric";
constexpr std::string_view kBasePositive =
    "Base of LogN should be a positive numeric \r\nwithout units and deviations";
constexpr std::string_view kBaseOne = "Base of LogN should not be equal 1";
constexpr std::string_view kRoundNumeric = "First parameter should be numeric";
constexpr std::string_view kRoundDigits = "Second parameter should be an integer";
constexpr std::string_view kRPowerNumeric = "First parameter should be a numeric value";
constexpr std::string_view kNumeratorInteger = "Numerator should be an integer";
constexpr std::string_view kDenominatorInteger = "Denominator should be an integer";
constexpr std::string_view kDenominatorZero = "Denominator should not be equal 0";

// pi/2 in three parts for reducing an argument of sine, cosine and tangent to [-pi/4, pi/4],
// where the library routines take their fast path (beyond it they reduce by a much slower
// multi-precision method). The first two parts have 32 significant bits, so k times them is
// exact for every k below the limit; the third carries the next 64 bits.
constexpr long double kHalfPiPart1 = 0xc90fdaa200000000p-63L;
constexpr long double kHalfPiPart2 = 0x85a308d300000000p-97L;
constexpr long double kHalfPiPart3 = 0x98cc51701b839a25p-132L;
// Used only to choose the whole number of quarter turns k; the remainder comes from the three
// parts of pi/2.
constexpr long double kTwoOverPi = 0xa2f9836e4e44152ap-64L;
// At this limit |k| stays at or below 636620.
constexpr long double kFastReductionLimit = 1.0e6L;

/// x = k * pi/2 + reduced; quadrant is k mod 4. False beyond the limit of the fast reduction.
bool ReduceByHalfPi(long double x, long double& reduced, int& quadrant) {
    // The negated comparison also sends NaN to the library routine, since every comparison with
    // NaN is false.
    if (!(std::fabs(x) <= kFastReductionLimit)) {
        return false;
    }
    // Any whole k next to x / (pi/2) will do; the cast is much cheaper than a rounding call.
    const long double scaled = x * kTwoOverPi;
    // Adding plus or minus one half and truncating toward zero rounds half away from zero. Scaled
    // 2.6 gives 3.1 and then 3, and scaled -2.6 gives -3.1 and then -3.
    const auto whole = static_cast<long long>(scaled + (scaled < 0.0L ? -0.5L : 0.5L));
    const auto k = static_cast<long double>(whole);
    // Each part is subtracted from the largest down. For x = 3.2, scaled is about 2.04, so k = 2
    // and reduced is about 3.2 - pi, near 0.0584.
    reduced = ((x - k * kHalfPiPart1) - k * kHalfPiPart2) - k * kHalfPiPart3;
    // For a negative k the low two bits still give k mod 4 in 0..3: k = -1 gives 3, and k = -4
    // gives 0.
    quadrant = static_cast<int>(whole & 3);
    return true;
}

long double Sine(long double x) {
    long double r = 0.0L;
    int quadrant = 0;
    if (!ReduceByHalfPi(x, r, quadrant)) {
        return std::sin(x);
    }
    // The quadrant applies the quarter-turn identities sin(r + pi/2) = cos r, sin(r + pi) = -sin r
    // and sin(r + 3pi/2) = -cos r. For x = -7, k = -4, the quadrant is 0 and r = -7 + 2pi, about
    // -0.717, whose sine is about -0.657.
    switch (quadrant) {
        case 0:
            return std::sin(r);
        case 1:
            return std::cos(r);
        case 2:
            return -std::sin(r);
        default:
            return -std::cos(r);
    }
}

long double Cosine(long double x) {
    long double r = 0.0L;
    int quadrant = 0;
    if (!ReduceByHalfPi(x, r, quadrant)) {
        return std::cos(x);
    }
    // The identities for cosine are cos(r + pi/2) = -sin r, cos(r + pi) = -cos r and cos(r +
    // 3pi/2) = sin r.
    switch (quadrant) {
        case 0:
            return std::cos(r);
        case 1:
            return -std::sin(r);
        case 2:
            return -std::cos(r);
        default:
            return std::sin(r);
    }
}

long double Tangent(long double x) {
    long double r = 0.0L;
    int quadrant = 0;
    if (!ReduceByHalfPi(x, r, quadrant)) {
        return std::tan(x);
    }
    // Tangent has period pi, so only the parity of the quadrant matters; in an odd quadrant tan(r
    // + pi/2) = -1 / tan r.
    return quadrant % 2 == 0 ? std::tan(r) : -1.0L / std::tan(r);
}

bool Contains(long double low, long double high, long double point) {
    // Both ends count, so an extreme or pole exactly at an interval end is treated as inside.
    return low <= point && point <= high;
}

bool InInt64Range(long double x) {
    return x >= -kInt64Limit && x < kInt64Limit;
}

// Reads the argument of EXP, LN and the trigonometric and hyperbolic functions: a unit is
// allowed only when it reduces to no basic units, and then only its factor is applied.
bool ReadDimensionless(const TValue& argument, Quantity& quantity, std::string& message) {
    // A failed read leaves the message that ReadQuantity wrote.
    if (!ReadQuantity(argument, quantity, message)) {
        return false;
    }
    if (!quantity.Units.empty()) {
        const TUnitNF form = ParseKnownUnits(quantity.Units);
        // Count is the number of basic units left after reduction; any left, as in meter or km/h,
        // makes the argument dimensional. A ratio such as m/km reduces to none with factor 0.001,
        // so SIN(1 [m/km]) takes the sine of 0.001.
        if (form.Count() > 0) {
            message = kParameterDimensionless;
            return false;
        }
        quantity.Scale(form.Factor);
        quantity.Units.clear();
    }
    return true;
}

// The shift by whole periods only decides where the extremes and the poles lie; values are
// always taken at the unshifted points, so that exact zeros stay exact.
void ShiftToPeriod(long double period, bool keepZero, long double& low, long double& high) {
    // trunc moves toward zero by whole periods. For SIN(-7 +/-0.1) the ends -7.1 and -6.9 give
    // trunc(-1.13) = -1, so both rise by 2pi to about -0.82 and -0.62. The low end is still below
    // 0, so another 2pi is added, giving about 5.47 and 5.67.
    const long double shift = period * std::trunc(low / period);
    low -= shift;
    high -= shift;
    // With keepZero a low end at exactly 0 stays there, as sine and cosine need. Without it the
    // low end lands in (0, period], so for cotangent a pole at 0 is seen at pi; COTAN(0) thus
    // gives sl = su = pi and is refused.
    if (keepZero ? low < 0.0L : low <= 0.0L) {
        low += period;
        high += period;
    }
}

bool SineOrCosine(bool sine, const Quantity& q, TValue& result, std::string& message) {
    auto f = [sine](long double v) { return sine ? Sine(v) : Cosine(v); };
    const long double value = f(q.Value);
    const long double l = q.Lower();
    const long double u = q.Upper();
    // An exact argument gets only the value, with both deviations 0; the extreme search below is
    // for intervals.
    if (q.IsExact()) {
        return WriteQuantity(result, "", value, 0.0L, 0.0L, message);
    }
    // The full range -1..1 is the default. Each bound is narrowed to the larger or smaller end
    // value only when no extreme of that kind lies in the shifted interval.
    long double low = -1.0L;
    long double high = 1.0L;
    // An interval one full turn wide or wider holds every value, so the defaults stand, as for
    // COS(1 +/-4).
    if (u - l < kTwoPi) {
        long double sl = l;
        long double su = u;
        ShiftToPeriod(kTwoPi, true, sl, su);
        const long double fl = f(l);
        const long double fu = f(u);
        if (sine) {
            // Sine peaks at pi/2 and 5pi/2 and bottoms at 3pi/2 and 7pi/2 within the reachable [0,
            // 4pi). For SIN(1.5 +/-0.2), [1.3, 1.7] holds pi/2, so high stays 1 and low is sin
            // 1.3, about 0.9636.
            if (!Contains(sl, su, kHalfPi) && !Contains(sl, su, kFiveHalvesPi)) {
                high = std::max(fl, fu);
            }
            if (!Contains(sl, su, kThreeHalvesPi) && !Contains(sl, su, kSevenHalvesPi)) {
                low = std::min(fl, fu);
            }
        } else {
            // Cosine can peak at 2pi inside the interval; a peak at 0 can only be the low end,
            // where f(l) is already 1. Its minima are at pi and 3pi.
            if (!Contains(sl, su, kTwoPi)) {
                high = std::max(fl, fu);
            }
            if (!Contains(sl, su, kPi) && !Contains(sl, su, kThreePi)) {
                low = std::min(fl, fu);
            }
        }
    }
    // WriteRange receives the value and the two ends; the shown deviations are the distances from
    // the value to the ends.
    return WriteRange(result, "", value, low, high, message);
}

bool TangentOrCotangent(bool tangent, const Quantity& q, TValue& result, std::string& message) {
    const long double l = q.Lower();
    const long double u = q.Upper();
    // An interval wider than pi always holds a pole of both functions, as with TAN(1 +/-4).
    if (u - l > kPi) {
        message = kPecularity;
        return false;
    }
    long double sl = l;
    long double su = u;
    ShiftToPeriod(kPi, false, sl, su);
    // After shifting, sl lies in (0, pi]. Tangent has poles at pi/2 and 3pi/2: an interval
    // starting at or before pi/2 must end below it, and one starting later must end below 3pi/2.
    // Cotangent's poles are at pi and, through the shift, 0, so the interval must end below pi.
    // For TAN(1.5 +/-0.2), [1.3, 1.7] reaches past pi/2 and is refused.
    const bool poleFree =
        tangent ? (sl <= kHalfPi ? su < kHalfPi && sl != kHalfPi : su < kThreeHalvesPi)
                : su < kPi && sl != kPi;
    if (!poleFree) {
        message = kPecularity;
        return false;
    }
    auto f = [tangent](long double v) { return tangent ? Tangent(v) : 1.0L / Tangent(v); };
    const long double value = f(q.Value);
    if (q.IsExact()) {
        return WriteQuantity(result, "", value, 0.0L, 0.0L, message);
    }
    // Both functions are monotone on a pole-free branch, so the ends give the range. Cotangent
    // decreases, making f(l) the upper end; the ends are passed in either order, as the ordered
    // result of COTAN(1 +/-0.1) shows.
    return WriteRange(result, "", value, f(l), f(u), message);
}

// Functions that are monotone over their whole domain, or piecewise as COSH.
bool MonotoneFunction(std::uint8_t code, const Quantity& q, TValue& result, std::string& message) {
    const long double l = q.Lower();
    const long double u = q.Upper();
    // Captureless lambdas convert to this plain function pointer; the switch only picks the
    // function and checks the domain.
    long double (*f)(long double) = nullptr;
    switch (code) {
        case fnExp:
            f = [](long double v) { return std::exp(v); };
            break;
        case fnLn:
            // Only a negative lower end is refused here. An end at exactly 0 reaches log(0), and
            // LN(0) comes out as the out-of-range message.
            if (l < 0.0L) {
                message = kNegativeValues;
                return false;
            }
            f = [](long double v) { return std::log(v); };
            break;
        case fnArcSin:
        case fnArcCos:
            // Both ends, not only the value, must lie in [-1, 1], so ARCCOS(0.5 +/-0.6), reaching
            // 1.1, is refused.
            if (l < -1.0L || u > 1.0L) {
                message = kArcRange;
                return false;
            }
            if (code == fnArcSin) {
                f = [](long double v) { return std::asin(v); };
            } else {
                f = [](long double v) { return std::acos(v); };
            }
            break;
        case fnArcTan:
            f = [](long double v) { return std::atan(v); };
            break;
        case fnSinH:
            f = [](long double v) { return std::sinh(v); };
            break;
        case fnTanH:
            f = [](long double v) { return std::tanh(v); };
            break;
        case fnCosH:
            f = [](long double v) { return std::cosh(v); };
            break;
        // Any other code routed here ends with the unknown-function message.
        default:
            message = kUnknownFunction;
            return false;
    }
    const long double value = f(q.Value);
    if (q.IsExact()) {
        return WriteQuantity(result, "", value, 0.0L, 0.0L, message);
    }
    long double low = f(l);
    long double high = f(u);
    // For an interval across 0 the larger end value is the maximum and the minimum is 1. COSH(0
    // +/-(1;2)) covers [-2, 1], and its ends give cosh 2 and cosh 1. High is therefore cosh 2,
    // about 3.762, and low is 1, shown as 1 +/-(2.762;0). On the negative side alone cosh
    // decreases and the ends come reversed.
    if (code == fnCosH && l <= 0.0L && u >= 0.0L) {
        // The minimum of the hyperbolic cosine lies at 0.
        high = std::max(low, high);
        low = 1.0L;
    }
    return WriteRange(result, "", value, low, high, message);
}

bool AbsoluteValue(const Quantity& q, TValue& result, std::string& message) {
    const long double l = q.Lower();
    const long double u = q.Upper();
    // A wholly non-negative interval is unchanged, and a wholly non-positive one is mirrored with
    // its ends swapped. Across 0 the range starts at 0 and reaches the farther end. ABS(-2 +/-3)
    // covers [-5, 1], giving value 2 and range [0, 5], shown as 2 +/-(3;2).
    if (l >= 0.0L) {
        return WriteRange(result, q.Units, q.Value, l, u, message);
    }
    if (u <= 0.0L) {
        return WriteRange(result, q.Units, std::fabs(q.Value), std::fabs(u), std::fabs(l), message);
    }
    return WriteRange(result, q.Units, std::fabs(q.Value), 0.0L, std::max(std::fabs(l), u),
                      message);
}

bool Sign(const Quantity& q, TValue& result, std::string& message) {
    const long double l = q.Lower();
    const long double u = q.Upper();
    // An interval across 0 gives the value 0 with range [-1, 1], whatever the sign of the nominal
    // value.
    if (l < 0.0L && u > 0.0L) {
        return WriteQuantity(result, q.Units, 0.0L, 1.0L, 1.0L, message);
    }
    // With an end at 0 the value is 0, and the range reaches 1 or -1 only on the side where the
    // interval extends. SIGN(1 +/-1) covers [0, 2] and gives 0 +/-(1;0). An exact 0 falls here
    // with no deviation.
    if (l == 0.0L || u == 0.0L) {
        return WriteQuantity(result, q.Units, 0.0L, u > 0.0L ? 1.0L : 0.0L, l < 0.0L ? 1.0L : 0.0L,
                             message);
    }
    // Otherwise the whole interval has one sign, taken from its lower end, and the result is
    // exact. q.Units is passed through, so SIGN(5 [m]) is 1 [M].
    return WriteQuantity(result, q.Units, l > 0.0L ? 1.0L : -1.0L, 0.0L, 0.0L, message);
}

bool Truncate(const Quantity& q, TValue& result, std::string& message) {
    // The value and each deviation are truncated separately, not the ends of the range: TRUNC(2.7
    // +/-(1.5;0.5)) gives 2 +/-(1;0). Each must fit the 64-bit integer range first.
    if (!InInt64Range(q.Value) || !InInt64Range(q.DevPlus) || !InInt64Range(q.DevMinus)) {
        message = kIntegerRange;
        return false;
    }
    return WriteQuantity(result, q.Units, std::trunc(q.Value), std::trunc(q.DevPlus),
                         std::trunc(q.DevMinus), message);
}

// Rounds to the given number of decimals, halves to even (the default rounding mode of rint),
// through a 64-bit integer.
bool RoundTo(long double x, std::int32_t digits, long double& rounded) {
    // Zero returns early: with 5000 digits the scale overflows to infinity, and 0 times infinity
    // would be NaN.
    if (x == 0.0L) {
        rounded = 0.0L;
        return true;
    }
    if (digits >= 0) {
        const long double scale = std::pow(10.0L, static_cast<long double>(digits));
        const long double scaled = x * scale;
        // Refused when the scaled value leaves the integer range, which also catches an infinite
        // scale for a nonzero x, as in ROUND(1.5, 5000).
        if (!InInt64Range(scaled)) {
            return false;
        }
        // rint follows the current rounding mode, which by default is to nearest with halves to
        // even: 2.5 gives 2 and 3.5 gives 4.
        rounded = std::rint(scaled) / scale;
        return true;
    }
    const long double scale = std::pow(10.0L, -static_cast<long double>(digits));
    // Negative digits divide instead: ROUND(1234, -2) scales by 100 to 12.34, rounds to 12 and
    // multiplies back to 1200.
    const long double scaled = x / scale;
    if (!InInt64Range(scaled)) {
        return false;
    }
    const long double whole = std::rint(scaled);
    // A scale beyond the range of long double rounds everything to 0; 0 times it is not.
    rounded = whole == 0.0L ? 0.0L : whole * scale;
    return true;
}

// Halves every exponent of the form: an even numerator is halved, else the denominator doubled.
bool HalveExponents(TUnitNF& form, std::string& message) {
    for (TUnitNFItem& item : form.Items) {
        // For meter^3 the numerator 3 is odd, so the denominator doubles to meter^3/2, while
        // meter^2 halves to meter. A denominator above 32767 cannot double inside 16 bits and is
        // refused, as for m^1/32768.
        if (item.Num % 2 == 0) {
            item.Num = static_cast<std::uint16_t>(item.Num / 2);
        } else if (item.Den > kMaxExponentPart / 2) {
            message = kExponentRange;
            return false;
        } else {
            item.Den = static_cast<std::uint16_t>(item.Den * 2);
        }
    }
    return true;
}

// q is taken by value, so scaling by the unit factor changes only this copy.
bool SquareRoot(Quantity q, TValue& result, std::string& message) {
    std::string units;
    if (!q.Units.empty()) {
        TUnitNF form = ParseKnownUnits(q.Units);
        if (!HalveExponents(form, message)) {
            return false;
        }
        units = form.GetText();
        // The value is scaled into the basic units before the root: 4 [km^2] becomes 4000000
        // square meters, whose root is 2000 meter.
        q.Scale(form.Factor);
    }
    // The check comes after scaling and uses the lower end, so any interval reaching below 0 is
    // refused.
    if (q.Lower() < 0.0L) {
        message = kNegativeValues;
        return false;
    }
    // The root is increasing, so the ends stay in order. 9 +/-(7;5) covers [4, 16], giving [2, 4]
    // around 3, shown as 3 +/-1.
    return WriteRange(result, units, std::sqrt(q.Value), std::sqrt(q.Lower()), std::sqrt(q.Upper()),
                      message);
}

// Multiplies every exponent of the form by the whole number n. A factor that divides the
// denominator divides it; otherwise it multiplies the numerator. n = 0 leaves no unit; a
// negative n inverts the unit.
bool RaiseExponents(TUnitNF& form, long double n, std::string& message) {
    // A form with no items, a dimensionless unit, needs no change.
    if (form.Count() == 0) {
        return true;
    }
    // Clearing the items leaves no unit, so POWER(2 [m], 0) shows a plain 1; the caller has
    // already applied the factor to the value.
    if (n == 0.0L) {
        form.Items.clear();
        return true;
    }
    const long double magnitude = std::fabs(n);
    // Checked before the cast, so 70000 is refused before it could wrap in 16 bits.
    if (magnitude > static_cast<long double>(kMaxExponentPart)) {
        message = kExponentRange;
        return false;
    }
    // The cast truncates; PowerFunction refuses a fractional exponent whenever there is a unit, so
    // n is whole here.
    const auto m = static_cast<std::uint64_t>(magnitude);
    for (TUnitNFItem& item : form.Items) {
        // Dividing the denominator keeps the exponent small when it can, so meter^1/2 raised to 2
        // becomes meter. Otherwise the numerator grows, and a product above 65535 is refused. m is
        // 64-bit, so the product is taken in 64 bits.
        if (item.Den % m == 0) {
            item.Den = static_cast<std::uint16_t>(item.Den / m);
        } else if (item.Num * m > kMaxExponentPart) {
            message = kExponentRange;
            return false;
        } else {
            item.Num = static_cast<std::uint16_t>(item.Num * m);
        }
        // A negative n flips the sign of every exponent.
        if (n < 0.0L) {
            item.Positive = !item.Positive;
        }
    }
    return true;
}

// x^y over [l, u]; y is whole, or the base interval lies at or above 0. The range is ordered,
// and an even power of an interval around 0 reaches down to 0.
bool PowerRange(const Quantity& q, long double y, std::string_view units, TValue& result,
                std::string& message) {
    const long double l = q.Lower();
    const long double u = q.Upper();
    const bool whole = IsWhole(y);
    // A negative power of an interval that touches or holds 0, including an exact 0, divides by
    // zero.
    if (y < 0.0L && l <= 0.0L && u >= 0.0L) {
        message = kDivisionByZero;
        return false;
    }
    // A fractional power needs the whole interval at or above 0, so POWER(0.5 +/-1, 0.5), reaching
    // -0.5, is refused.
    if (!whole && l < 0.0L) {
        message = kNegativeValues;
        return false;
    }
    const long double value = std::pow(q.Value, y);
    if (q.IsExact()) {
        return WriteQuantity(result, units, value, 0.0L, 0.0L, message);
    }
    // Ends may come reversed for a decreasing power, as (-3)^2 = 9 against (-1)^2 = 1 for POWER(-2
    // +/-1, 2); the result still shows as 4 +/-(5;3).
    long double low = std::pow(l, y);
    long double high = std::pow(u, y);
    // An even positive power of an interval strictly across 0 has its minimum 0 at 0 and its
    // maximum at the larger end, so POWER(0 +/-1, 2) gives [0, 1]. Odd powers are monotone and
    // need no change.
    if (whole && y > 0.0L && std::fmod(y, 2.0L) == 0.0L && l < 0.0L && u > 0.0L) {
        high = std::max(low, high);
        low = 0.0L;
    }
    return WriteRange(result, units, value, low, high, message);
}

// Reads an operand that must be a plain number without unit or deviation (the exponent of
// POWER, the base of LOGN).
bool ReadBareOperand(const TValue& operand, long double& x, std::string& message) {
    // IsPlain is checked before the number is read; failing it gives the plain-operand message
    // rather than the numeric one.
    if (!operand.IsPlain()) {
        message = kSecondPlain;
        return false;
    }
    bool hasDeviation = false;
    bool hasUnit = false;
    if (!ReadBareNumber(operand, x, hasDeviation, hasUnit)) {
        message = kSecondNumeric;
        return false;
    }
    // A readable number with a deviation or a unit, such as 2 +/-1 or 1 [m], gets the bare-operand
    // message.
    if (hasDeviation || hasUnit) {
        message = kSecondBare;
        return false;
    }
    return true;
}

bool ReadNumericOperand(const TValue& operand, Quantity& q, std::string& message) {
    if (!operand.IsPlain()) {
        message = kFirstPlain;
        return false;
    }
    // This overload of ReadQuantity writes no message, so the numeric message is set here.
    if (!ReadQuantity(operand, q)) {
        message = kFirstOperandNumeric;
        return false;
    }
    return true;
}

}  // namespace

bool NumericFunction(std::uint8_t code, const TValue& argument, TValue& result,
                     std::string& message) {
    Quantity q;
    // These four take the argument with its unit: SIGN, ABS and TRUNC carry the unit text, and
    // SQRT halves its exponents.
    switch (code) {
        case fnSign:
        case fnAbs:
        case fnTrunc:
        case fnSqrt:
            if (!ReadQuantity(argument, q, message)) {
                return false;
            }
            if (code == fnSign) {
                return Sign(q, result, message);
            }
            if (code == fnAbs) {
                return AbsoluteValue(q, result, message);
            }
            if (code == fnTrunc) {
                return Truncate(q, result, message);
            }
            return SquareRoot(q, result, message);
        default:
            break;
    }
    // Every other code needs a dimensionless argument, with a ratio unit folded into the value.
    if (!ReadDimensionless(argument, q, message)) {
        return false;
    }
    switch (code) {
        case fnSin:
        case fnCos:
            return SineOrCosine(code == fnSin, q, result, message);
        case fnTan:
        case fnCotan:
            return TangentOrCotangent(code == fnTan, q, result, message);
        default:
            // MonotoneFunction also takes codes it does not know and answers them with the
            // unknown-function message.
            return MonotoneFunction(code, q, result, message);
    }
}

bool PowerFunction(const TValue& first, const TValue& second, TValue& result,
                   std::string& message) {
    Quantity q;
    // The first operand is read and its unit parsed before the exponent, so an unreadable first
    // operand is reported before the second.
    if (!ReadNumericOperand(first, q, message)) {
        return false;
    }
    TUnitNF form;
    if (!q.Units.empty()) {
        if (!ParseUnitText(q.Units, false, form)) {
            message = kInvalidFirstUnits;
            return false;
        }
        // The value moves into the basic units: POWER(2 [km], 2) squares 2000 and shows 4000000
        // meter^2.
        q.Scale(form.Factor);
    }
    long double y = 0.0L;
    if (!ReadBareOperand(second, y, message)) {
        return false;
    }
    // A fractional exponent is refused for a negative nominal value or for any unit. A lower end
    // below 0 with a positive value is caught later in PowerRange.
    if (!IsWhole(y) && (q.Value < 0.0L || !q.Units.empty())) {
        message = kFirstPositiveWithoutUnits;
        return false;
    }
    std::string units;
    if (!q.Units.empty()) {
        // y is whole here, so the unit exponents are multiplied by a whole number.
        if (!RaiseExponents(form, y, message)) {
            return false;
        }
        units = form.GetText();
    }
    return PowerRange(q, y, units, result, message);
}

bool LogNFunction(const TValue& first, const TValue& second, TValue& result, std::string& message) {
    Quantity q;
    if (!ReadNumericOperand(first, q, message)) {
        return false;
    }
    // The lower end must be above 0, so LOGN(0, 2) and any interval reaching 0 are refused, as is
    // any unit.
    if (!q.Units.empty() || q.Lower() <= 0.0L) {
        message = kFirstPositive;
        return false;
    }
    long double base = 0.0L;
    if (!ReadBareOperand(second, base, message)) {
        return false;
    }
    if (base <= 0.0L) {
        message = kBasePositive;
        return false;
    }
    // A base of 1 has logarithm 0, which would be the divisor below.
    if (base == 1.0L) {
        message = kBaseOne;
        return false;
    }
    // The change of base is log_b x = ln x / ln b. A base below 1 has a negative ln b, so the ends
    // come reversed: LOGN(8 +/-1, 0.5) gives about -2.807 and -3.170 around -3.
    const long double logBase = std::log(base);
    const long double value = std::log(q.Value) / logBase;
    if (q.IsExact()) {
        return WriteQuantity(result, "", value, 0.0L, 0.0L, message);
    }
    return WriteRange(result, "", value, std::log(q.Lower()) / logBase,
                      std::log(q.Upper()) / logBase, message);
}

bool RoundFunction(const TValue& argument, const TValue* digits, TValue& result,
                   std::string& message) {
    Quantity q;
    if (!ReadQuantity(argument, q)) {
        message = kRoundNumeric;
        return false;
    }
    std::int32_t n = 0;
    // Without a second argument the value is rounded to whole numbers.
    if (digits != nullptr) {
        // The digits must be an integer value whose trimmed text reads as a 32-bit integer, so 1.5
        // and 2 [m] are refused.
        if (!digits->IsInteger() || !ReadInt32(TrimText(digits->Text), n)) {
            message = kRoundDigits;
            return false;
        }
    }
    long double value = 0.0L;
    long double devPlus = 0.0L;
    long double devMinus = 0.0L;
    // The value and each deviation are rounded separately with the same digits, and any one out of
    // range refuses the call. ROUND(2.5 +/-1.5 [m]) gives 2 +/-2 [M].
    if (!RoundTo(q.Value, n, value) || !RoundTo(q.DevPlus, n, devPlus) ||
        !RoundTo(q.DevMinus, n, devMinus)) {
        message = kIntegerRange;
        return false;
    }
    return WriteQuantity(result, q.Units, value, devPlus, devMinus, message);
}

bool RationalPowerFunction(const TValue& base, const TValue& numerator, const TValue& denominator,
                           TValue& result, std::string& message) {
    Quantity q;
    if (!ReadQuantity(base, q)) {
        message = kRPowerNumeric;
        return false;
    }
    std::int32_t p = 0;
    std::int32_t d = 0;
    if (!numerator.IsInteger() || !ReadInt32(TrimText(numerator.Text), p)) {
        message = kNumeratorInteger;
        return false;
    }
    if (!denominator.IsInteger() || !ReadInt32(TrimText(denominator.Text), d)) {
        message = kDenominatorInteger;
        return false;
    }
    if (d == 0) {
        message = kDenominatorZero;
        return false;
    }
    // A zero numerator returns a dimensionless 1 before the base's unit or sign is looked at.
    if (p == 0) {
        result.SetQuantity("", 1.0L, 0.0L, 0.0L);
        return true;
    }
    // A negative numerator or denominator makes the exponent negative; the unit is inverted.
    const bool negative = (p < 0) != (d < 0);
    // llabs works in long long, so the magnitude of the most negative 32-bit value is
    // representable.
    const auto absP = static_cast<std::uint64_t>(std::llabs(p));
    const auto absD = static_cast<std::uint64_t>(std::llabs(d));
    std::string units;
    if (!q.Units.empty()) {
        TUnitNF form = ParseKnownUnits(q.Units);
        for (TUnitNFItem& item : form.Items) {
            // Each exponent num/den is multiplied by absP/absD and reduced by the greatest common
            // divisor before the range check. meter^2 with 1/2 gives 2/2, reduced to meter;
            // meter^3 with -1/3 gives 3/3, then inverted to meter^-1.
            std::uint64_t num = item.Num * absP;
            std::uint64_t den = item.Den * absD;
            const std::uint64_t divisor = std::gcd(num, den);
            num /= divisor;
            den /= divisor;
            // A part above 65535 after reduction cannot be stored in 16 bits, as with RPOWER(8
            // [m], 70000, 1).
            if (num > kMaxExponentPart || den > kMaxExponentPart) {
                message = kExponentRange;
                return false;
            }
            item.Num = static_cast<std::uint16_t>(num);
            item.Den = static_cast<std::uint16_t>(den);
            if (negative) {
                item.Positive = !item.Positive;
            }
        }
        units = form.GetText();
        q.Scale(form.Factor);
    }
    // A negative lower end is refused even for an odd denominator, so RPOWER(-8, 1, 3) gives no
    // -2.
    if (q.Lower() < 0.0L) {
        message = kNegativeValues;
        return false;
    }
    // The sign is applied to the exponent itself: 1 and -3 give -1/3, so RPOWER(8, 1, -3) is 0.5.
    // PowerRange then refuses a negative exponent over an interval that holds 0.
    const long double exponent = static_cast<long double>(negative ? -1 : 1) *
                                 static_cast<long double>(absP) / static_cast<long double>(absD);
    return PowerRange(q, exponent, units, result, message);
}

}  // namespace qv
