// The text form of a number: reading the value, the deviation and the unit text out of a
// value's text, the number checks of TValue, writing a quantity, and converting it to other
// units.
#include "Gl1/Quantity.h"

#include <cassert>
#include <cstdint>
#include <exception>
#include <utility>

#include "Gl1/TValue.h"
#include "Globals/NumberText.h"
#include "Globals/PlainText.h"
#include "Globals/Win1251.h"
#include "UnitsDef/TUnitNF.h"

namespace qv {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The three parts of a number text: the value, the deviation and the unit text. UnitPart still
// holds everything after "[", the closing bracket included; HasBracket tells whether there was one.
struct QuantityParts {
    std::string_view NumPart;
    std::string_view DevPart;
    std::string_view UnitPart;
    bool HasTolerance = false;
    bool HasBracket = false;
};

QuantityParts SplitParts(std::string_view s) {
    QuantityParts parts;
    const std::size_t tolerance = s.find(kTolerance);
    if (tolerance != std::string_view::npos) {
        parts.HasTolerance = true;
        parts.NumPart = TrimBlanks(s.substr(0, tolerance));
        const std::string_view rest = TrimBlanks(s.substr(tolerance + 1));
        const std::size_t bracket = rest.find('[');
        if (bracket != std::string_view::npos) {
            parts.HasBracket = true;
            parts.DevPart = TrimBlanks(rest.substr(0, bracket));
            parts.UnitPart = rest.substr(bracket + 1);
        } else {
            parts.DevPart = rest;
        }
    } else {
        parts.DevPart = "0";
        const std::size_t bracket = s.find('[');
        if (bracket != std::string_view::npos) {
            parts.HasBracket = true;
            parts.NumPart = TrimBlanks(s.substr(0, bracket));
            parts.UnitPart = s.substr(bracket + 1);
        } else {
            parts.NumPart = s;
        }
    }
    return parts;
}

// Reads a real in which up to maxCommas commas stand for decimal points. Texts without a comma,
// the usual case, are read in place.
bool ReadRealWithCommas(std::string_view text, int maxCommas, long double& value) {
    if (text.find(',') == std::string_view::npos) {
        return ReadReal(text, value);
    }
    std::string copy(text);
    for (int i = 0; i < maxCommas; ++i) {
        const std::size_t comma = copy.find(',');
        if (comma == std::string::npos) {
            break;
        }
        copy[comma] = '.';
    }
    return ReadReal(copy, value);
}

// Reads a deviation: "D" gives D both ways, "(P;M)" gives P upward and M downward, an empty
// part of the pair counting as 0. Commas stand for decimal points (the first two of the text).
bool ReadDeviation(std::string_view devPart, long double& devPlus, long double& devMinus) {
    std::string commaFree;
    if (devPart.find(',') != std::string_view::npos) {
        commaFree.assign(devPart);
        for (int i = 0; i < 2; ++i) {
            const std::size_t comma = commaFree.find(',');
            if (comma == std::string::npos) {
                break;
            }
            commaFree[comma] = '.';
        }
        devPart = commaFree;
    }
    if (devPart.empty() || devPart.front() != '(') {
        if (!ReadReal(devPart, devPlus)) {
            return false;
        }
        devMinus = devPlus;
        return true;
    }
    if (devPart.size() < 2 || devPart.back() != ')') {
        return false;
    }
    const std::string_view inner = devPart.substr(1, devPart.size() - 2);
    const std::size_t semicolon = inner.find(';');
    if (semicolon == std::string_view::npos) {
        return false;
    }
    std::string_view up = TrimBlanks(inner.substr(0, semicolon));
    std::string_view down = TrimBlanks(inner.substr(semicolon + 1));
    if (up.empty()) {
        up = "0";
    }
    if (down.empty()) {
        down = "0";
    }
    return ReadReal(up, devPlus) && ReadReal(down, devMinus);
}

// What a number text holds once it has passed the number check.
struct NumericParts {
    long double Number = 0;
    long double DevPlus = 0;
    long double DevMinus = 0;
    std::string_view UnitPart;  ///< between the brackets, not upper-cased
};

// The number check of a plain value's text (mode as for CheckNumeric), keeping what it reads.
bool ReadNumericParts(std::string_view text, int mode, NumericParts& read) {
    if (text.empty()) {
        return false;
    }
    if (!IsDigit(text.front()) && text.front() != '-') {
        return false;
    }
    const QuantityParts parts = SplitParts(text);
    if (mode != 0 && (parts.HasTolerance || parts.HasBracket)) {
        return false;
    }
    std::string_view unitPart = parts.UnitPart;
    // An opening bracket needs its closing one, also when nothing stands between them. A
    // tolerance sign among the units would move the split point once the text is written
    // back without a deviation, so such a text is no quantity.
    if (parts.HasBracket) {
        if (unitPart.find(']') == std::string_view::npos ||
            unitPart.find(kTolerance) != std::string_view::npos) {
            return false;
        }
        unitPart.remove_suffix(1);
    }
    if (!ReadRealWithCommas(parts.NumPart, 1, read.Number)) {
        return false;
    }
    if (mode == 1) {
        std::int32_t integer = 0;
        if (!ReadInt32(TrimBlanks(parts.NumPart), integer)) {
            return false;
        }
    }
    // Without a tolerance sign the deviation is 0 both ways.
    if (parts.HasTolerance && (!ReadDeviation(parts.DevPart, read.DevPlus, read.DevMinus) ||
                               read.DevPlus < 0 || read.DevMinus < 0)) {
        return false;
    }
    if (!unitPart.empty()) {
        try {
            if (!ParseUnitText(unitPart, true)) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    read.UnitPart = unitPart;
    return true;
}

// A text that can only be a bare number: it begins like one and has no blank, decimal comma,
// deviation or unit.
bool IsBareNumberText(std::string_view text) {
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '-')) {
        return false;
    }
    for (const char c : text) {
        if (c == ' ' || c == ',' || c == kTolerance || c == '[') {
            return false;
        }
    }
    return true;
}

// The unit text of a quantity: upper case, "NONE" and "(NONE)" meaning none.
void SetUnits(std::string_view unitPart, std::string& units) {
    units.assign(unitPart);
    UpperCaseInPlace(units);
    if (units == "NONE" || units == "(NONE)") {
        units.clear();
    }
}

// Takes a numeric text apart and parses its units and the target units into normal forms.
// True when both parse and have the same dimension.
bool ReadCompatibleUnits(std::string_view text, std::string_view targetUnits, Quantity& quantity,
                         TUnitNF& from, TUnitNF& to) {
    if (!SplitQuantity(text, quantity)) {
        return false;
    }
    if (!ParseUnitText(quantity.Units, false, from) || !ParseUnitText(targetUnits, false, to)) {
        return false;
    }
    return from.GetText() == to.GetText();
}

}  // namespace

