// The unit functions: reading a number's unit or bare number, converting it to another unit,
// and comparing the dimensions of two numbers.
#include "Globals/Win1251.h"
#include "Processor/FunctionSupport.h"

namespace qv {

namespace {

constexpr std::string_view kFirstNumeric = "First operand is to be Numeric.";
constexpr std::string_view kInvalidValueUnit = "Invalid value unit";
constexpr std::string_view kSecondString = "Second operand should be a string";
constexpr std::string_view kInvalidResultUnit = "Invalid result unit";
constexpr std::string_view kIncompatibleUnits = "Incompatible units:";

// A unit written into a value's text must not contain what ends or splits the number text.
bool FitsInValueText(std::string_view units) {
    for (const char c : units) {
        if (c == '[' || c == ']' || c == kTolerance || static_cast<unsigned char>(c) < 32) {
            return false;
        }
    }
    return true;
}

bool ParseTargetUnits(std::string_view units, long double& factor, std::string& canonical) {
    if (!FitsInValueText(units)) {
        return false;
    }
    try {
        return ParseUnitFactor(units, factor, canonical);
    } catch (const UnitConvertError&) {
        // A malformed exponent typed by the user is an invalid unit like any other.
        return false;
    }
}

}  // namespace

bool UnitFunction(std::uint8_t code, const TValue& argument, TValue& result, std::string& message) {
    result.Clear();
    if (code == fnGetUnits) {
        Quantity q;
        if (!ReadQuantity(argument, q, message)) {
            return false;
        }
        result.Text = q.Units;
        return true;
    }
    const std::string_view text = argument.Text;
    result.Text = TrimText(text.substr(0, text.find('[')));
    return true;
}

bool SetUnitsFunction(const TValue& first, const TValue& second, TValue& result,
                      std::string& message) {
    Quantity q;
    if (!ReadQuantity(first, q)) {
        message = kFirstNumeric;
        return false;
    }
    // Only the factors and the normal-form texts of the two units are needed.
    long double valueFactor = 1.0L;
    std::string valueText;
    if (!ParseUnitFactor(q.Units, valueFactor, valueText)) {
        message = kInvalidValueUnit;
        return false;
    }
    if (!second.IsPlain()) {
        message = kSecondString;
        return false;
    }
    std::string_view target = TrimText(second.Text);
    if (!target.empty() && target.front() == '[') {
        target.remove_prefix(1);
    }
    if (!target.empty() && target.back() == ']') {
        target.remove_suffix(1);
    }
    long double targetFactor = 1.0L;
    std::string targetText;
    if (!ParseTargetUnits(target, targetFactor, targetText)) {
        message = kInvalidResultUnit;
        return false;
    }
    if (!q.Units.empty()) {
        if (valueText != targetText) {
            message = std::string(kIncompatibleUnits) + valueText + " and " + targetText;
            return false;
        }
        q.Scale(valueFactor / targetFactor);
    }
    return WriteQuantity(result, target, q.Value, q.DevPlus, q.DevMinus, message);
}

bool CompareUnitsFunction(const TValue& first, const TValue& second, TValue& result,
                          std::string& message) {
    Quantity a;
    Quantity b;
    if (!ReadQuantity(first, a) || !ReadQuantity(second, b)) {
        message = kParametersNumeric;
        return false;
    }
    const std::string textA = UpperCase(ParseKnownUnits(a.Units).GetText());
    const std::string textB = UpperCase(ParseKnownUnits(b.Units).GetText());
    result.Clear();
    // These two words whatever the boolean style.
    result.Text = textA == textB ? "TRUE" : "FALSE";
    return true;
}

}  // namespace qv
