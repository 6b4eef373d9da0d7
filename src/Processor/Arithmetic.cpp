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
    long double Value = 0.0L;
    long double DevPlus = 0.0L;
    long double DevMinus = 0.0L;
    std::string Units;
};

enum class ReadResult : std::uint8_t { Read, DateRefused, NotNumeric };

ReadResult ReadOperand(const TValue& value, bool dateAllowed, Operand& operand) {
    // No text that reads as a number is a date as well, so numbers may be tried first.
    if (ReadNumeric(value, operand.Value, operand.DevPlus, operand.DevMinus, operand.Units)) {
        operand.Form = OperandForm::Number;
        return ReadResult::Read;
    }
    // A date-time shape that the calendar cannot read (year 10000) is no date.
    if (long double serial = 0.0L; value.IsDateTime() && ReadDateTime(value.Text, serial)) {
        if (!dateAllowed) {
            return ReadResult::DateRefused;
        }
        operand.Form = OperandForm::Date;
        operand.Value = serial;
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
        operand.Value = truth ? 1.0L : 0.0L;
        return ReadResult::Read;
    }
    return ReadResult::NotNumeric;
}

// The operand that meets a date must be a span of days: a number (converted to days when it
// has a time unit), a date or the null value.
bool ReadDateCompanion(const TValue& value, Operand& operand, std::string& message) {
    if (operand.Form == OperandForm::Boolean) {
        message = kIncompatibleTypes;
        return false;
    }
    if (operand.Form != OperandForm::Number || operand.Units.empty()) {
        return true;
    }
    if (!value.UnitsCompatible(kDayUnit)) {
        message = kIncompatibleUnits;
        return false;
    }
    TValue days;
    days.Assign(value);
    if (!days.ConvertUnits(kDayUnit) || !SplitQuantity(days.Text, operand.Value, operand.DevPlus,
                                                       operand.DevMinus, operand.Units)) {
        message = kIncompatibleUnits;
        return false;
    }
    operand.Units.clear();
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

void ToBaseUnits(Operand& operand, long double factor) {
    if (factor == 1.0L) {
        return;
    }
    operand.Value *= factor;
    operand.DevPlus *= factor;
    operand.DevMinus *= factor;
    if (factor < 0.0L) {
        std::swap(operand.DevPlus, operand.DevMinus);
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

// Serial numbers of the first and the last moment that a date text can show: 1.1.0001 and the
// last millisecond of 31.12.9999.
bool DateInRange(long double serial) {
    constexpr long double kFirstDay = -693593.0L;
    constexpr long double kDayAfterLast = 2958466.0L;
    constexpr long double kHalfMillisecond = 0.5L / 86400000.0L;
    return serial >= kFirstDay - kHalfMillisecond && serial < kDayAfterLast - kHalfMillisecond;
}

// A text that can only be a bare number: it begins like one and has no blank, decimal comma,
// deviation or unit.
bool IsBareNumberText(std::string_view text) {
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '-')) {
        return false;
    }
    for (const char c : text) {
        if (c == ' ' || c == ',' || c == kTolerance || c == '[') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadNumeric(const TValue& value, long double& x, long double& devPlus, long double& devMinus,
                 std::string& units) {
    // For a bare number the number check and the split come down to reading the one real.
    if (value.Kind == vkPlain && IsBareNumberText(value.Text) && ReadReal(value.Text, x)) {
        devPlus = 0.0L;
        devMinus = 0.0L;
        units.clear();
        return true;
    }
    return ReadNumericValue(value, x, devPlus, devMinus, units);
}

bool Arithmetic(std::uint8_t operation, const TValue& left, const TValue& right, TValue& result,
                std::string& message) {
    const bool datesAllowed = operation == opAdd || operation == opSubtract;
    Operand a;
    Operand b;
    switch (ReadOperand(left, datesAllowed, a)) {
        case ReadResult::DateRefused:
            message = kFirstIsDate;
            return false;
        case ReadResult::NotNumeric:
            message = kFirstNotNumeric;
            return false;
        case ReadResult::Read:
            break;
    }
    switch (ReadOperand(right, datesAllowed, b)) {
        case ReadResult::DateRefused:
            message = kSecondIsDate;
            return false;
        case ReadResult::NotNumeric:
            message = kSecondNotNumeric;
            return false;
        case ReadResult::Read:
            break;
    }

    const bool leftDate = a.Form == OperandForm::Date;
    const bool rightDate = b.Form == OperandForm::Date;
    if (leftDate && rightDate && operation == opAdd) {
        message = kBothDates;
        return false;
    }
    if (leftDate || rightDate) {
        if (leftDate && !ReadDateCompanion(right, b, message)) {
            return false;
        }
        if (rightDate && !ReadDateCompanion(left, a, message)) {
            return false;
        }
        if (a.DevPlus != 0.0L || a.DevMinus != 0.0L || b.DevPlus != 0.0L || b.DevMinus != 0.0L) {
            message = kFuzzyTime;
            return false;
        }
    }
    if (a.Form == OperandForm::Null || b.Form == OperandForm::Null) {
        result.Clear();
        return true;
    }

    long double leftFactor = 1.0L;
    long double rightFactor = 1.0L;
    std::string leftText;
    std::string rightText;
    ParseOperandUnits(a.Units, leftFactor, leftText);
    ParseOperandUnits(b.Units, rightFactor, rightText);
    ToBaseUnits(a, leftFactor);
    ToBaseUnits(b, rightFactor);

    std::string resultUnits;
    if (datesAllowed) {
        if (leftText != rightText) {
            message.reserve(kIncompatibleUnitsOf.size() + leftText.size() + rightText.size() + 5);
            message = kIncompatibleUnitsOf;
            message += leftText;
            message += " and ";
            message += rightText;
            return false;
        }
        resultUnits = std::move(a.Units);
    } else {
        const std::string combined = CombinedUnitText(operation, a.Units, b.Units);
        if (!combined.empty()) {
            long double resultFactor = 1.0L;
            if (!ParseUnitFactor(combined, resultFactor, resultUnits)) {
                message = kCantNormalize;
                message += combined;
                return false;
            }
        }
    }

    const long double lower1 = a.Value - a.DevMinus;
    const long double upper1 = a.Value + a.DevPlus;
    const long double lower2 = b.Value - b.DevMinus;
    const long double upper2 = b.Value + b.DevPlus;
    if (operation == opDivide && ((lower2 <= 0.0L && upper2 >= 0.0L) || lower2 == 0.0L ||
                                  upper2 == 0.0L || b.Value == 0.0L)) {
        message = kDivisionByZero;
        return false;
    }
    long double value = Apply(operation, a.Value, b.Value);
    const long double corners[] = {
        Apply(operation, upper1, upper2), Apply(operation, upper1, lower2),
        Apply(operation, lower1, upper2), Apply(operation, lower1, lower2)};
    const auto [lowest, highest] = std::minmax_element(std::begin(corners), std::end(corners));
    long double devPlus = *highest - value;
    long double devMinus = value - *lowest;

    if (datesAllowed) {
        // Sums and differences are shown in the left operand's own unit.
        const long double factor = leftFactor;
        if (factor != 1.0L) {
            value /= factor;
            devPlus /= factor;
            devMinus /= factor;
            if (factor < 0.0L) {
                std::swap(devPlus, devMinus);
            }
        }
    }
    if (!IsFiniteReal(value) || !IsFiniteReal(devPlus) || !IsFiniteReal(devMinus)) {
        message = kOverflow;
        return false;
    }

    if (leftDate && rightDate) {
        result.SetQuantity(kDayUnit, value, 0.0L, 0.0L);
    } else if (leftDate || rightDate) {
        if (!DateInRange(value)) {
            message = kDateOutOfRange;
            return false;
        }
        result.Clear();
        result.Text = DateTimeToText(value);
    } else {
        result.SetQuantity(resultUnits, value, devPlus, devMinus);
    }
    return true;
}

bool Negate(const TValue& operand, TValue& result, std::string& message) {
    long double value = 0.0L;
    long double devPlus = 0.0L;
    long double devMinus = 0.0L;
    std::string units;
    if (!ReadNumeric(operand, value, devPlus, devMinus, units)) {
        message = kOperandNotNumeric;
        return false;
    }
    // The interval is mirrored, so the deviations change places.
    result.SetQuantity(units, -value, devMinus, devPlus);
    return true;
}

}  // namespace qv