void Quantity::Multiply(long double factor) {
    Value *= factor;
    DevPlus *= factor;
    DevMinus *= factor;
    if (factor < 0.0L) {
        Mirror();
    }
}

void Quantity::Divide(long double divisor) {
    Value /= divisor;
    DevPlus /= divisor;
    DevMinus /= divisor;
    if (divisor < 0.0L) {
        Mirror();
    }
}

void Quantity::Mirror() {
    // The old lower end becomes the upper one; the deviations were made negative.
    std::swap(DevPlus, DevMinus);
    DevPlus = -DevPlus;
    DevMinus = -DevMinus;
}

bool TValue::CheckNumeric(int mode) const {
    NumericParts read;
    return Kind == vkPlain && ReadNumericParts(Text, mode, read);
}

bool TValue::IsNumeric() const {
    return CheckNumeric(0);
}

bool TValue::IsInteger() const {
    return CheckNumeric(1);
}

bool TValue::IsReal() const {
    return CheckNumeric(2);
}

bool ReadQuantity(const TValue& value, Quantity& quantity) {
    if (value.Kind != vkPlain) {
        return false;
    }
    const std::string& text = value.Text;
    // For a bare number the number check and the split come down to reading the one real.
    if (IsBareNumberText(text) && ReadReal(text, quantity.Value)) {
        quantity.DevPlus = 0.0L;
        quantity.DevMinus = 0.0L;
        quantity.Units.clear();
        return true;
    }
    // The check reads the text as it is and the split reads it trimmed; they see the same parts
    // unless the text ends in blanks, which are rare enough to take the two steps for.
    if (text.empty() || text.back() == ' ') {
        return value.IsNumeric() && SplitQuantity(text, quantity);
    }
    NumericParts read;
    if (!ReadNumericParts(text, 0, read)) {
        return false;
    }
    // What SplitQuantity makes of a text that passed the check.
    quantity.Value = read.Number;
    quantity.DevPlus = read.DevPlus;
    quantity.DevMinus = read.DevMinus;
    SetUnits(read.UnitPart, quantity.Units);
    return true;
}

