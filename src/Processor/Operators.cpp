// The operators that are not quantity arithmetic: integer division and remainder, the logical
// operators, equality and ordering. Concatenation needs no handler (the dispatcher joins texts).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Globals/Messages.h"
#include "Globals/Win1251.h"
#include "Processor/FunctionSupport.h"
#include "Processor/Handlers.h"
#include "Processor/TProcessor.h"
#include "UnitsDef/TUnitNF.h"

namespace qv {

namespace {

// Messages of the operators.
constexpr std::string_view kSecondShouldBeNumeric = "Second operand should be numeric";
constexpr std::string_view kFirstShouldBeInteger =
    "First operand should be an integer \r\nwithout units and deviations";
constexpr std::string_view kSecondShouldBeInteger =
    "Second operand should be an integer \r\nwithout units and deviations";
constexpr std::string_view kIntegerDivisionByZero = "Division by zero";
constexpr std::string_view kFirstNotBoolean = "First operand isn't Boolean";
constexpr std::string_view kSecondNotBoolean = "Second operand isn't Boolean";
constexpr std::string_view kBothPlain = "Both operands should be plain values";

enum class IntegerRead : std::uint8_t { Read, NotNumeric, NotInteger };

// Reads a number without unit and deviation whose value is a 64-bit integer.
IntegerRead ReadInteger(const TValue& value, std::int64_t& integer) {
    Quantity number;
    if (!ReadQuantity(value, number)) {
        return IntegerRead::NotNumeric;
    }
    // Values outside the 64-bit range have no integer to compare with.
    const long double real = number.Value;
    if (!number.Units.empty() || !number.IsExact() || !(real >= -kInt64Limit) ||
        !(real < kInt64Limit) || std::trunc(real) != real) {
        return IntegerRead::NotInteger;
    }
    integer = static_cast<std::int64_t>(real);
    return IntegerRead::Read;
}

enum class TruthRead : std::uint8_t { Read, NotBoolean };

// Numbers are true above zero, the null value is false, boolean words mean what they say.
TruthRead ReadTruth(const TValue& value, bool& truth) {
    if (Quantity number; ReadQuantity(value, number)) {
        if (!number.Units.empty() || !number.IsExact()) {
            return TruthRead::NotBoolean;
        }
        truth = number.Value > 0.0L;
        return TruthRead::Read;
    }
    if (value.IsNull()) {
        truth = false;
        return TruthRead::Read;
    }
    if (value.IsBoolean()) {
        truth = false;
        TextToBoolean(value.Text, truth);
        return TruthRead::Read;
    }
    return TruthRead::NotBoolean;
}

// A number in base units, with the canonical text of its dimension.
struct BaseQuantity {
    Quantity Number;        // its Units as written
    std::string Dimension;  // empty for a number without unit
};

// Reads both operands as numbers; only when both are numbers are their units parsed and the
// quantities expressed in base units.
bool ReadBothInBaseUnits(const TValue& left, const TValue& right, BaseQuantity& a,
                         BaseQuantity& b) {
    if (!ReadQuantity(left, a.Number) || !ReadQuantity(right, b.Number)) {
        return false;
    }
    for (BaseQuantity* quantity : {&a, &b}) {
        if (quantity->Number.Units.empty()) {
            continue;
        }
        long double factor = 1.0L;
        if (!ParseUnitFactor(quantity->Number.Units, factor, quantity->Dimension)) {
            SystemError(kUnitInconsistency);
        }
        quantity->Number.Scale(factor);
    }
    return true;
}

// Both operands as serial numbers. A date-time shape that the calendar cannot read (year 10000)
// is no date: it compares as text.
bool ReadBothDates(const TValue& left, const TValue& right, long double& a, long double& b) {
    return left.IsDateTime() && right.IsDateTime() && ReadDateTime(left.Text, a) &&
           ReadDateTime(right.Text, b);
}

bool BooleanWordTruth(const TValue& value) {
    bool truth = false;
    TextToBoolean(value.Text, truth);
    return truth;
}

template <typename T>
bool Ordered(std::uint8_t code, const T& left, const T& right) {
    switch (code) {
        case opLess:
            return left < right;
        case opGreater:
            return left > right;
        case opLessEqual:
            return left <= right;
        default:
            return left >= right;
    }
}

}  // namespace

bool IntegerOperation(std::uint8_t code, const TValue& left, const TValue& right, TValue& result,
                      std::string& message) {
    std::int64_t dividend = 0;
    std::int64_t divisor = 0;
    switch (ReadInteger(left, dividend)) {
        case IntegerRead::NotNumeric:
            message = kFirstOperandNumeric;
            return false;
        case IntegerRead::NotInteger:
            message = kFirstShouldBeInteger;
            return false;
        case IntegerRead::Read:
            break;
    }
    switch (ReadInteger(right, divisor)) {
        case IntegerRead::NotNumeric:
            message = kSecondShouldBeNumeric;
            return false;
        case IntegerRead::NotInteger:
            message = kSecondShouldBeInteger;
            return false;
        case IntegerRead::Read:
            break;
    }
    if (divisor == 0) {
        message = kIntegerDivisionByZero;
        return false;
    }
    std::int64_t answer = 0;
    if (divisor == -1) {
        // The smallest integer has no positive counterpart, so its quotient by -1 does not fit;
        // every remainder by -1 is 0.
        if (code == opDiv && dividend == INT64_MIN) {
            message = kFirstShouldBeInteger;
            return false;
        }
        answer = code == opDiv ? -dividend : 0;
    } else {
        answer = code == opDiv ? dividend / divisor : dividend % divisor;
    }
    result.SetQuantity({}, static_cast<long double>(answer), 0.0L, 0.0L);
    return true;
}

bool Logic(std::uint8_t code, const TValue& left, const TValue* right, TValue& result,
           std::string& message) {
    bool first = false;
    if (ReadTruth(left, first) != TruthRead::Read) {
        message = kFirstNotBoolean;
        return false;
    }
    if (code == opNot) {
        result.SetBoolean(!first);
        return true;
    }
    bool second = false;
    if (right == nullptr || ReadTruth(*right, second) != TruthRead::Read) {
        message = kSecondNotBoolean;
        return false;
    }
    result.SetBoolean(code == opAnd ? (first && second) : (first || second));
    return true;
}

void Equality(std::uint8_t code, const TValue& left, const TValue& right, TValue& result) {
    bool equal = false;
    if (left.Kind != right.Kind) {
        equal = false;
    } else if (!left.IsPlain()) {
        equal = left.Text == right.Text;
    } else if (left.IsError() && right.IsError()) {
        // One error is as good as another, whatever it says.
        equal = true;
    } else if (BaseQuantity x, y; ReadBothInBaseUnits(left, right, x, y)) {
        equal = x.Dimension == y.Dimension && x.Number.Value == y.Number.Value &&
                x.Number.DevPlus == y.Number.DevPlus && x.Number.DevMinus == y.Number.DevMinus;
    } else if (long double a = 0.0L, b = 0.0L; ReadBothDates(left, right, a, b)) {
        // Different spellings of one moment are equal.
        equal = a == b;
    } else if (left.IsBoolean() && right.IsBoolean()) {
        equal = BooleanWordTruth(left) == BooleanWordTruth(right);
    } else {
        equal = left.Text == right.Text;
    }
    result.SetBoolean(code == opNotEqual ? !equal : equal);
}

bool Compare(std::uint8_t code, const TValue& left, const TValue& right, TValue& result,
             std::string& message) {
    if (!left.IsPlain() || !right.IsPlain()) {
        message = kBothPlain;
        return false;
    }
    bool holds = false;
    if (left.IsError() && right.IsError()) {
        // Errors have no order.
        holds = false;
    } else if (BaseQuantity x, y; ReadBothInBaseUnits(left, right, x, y)) {
        // Deviations take no part in the order.
        if (x.Dimension != y.Dimension) {
            SetIncompatibleUnits(message, x.Dimension, y.Dimension);
            return false;
        }
        holds = Ordered(code, x.Number.Value, y.Number.Value);
    } else if (long double a = 0.0L, b = 0.0L; ReadBothDates(left, right, a, b)) {
        holds = Ordered(code, a, b);
    } else if (left.IsBoolean() && right.IsBoolean()) {
        // False comes before true.
        holds = Ordered(code, BooleanWordTruth(left), BooleanWordTruth(right));
    } else {
        // Byte order, case-sensitive; a proper prefix comes first.
        holds = Ordered(code, std::string_view(left.Text), std::string_view(right.Text));
    }
    result.SetBoolean(holds);
    return true;
}

}  // namespace qv
