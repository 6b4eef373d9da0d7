// Quantity arithmetic: "+", "-", "*", "/" on numbers with deviations and units, dates in "+" and
// "-", and unary minus. Deviations combine as intervals; units go through their normal forms.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "Globals/Messages.h"
#include "Globals/NumberText.h"
#include "Globals/Regional.h"
#include "Globals/Win1251.h"
#include "Processor/EngineMessages.h"
#include "Processor/FunctionSupport.h"
#include "Processor/Handlers.h"
#include "Processor/TProcessor.h"
#include "UnitsDef/TUnitNF.h"

namespace qv {

namespace {

// Messages of the arithmetic operators.
constexpr std::string_view kFirstIsDate = "First operand is invalid (date)";
constexpr std::string_view kFirstNotNumeric = "First operand isn't Numeric";
constexpr std::string_view kSecondIsDate = "Second operand is invalid (date)";
constexpr std::string_view kSecondNotNumeric = "Second operand isn't Numeric";
constexpr std::string_view kBothDates = "Both operands are dates";
constexpr std::string_view kIncompatibleTypes = "Incompatible operand types";
constexpr std::string_view kIncompatibleUnits = "Incompatible operand units";
constexpr std::string_view kFuzzyTime = "Time can't be combined with fuzzy operands";
constexpr std::string_view kCantNormalize = "Can't normalize the result unit: ";
constexpr std::string_view kOverflow = "Arithmetic overflow";
constexpr std::string_view kOperandNotNumeric = "Operand isn't numeric";

// The unit to which a time span added to a date is converted.
constexpr std::string_view kDayUnit = "day";

enum class OperandForm : std::uint8_t { Number, Date, Null, Boolean };

struct Operand {
    OperandForm Form = OperandForm::Null;
    /// The number; a date's serial number or a boolean's 1 or 0 is its Value.
    Quantity Number;
};

enum class ReadResult : std::uint8_t { Read, DateRefused, NotNumeric };

ReadResult ReadOperand(const TValue& value, bool dateAllowed, Operand& operand) {
    // No text that reads as a number is a date as well, so numbers may be tried first.
    if (ReadQuantity(value, operand.Number)) {
        operand.Form = OperandForm::Number;
        return ReadResult::Read;
    }
    // A date-time shape that the calendar cannot read (year 10000) is no date.
    if (long double serial = 0.0L; value.IsDateTime() && ReadDateTime(value.Text, serial)) {
        if (!dateAllowed) {
            return ReadResult::DateRefused;
        }
        operand.Form = OperandForm::Date;
        operand.Number.Value = serial;
        return ReadResult::Read;
    }
    if (value.IsNull()) {
        operand.Form = OperandForm::Null;
        return ReadResult::Read;
    }
    if (value.IsBoolean()) {
        bool truth = false;
        TextToBoolean(value.Text, truth);
        operand.Form = OperandForm::Boolean;
        operand.Number.Value = truth ? 1.0L : 0.0L;
        return ReadResult::Read;
    }
    return ReadResult::NotNumeric;
}

// What the messages of a refused operand call it.
struct OperandMessages {
    std::string_view IsDate;
    std::string_view NotNumeric;
};
constexpr OperandMessages kLeftMessages = {kFirstIsDate, kFirstNotNumeric};
constexpr OperandMessages kRightMessages = {kSecondIsDate, kSecondNotNumeric};

// Reads one operand; the message says why it is neither a number nor, where dates are
// allowed, a date.
bool ReadOperand(const TValue& value, bool datesAllowed, const OperandMessages& messages,
                 Operand& operand, std::string& message) {
    switch (ReadOperand(value, datesAllowed, operand)) {
        case ReadResult::DateRefused:
            message = messages.IsDate;
            return false;
        case ReadResult::NotNumeric:
            message = messages.NotNumeric;
            return false;
        case ReadResult::Read:
            break;
    }
    return true;
}

// The operand that meets a date must be a span of days: a number (converted to days when it
// has a time unit), a date or the null value.
bool ReadDateCompanion(const TValue& value, Operand& operand, std::string& message) {
    if (operand.Form == OperandForm::Boolean) {
        message = kIncompatibleTypes;
        return false;
    }
    if (operand.Form != OperandForm::Number || operand.Number.Units.empty()) {
        return true;
    }
    if (!value.UnitsCompatible(kDayUnit)) {
        message = kIncompatibleUnits;
        return false;
    }
    TValue days;
    days.Assign(value);
    if (!days.ConvertUnits(kDayUnit) || !SplitQuantity(days.Text, operand.Number)) {
        message = kIncompatibleUnits;
        return false;
    }
    operand.Number.Units.clear();
    return true;
}

// The date rules: two dates are never added, the other operand of a date is a span of days,
// and nothing fuzzy meets a date.
bool CheckDates(std::uint8_t operation, const TValue& left, const TValue& right, Operand& a,
                Operand& b, std::string& message) {
    const bool leftDate = a.Form == OperandForm::Date;
    const bool rightDate = b.Form == OperandForm::Date;
    if (leftDate && rightDate && operation == opAdd) {
        message = kBothDates;
        return false;
    }
    if (!leftDate && !rightDate) {
        return true;
    }
    if (leftDate && !ReadDateCompanion(right, b, message)) {
        return false;
    }
    if (rightDate && !ReadDateCompanion(left, a, message)) {
        return false;
    }
    if (!a.Number.IsExact() || !b.Number.IsExact()) {
        message = kFuzzyTime;
        return false;
    }
    return true;
}

// The factor and the normal-form text of an operand's unit text; the empty text is
// dimensionless (factor 1, empty text).
void ParseOperandUnits(const std::string& units, long double& factor, std::string& canonical) {
    if (units.empty()) {
        return;
    }
    if (!ParseUnitFactor(units, factor, canonical)) {
        SystemError(kUnitInconsistency);
    }
}

// The unit text of a product or quotient before it is normalised.
std::string CombinedUnitText(std::uint8_t operation, const std::string& left,
                             const std::string& right) {
    std::string combined;
    if (!left.empty() && !right.empty()) {
        if (operation == opDivide && left == right) {
            return combined;
        }
        combined.reserve(left.size() + right.size() + 5);
        combined += '(';
        combined += left;
        combined += operation == opDivide ? ")/(" : ")*(";
        combined += right;
        combined += ')';
    } else if (!left.empty()) {
        combined = "(" + left + ")";
    } else if (!right.empty()) {
        combined = "(" + right + ")";
        if (operation == opDivide) {
            combined += "^-1";
        }
    }
    return combined;
}

// Brings both numbers to base units and finds the unit of the result: a sum or difference
// keeps the left operand's unit text, and leftFactor is how to go back to it; a product or
// quotient gets the normal form of the combined units.
bool CombineUnits(std::uint8_t operation, Quantity& a, Quantity& b, std::string& resultUnits,
                  long double& leftFactor, std::string& message) {
    long double rightFactor = 1.0L;
    std::string leftText;
    std::string rightText;
    ParseOperandUnits(a.Units, leftFactor, leftText);
    ParseOperandUnits(b.Units, rightFactor, rightText);
    a.Scale(leftFactor);
    b.Scale(rightFactor);
    if (operation == opAdd || operation == opSubtract) {
        if (leftText != rightText) {
            SetIncompatibleUnits(message, leftText, rightText);
            return false;
        }
        resultUnits = std::move(a.Units);
        return true;
    }
    const std::string combined = CombinedUnitText(operation, a.Units, b.Units);
    if (!combined.empty()) {
        long double resultFactor = 1.0L;
        if (!ParseUnitFactor(combined, resultFactor, resultUnits)) {
            message = kCantNormalize;
            message += combined;
            return false;
        }
    }
    return true;
}

long double Apply(std::uint8_t operation, long double a, long double b) {
    switch (operation) {
        case opAdd:
            return a + b;
        case opSubtract:
            return a - b;
        case opMultiply:
            return a * b;
        default:
            return a / b;
    }
}

// The nominal result and the interval spanned by the four corners of the operands' intervals.
bool ApplyToIntervals(std::uint8_t operation, const Quantity& a, const Quantity& b,
                      Quantity& result, std::string& message) {
    const long double lower2 = b.Lower();
    const long double upper2 = b.Upper();
    if (operation == opDivide && ((lower2 <= 0.0L && upper2 >= 0.0L) || lower2 == 0.0L ||
                                  upper2 == 0.0L || b.Value == 0.0L)) {
        message = kDivisionByZero;
        return false;
    }
    result.Value = Apply(operation, a.Value, b.Value);
    const long double corners[] = {
        Apply(operation, a.Upper(), upper2), Apply(operation, a.Upper(), lower2),
        Apply(operation, a.Lower(), upper2), Apply(operation, a.Lower(), lower2)};
    const auto [lowest, highest] = std::minmax_element(std::begin(corners), std::end(corners));
    result.DevPlus = *highest - result.Value;
    result.DevMinus = result.Value - *lowest;
    return true;
}

// Serial numbers of the first and the last moment that a date text can show: 1.1.0001 and the
// last millisecond of 31.12.9999.
bool DateInRange(long double serial) {
    constexpr long double kFirstDay = -693593.0L;
    constexpr long double kDayAfterLast = 2958466.0L;
    constexpr long double kHalfMillisecond = 0.5L / 86400000.0L;
    return serial >= kFirstDay - kHalfMillisecond && serial < kDayAfterLast - kHalfMillisecond;
}

}  // namespace

bool Arithmetic(std::uint8_t operation, const TValue& left, const TValue& right, TValue& result,
                std::string& message) {
    const bool datesAllowed = operation == opAdd || operation == opSubtract;
    Operand a;
    Operand b;
    if (!ReadOperand(left, datesAllowed, kLeftMessages, a, message) ||
        !ReadOperand(right, datesAllowed, kRightMessages, b, message) ||
        !CheckDates(operation, left, right, a, b, message)) {
        return false;
    }
    if (a.Form == OperandForm::Null || b.Form == OperandForm::Null) {
        result.Clear();
        return true;
    }

    Quantity answer;
    long double leftFactor = 1.0L;
    if (!CombineUnits(operation, a.Number, b.Number, answer.Units, leftFactor, message) ||
        !ApplyToIntervals(operation, a.Number, b.Number, answer, message)) {
        return false;
    }
    if (datesAllowed) {
        // Sums and differences are shown in the left operand's own unit.
        answer.Unscale(leftFactor);
    }
    if (!IsFiniteReal(answer.Value) || !IsFiniteReal(answer.DevPlus) ||
        !IsFiniteReal(answer.DevMinus)) {
        message = kOverflow;
        return false;
    }

    const bool leftDate = a.Form == OperandForm::Date;
    const bool rightDate = b.Form == OperandForm::Date;
    if (leftDate && rightDate) {
        result.SetQuantity(kDayUnit, answer.Value, 0.0L, 0.0L);
    } else if (leftDate || rightDate) {
        if (!DateInRange(answer.Value)) {
            message = kDateOutOfRange;
            return false;
        }
        result.Clear();
        result.Text = DateTimeToText(answer.Value);
    } else {
        result.SetQuantity(answer.Units, answer.Value, answer.DevPlus, answer.DevMinus);
    }
    return true;
}

bool Negate(const TValue& operand, TValue& result, std::string& message) {
    Quantity number;
    if (!ReadQuantity(operand, number)) {
        message = kOperandNotNumeric;
        return false;
    }
    // The interval is mirrored, so the deviations change places.
    result.SetQuantity(number.Units, -number.Value, number.DevMinus, number.DevPlus);
    return true;
}

}  // namespace qv