bool SplitQuantity(std::string_view text, Quantity& quantity) {
    const QuantityParts parts = SplitParts(TrimBlanks(text));
    std::string_view unitPart = parts.UnitPart;
    if (!unitPart.empty()) {
        // Drops the closing bracket.
        unitPart.remove_suffix(1);
    }
    if (!ReadRealWithCommas(parts.NumPart, 1, quantity.Value)) {
        return false;
    }
    if (!parts.HasTolerance) {
        quantity.DevPlus = 0;
        quantity.DevMinus = 0;
    } else if (!ReadDeviation(parts.DevPart, quantity.DevPlus, quantity.DevMinus)) {
        return false;
    }
    quantity.Units.clear();
    if (unitPart.empty()) {
        return true;
    }
    try {
        if (!ParseUnitText(unitPart, true)) {
            return true;
        }
    } catch (const UnitConvertError&) {
        return false;
    }
    SetUnits(unitPart, quantity.Units);
    return true;
}

void TValue::SetQuantity(std::string_view units, long double value, long double devPlus,
                         long double devMinus) {
    assert(IsFiniteReal(value) && IsFiniteReal(devPlus) && IsFiniteReal(devMinus));
    Kind = vkPlain;
    Items.clear();
    Text.clear();
    AppendReal(Text, value);
    if (devPlus > 0 || devMinus > 0) {
        Text += ' ';
        Text += kTolerance;
        const std::size_t devStart = Text.size();
        AppendReal(Text, devPlus);
        // The deviation is written once when both ways read the same at 15 digits, so that
        // sums such as 5 +-0.1 + 1 +-0.2 stay symmetric although the reals differ in the
        // last bits.
        if (devPlus != devMinus) {
            char down[kRealTextCapacity];
            const std::string_view downText(down, FormatReal(devMinus, down));
            if (std::string_view(Text).substr(devStart) != downText) {
                Text.insert(devStart, 1, '(');
                Text += ';';
                Text += downText;
                Text += ')';
            }
        }
    }
    if (!units.empty()) {
        Text += " [";
        Text.append(units);
        Text += ']';
    }
}

bool TValue::ConvertUnits(std::string_view targetUnits) {
    if (!IsNumeric()) {
        return false;
    }
    Quantity quantity;
    TUnitNF from;
    TUnitNF to;
    if (!ReadCompatibleUnits(Text, targetUnits, quantity, from, to)) {
        return false;
    }
    quantity.Unscale(to.Factor);
    quantity.Scale(from.Factor);
    // Factors far apart can carry a value out of range; such a value has no number text.
    if (!IsFiniteReal(quantity.Value) || !IsFiniteReal(quantity.DevPlus) ||
        !IsFiniteReal(quantity.DevMinus)) {
        return false;
    }
    SetQuantity(targetUnits, quantity.Value, quantity.DevPlus, quantity.DevMinus);
    return true;
}

bool TValue::UnitsCompatible(std::string_view targetUnits) const {
    Quantity quantity;
    TUnitNF from;
    TUnitNF to;
    return ReadCompatibleUnits(Text, targetUnits, quantity, from, to);
}

}  // namespace qv
