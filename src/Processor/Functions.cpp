// The built-in functions of one and two parameters, dispatched by function code to their
// families, and the helpers all function families share.
#include <cmath>
#include <utility>

#include "Globals/Messages.h"
#include "Globals/NumberText.h"
#include "Processor/FunctionSupport.h"
#include "Processor/Handlers.h"

namespace qv {

// Wraps the two-argument ReadQuantity and sets message to kInvalidParameterType when the value
// cannot be read as a quantity.
bool ReadQuantity(const TValue& value, Quantity& quantity, std::string& message) {
    if (!ReadQuantity(value, quantity)) {
        message = kInvalidParameterType;
        return false;
    }
    return true;
}

// For unit text that is expected to parse already: a parse failure is raised as SystemError with
// kUnitInconsistency, and form is returned as ParseUnitText left it.
TUnitNF ParseKnownUnits(std::string_view units) {
    TUnitNF form;
    if (!ParseUnitText(units, false, form)) {
        SystemError(kUnitInconsistency);
    }
    return form;
}

void SetIncompatibleUnits(std::string& message, std::string_view left, std::string_view right) {
    // The five extra bytes cover " and ", so the message grows only once; with left "m" and right
    // "s" it ends in "m and s".
    message.reserve(kIncompatibleUnitsOf.size() + left.size() + right.size() + 5);
    message = kIncompatibleUnitsOf;
    message += left;
    message += " and ";
    message += right;
}

bool WriteQuantity(TValue& result, std::string_view units, long double value, long double devPlus,
                   long double devMinus, std::string& message) {
    // Checked before result is touched, so a failing call leaves result as it was; negative
    // deviations are then stored as 0.
    if (!IsFiniteReal(value) || !IsFiniteReal(devPlus) || !IsFiniteReal(devMinus)) {
        message = kOutOfRange;
        return false;
    }
    result.SetQuantity(units, value, devPlus > 0.0L ? devPlus : 0.0L,
                       devMinus > 0.0L ? devMinus : 0.0L);
    return true;
}

bool WriteRange(TValue& result, std::string_view units, long double value, long double low,
                long double high, std::string& message) {
    if (high < low) {
        std::swap(low, high);
    }
    // Bounds become deviations: value 10, low 8 and high 13 give plus 3 and minus 2. With a value
    // outside the bounds, one deviation comes out negative and WriteQuantity stores 0.
    return WriteQuantity(result, units, value, high - value, value - low, message);
}

bool IsWhole(long double x) {
    // Non-finite values are never whole; 3.0 is whole, 3.5 is not.
    return IsFiniteReal(x) && x == std::trunc(x);
}

std::string_view TrimText(std::string_view text) {
    // Every byte up to 32, space and control characters alike, counts as blank; the unsigned cast
    // keeps bytes above 127 from counting. The result views the same text.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool ReadBareNumber(const TValue& value, long double& x, bool& hasDeviation, bool& hasUnit) {
    Quantity quantity;
    // The outputs are written only when the read succeeds; a false return leaves them as the
    // caller set them.
    if (!ReadQuantity(value, quantity)) {
        return false;
    }
    x = quantity.Value;
    hasDeviation = !quantity.IsExact();
    hasUnit = !quantity.Units.empty();
    return true;
}

// Routes a one-argument code to its family; type tests cannot fail and return true. Codes of other
// groups, such as fnRound or fnSetUnits, end in kUnknownFunction.
bool UnaryFunction(std::uint8_t code, const TValue& argument, TValue& result,
                   std::string& message) {
    switch (code) {
        case fnGetUnits:
        case fnGetNumber:
            return UnitFunction(code, argument, result, message);
        case fnSign:
        case fnAbs:
        case fnTrunc:
        case fnExp:
        case fnLn:
        case fnSin:
        case fnCos:
        case fnTan:
        case fnCotan:
        case fnArcSin:
        case fnArcCos:
        case fnArcTan:
        case fnSinH:
        case fnCosH:
        case fnTanH:
        case fnSqrt:
            return NumericFunction(code, argument, result, message);
        case fnIsNull:
        case fnIsNumeric:
        case fnIsInteger:
        case fnIsReal:
        case fnIsDateTime:
        case fnIsBoolean:
        case fnIsError:
        case fnIsText:
        case fnIsString:
        case fnIsFormula:
        case fnIsIdentifier:
        case fnIsUnit:
            TypeTestFunction(code, argument, result);
            return true;
        case fnDate:
        case fnTime:
        case fnDay:
        case fnMonth:
        case fnYear:
        case fnHours:
        case fnMinutes:
        case fnSeconds:
            return DatePartFunction(code, argument, result, message);
        case fnLen:
        case fnUpper:
        case fnLower:
        case fnTrim:
        case fnLTrim:
        case fnRTrim:
        case fnLineCount:
            return StringFunction(code, argument, result, message);
        case fnRun:
            // RUN is listed as a function, but its argument is refused whatever it is.
            message = kInvalidParameterType;
            return false;
        default:
            message = kUnknownFunction;
            return false;
    }
}

// Does the same routing for the CallGroup::Two codes; any other code, including the Multi ones,
// fails with kUnknownFunction.
bool BinaryFunction(std::uint8_t code, const TValue& first, const TValue& second, TValue& result,
                    std::string& message) {
    switch (code) {
        case fnSetUnits:
            return SetUnitsFunction(first, second, result, message);
        case fnCompareUnits:
            return CompareUnitsFunction(first, second, result, message);
        case fnPower:
            return PowerFunction(first, second, result, message);
        case fnLogN:
            return LogNFunction(first, second, result, message);
        case fnIncYear:
        case fnIncMonth:
        case fnIncDay:
        case fnIncHours:
        case fnIncMinutes:
        case fnIncSeconds:
            return IncrementDateFunction(code, first, second, result, message);
        case fnAt:
        case fnAddLines:
        case fnDeleteLines:
        case fnInsertLines:
            return TextLineFunction(code, first, second, result, message);
        default:
            message = kUnknownFunction;
            return false;
    }
}

}  // namespace qv
