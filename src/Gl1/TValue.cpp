// The value record: pool, the writers of a value's text, the predicates that classify a text,
// and the readers that take numbers, dates and booleans out of it. Packing is ValuePacking.cpp.
#include "Gl1/TValue.h"

#include <cassert>
#include <cstdint>
#include <exception>
#include <utility>

#include "Globals/Messages.h"
#include "Globals/NumberText.h"
#include "Globals/Regional.h"
#include "Globals/Win1251.h"
#include "LexAnGl/TCustomCode.h"
#include "UnitsDef/TUnitNF.h"

namespace qv {

namespace {

// The pool of released values: a last-in-first-out chain through Next.
TValue* g_poolHead = nullptr;
std::size_t g_poolCount = 0;

TValue* g_sharedNull = nullptr;

constexpr std::size_t kKeptTextCapacity = 256;

// Receives the creator label of every new value; kept as the one place to hook allocation
// tracing into.
void NoteCreator(const char* /*creatorLabel*/) {}

struct BooleanWords {
    const char* True;
    const char* False;
};

// Display styles of SetBoolean, indexed by BooleanStyle().
constexpr BooleanWords kBooleanStyles[] = {
    {"True", "False"}, {"\xC8\xD1\xD2\xC8\xCD\xC0", "\xCB\xCE\xC6\xDC"},  // ISTINA / LOZH'
    {"Yes", "No"},     {"\xC4\xC0", "\xCD\xC5\xD2"},                      // DA / NET
    {"+", "-"},
};

// Words that IsBoolean accepts; TextToBoolean accepts "1" and "0" besides.
constexpr std::string_view kTrueWords[] = {
    "YES", "\xC4\xC0", "\xC4", "Y", "+", "\xC8\xD1\xD2\xC8\xCD\xC0", "T", "TRUE"};
constexpr std::string_view kFalseWords[] = {"NO", "\xCD\xC5\xD2",     "\xCD", "N",
                                            "-",  "\xCB\xCE\xC6\xDC", "F",    "FALSE"};

bool IsBlank(char c) {
    return c == ' ';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when the upper case of text equals word (word is upper case already).
bool EqualsUpper(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UpperChar(text[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

template <std::size_t N>
bool IsOneOf(std::string_view text, const std::string_view (&words)[N]) {
    for (std::string_view word : words) {
        if (EqualsUpper(text, word)) {
            return true;
        }
    }
    return false;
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
        parts.NumPart = Trim(s.substr(0, tolerance));
        const std::string_view rest = Trim(s.substr(tolerance + 1));
        const std::size_t bracket = rest.find('[');
        if (bracket != std::string_view::npos) {
            parts.HasBracket = true;
            parts.DevPart = Trim(rest.substr(0, bracket));
            parts.UnitPart = rest.substr(bracket + 1);
        } else {
            parts.DevPart = rest;
        }
    } else {
        parts.DevPart = "0";
        const std::size_t bracket = s.find('[');
        if (bracket != std::string_view::npos) {
            parts.HasBracket = true;
            parts.NumPart = Trim(s.substr(0, bracket));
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
    std::string_view up = Trim(inner.substr(0, semicolon));
    std::string_view down = Trim(inner.substr(semicolon + 1));
    if (up.empty()) {
        up = "0";
    }
    if (down.empty()) {
        down = "0";
    }
    return ReadReal(up, devPlus) && ReadReal(down, devMinus);
}

// Digits at the start of s, as a number capped well above every limit that is checked, so a
// long run cannot overflow. count receives the number of digits.
long ReadDigitRun(std::string_view s, std::size_t& count) {
    long value = 0;
    count = 0;
    while (count < s.size() && IsDigit(s[count])) {
        if (value < 1000000) {
            value = value * 10 + (s[count] - '0');
        }
        ++count;
    }
    return value;
}

struct Quantity {
    long double Value = 0;
    long double DevPlus = 0;
    long double DevMinus = 0;
    std::string Units;
};

// Takes a numeric text apart and parses its units and the target units into normal forms.
// True when both parse and have the same dimension.
bool ReadCompatibleUnits(std::string_view text, std::string_view targetUnits, Quantity& quantity,
                         TUnitNF& from, TUnitNF& to) {
    if (!SplitQuantity(text, quantity.Value, quantity.DevPlus, quantity.DevMinus, quantity.Units)) {
        return false;
    }
    if (!ParseUnitText(quantity.Units, false, from) || !ParseUnitText(targetUnits, false, to)) {
        return false;
    }
    return from.GetText() == to.GetText();
}

}  // namespace

void ValueReleaser::operator()(TValue* value) const {
    if (value != nullptr) {
        value->Release();
    }
}

TValue* TValue::Create(const char* creatorLabel) {
    NoteCreator(creatorLabel);
    if (g_poolHead == nullptr) {
        return new TValue;
    }
    TValue* value = g_poolHead;
    g_poolHead = value->Next;
    --g_poolCount;
    value->Next = nullptr;
    return value;
}

void TValue::Release() {
    if (this == g_sharedNull) {
        return;
    }
    Clear();
    // A pooled value keeps a short text's buffer for reuse, but not the memory of a long text
    // or of a list.
    if (Text.capacity() > kKeptTextCapacity) {
        std::string().swap(Text);
    }
    if (Items.capacity() != 0) {
        std::vector<ValuePtr>().swap(Items);
    }
    if (g_poolCount >= kPoolLimit) {
        delete this;
        return;
    }
    Next = g_poolHead;
    g_poolHead = this;
    ++g_poolCount;
}

void TValue::Clear() {
    Kind = vkPlain;
    Text.clear();
    // A null value has no sub-values; a list's items go back to the pool with it.
    Items.clear();
}

void TValue::Assign(const TValue& source) {
    if (&source == this) {
        return;
    }
    Clear();
    Kind = source.Kind;
    Text = source.Text;
}

void TValue::TakeFrom(TValue& source) {
    if (&source == this) {
        return;
    }
    Clear();
    Kind = source.Kind;
    Text.swap(source.Text);
}

void TValue::SetCallMarker(std::string_view name) {
    Clear();
    Kind = vkCallMarker;
    Text.assign(name);
}

void TValue::SetError(std::string_view message) {
    Clear();
    Text.reserve(kErrorMarker.size() + 1 + message.size());
    Text.assign(kErrorMarker);
    Text += ' ';
    Text.append(message);
}

void TValue::SetBoolean(bool b) {
    Clear();
    std::uint8_t style = BooleanStyle();
    if (style >= std::size(kBooleanStyles)) {
        style = 0;
    }
    Text = b ? kBooleanStyles[style].True : kBooleanStyles[style].False;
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

bool TValue::IsError() const {
    return Kind == vkPlain && std::string_view(Text).substr(0, kErrorMarker.size()) == kErrorMarker;
}

bool TValue::IsText() const {
    return Kind == vkPlain && !IsError() && Text.find(kCrLf) != std::string::npos;
}

bool TValue::IsString() const {
    return Kind == vkPlain && !IsText() && !IsError();
}

bool TValue::IsIdentifier() const {
    return Kind == vkPlain && IsIdentifierText(Text);
}

namespace {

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
        if (!ReadInt32(Trim(parts.NumPart), integer)) {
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

}  // namespace

bool TValue::CheckNumeric(int mode) const {
    NumericParts read;
    return Kind == vkPlain && ReadNumericParts(Text, mode, read);
}

bool TValue::IsNumeric() const {
    return CheckNumeric(0);
}

bool ReadNumericValue(const TValue& value, long double& x, long double& devPlus,
                      long double& devMinus, std::string& units) {
    const std::string& text = value.Text;
    // The check reads the text as it is and the split reads it trimmed; they see the same parts
    // unless the text ends in blanks, which are rare enough to take the two steps for.
    if (text.empty() || IsBlank(text.back())) {
        return value.IsNumeric() && SplitQuantity(text, x, devPlus, devMinus, units);
    }
    NumericParts read;
    if (value.Kind != vkPlain || !ReadNumericParts(text, 0, read)) {
        return false;
    }
    // What SplitQuantity makes of a text that passed the check.
    x = read.Number;
    devPlus = read.DevPlus;
    devMinus = read.DevMinus;
    units.assign(read.UnitPart);
    UpperCaseInPlace(units);
    if (units == "NONE" || units == "(NONE)") {
        units.clear();
    }
    return true;
}

bool TValue::IsInteger() const {
    return CheckNumeric(1);
}
bool TValue::IsReal() const {
    return CheckNumeric(2);
}

bool TValue::IsDateTime() const {
    const std::string_view s = Trim(Text);
    if (s.empty() || !IsDigit(s.front())) {
        return false;
    }
    std::string_view datePart = s;
    std::string_view timePart;
    const std::size_t blank = s.find(' ');
    if (blank != std::string_view::npos) {
        datePart = Trim(s.substr(0, blank));
        timePart = Trim(s.substr(blank + 1));
    }

    std::size_t digits = 0;
    const long first = ReadDigitRun(datePart, digits);
    if (digits == 0 || digits >= datePart.size()) {
        return false;
    }
    const char separator = datePart[digits];
    if (separator != '/' && separator != '.') {
        return false;
    }
    datePart.remove_prefix(digits + 1);
    const long second = ReadDigitRun(datePart, digits);
    if (digits == 0 || digits >= datePart.size() || datePart[digits] != separator) {
        return false;
    }
    const bool dayFirst = separator == '.';
    const long day = dayFirst ? first : second;
    const long month = dayFirst ? second : first;
    if (day < 1 || day > 31 || month < 1 || month > 12) {
        return false;
    }
    datePart.remove_prefix(digits + 1);
    long year = ReadDigitRun(datePart, digits);
    if (digits == 0 || digits != datePart.size()) {
        return false;
    }
    if (digits <= 2) {
        year += 2000;
    }
    if (year > 10000) {
        return false;
    }
    if (day > DaysInMonth(static_cast<int>(month), static_cast<int>(year))) {
        return false;
    }
    if (timePart.empty()) {
        return true;
    }

    const std::string_view timeSeparator = Formats().TimeSeparator;
    const auto startsWithSeparator = [&timeSeparator](std::string_view t) {
        return !timeSeparator.empty() && t.substr(0, timeSeparator.size()) == timeSeparator;
    };
    const long hours = ReadDigitRun(timePart, digits);
    if (digits == 0 || !startsWithSeparator(timePart.substr(digits)) || hours > 23) {
        return false;
    }
    timePart.remove_prefix(digits + timeSeparator.size());
    const long minutes = ReadDigitRun(timePart, digits);
    if (digits == 0 || minutes > 59) {
        return false;
    }
    timePart.remove_prefix(digits);
    if (timePart.empty()) {
        return true;
    }
    if (!startsWithSeparator(timePart) || timePart.size() == timeSeparator.size()) {
        return false;
    }
    timePart.remove_prefix(timeSeparator.size());
    const long seconds = ReadDigitRun(timePart, digits);
    // What follows the seconds is not examined.
    return digits > 0 && seconds <= 59;
}

bool TValue::IsBoolean() const {
    return IsOneOf(Text, kTrueWords) || IsOneOf(Text, kFalseWords);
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
    long double value = quantity.Value / to.Factor * from.Factor;
    long double devPlus = quantity.DevPlus / to.Factor * from.Factor;
    long double devMinus = quantity.DevMinus / to.Factor * from.Factor;
    if (to.Factor < 0) {
        std::swap(devPlus, devMinus);
    }
    // Factors far apart can carry a value out of range; such a value has no number text.
    if (!IsFiniteReal(value) || !IsFiniteReal(devPlus) || !IsFiniteReal(devMinus)) {
        return false;
    }
    SetQuantity(targetUnits, value, devPlus, devMinus);
    return true;
}

bool TValue::UnitsCompatible(std::string_view targetUnits) const {
    Quantity quantity;
    TUnitNF from;
    TUnitNF to;
    return ReadCompatibleUnits(Text, targetUnits, quantity, from, to);
}

ValuePtr NewValue(const char* creatorLabel) {
    return ValuePtr(TValue::Create(creatorLabel));
}

TValue* SharedNull() {
    if (g_sharedNull == nullptr) {
        NoteCreator("Globals - Null");
        g_sharedNull = new TValue;
    }
    return g_sharedNull;
}

std::size_t PoolCount() {
    return g_poolCount;
}

void ClearPool() {
    while (g_poolHead != nullptr) {
        TValue* value = g_poolHead;
        g_poolHead = value->Next;
        delete value;
    }
    g_poolCount = 0;
}

std::uint8_t& BooleanStyle() {
    static std::uint8_t style = 0;
    return style;
}

bool SplitQuantity(std::string_view text, long double& value, long double& devPlus,
                   long double& devMinus, std::string& units) {
    const QuantityParts parts = SplitParts(Trim(text));
    std::string_view unitPart = parts.UnitPart;
    if (!unitPart.empty()) {
        // Drops the closing bracket.
        unitPart.remove_suffix(1);
    }
    if (!ReadRealWithCommas(parts.NumPart, 1, value)) {
        return false;
    }
    if (!parts.HasTolerance) {
        devPlus = 0;
        devMinus = 0;
    } else if (!ReadDeviation(parts.DevPart, devPlus, devMinus)) {
        return false;
    }
    units.clear();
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
    units.assign(unitPart);
    UpperCaseInPlace(units);
    if (units == "NONE" || units == "(NONE)") {
        units.clear();
    }
    return true;
}

void TextToDateTime(std::string_view text, long double& dateTime) {
    static_cast<void>(ReadDateTime(text, dateTime));
}

bool ReadDateTime(std::string_view text, long double& dateTime) {
    dateTime = 0;
    const RegionalFormats& formats = Formats();
    const std::string_view trimmed = Trim(text);
    long double serial = 0;
    if (StrToDateTime(trimmed, formats.ShortDateFormat, formats.DateSeparator, serial)) {
        dateTime = serial;
        return true;
    }
    // A date written in the other order is read as well, rather than given up on.
    const bool dayFirst = formats.DateOrder == 1;
    if (StrToDateTime(trimmed, dayFirst ? "MM/dd/yyyy" : "dd.MM.yyyy", dayFirst ? '/' : '.',
                      serial)) {
        dateTime = serial;
        return true;
    }
    return false;
}

void TextToBoolean(std::string_view text, bool& b) {
    const std::string_view trimmed = Trim(text);
    if (trimmed == "1" || IsOneOf(trimmed, kTrueWords)) {
        b = true;
    } else if (trimmed == "0" || IsOneOf(trimmed, kFalseWords)) {
        b = false;
    }
}

}  // namespace qv
