// The value record: pool, the writers of a value's text, the predicates that classify a text,
// and the readers that take dates and booleans out of it. Numbers are read and written in
// QuantityText.cpp, packing is ValuePacking.cpp.
#include "Gl1/TValue.h"

#include <cstdint>

#include "Globals/Messages.h"
#include "Globals/PlainText.h"
#include "Globals/Regional.h"
#include "Globals/Win1251.h"
#include "LexAnGl/TCustomCode.h"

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

bool TValue::IsDateTime() const {
    const std::string_view s = TrimBlanks(Text);
    if (s.empty() || !IsDigit(s.front())) {
        return false;
    }
    std::string_view datePart = s;
    std::string_view timePart;
    const std::size_t blank = s.find(' ');
    if (blank != std::string_view::npos) {
        datePart = TrimBlanks(s.substr(0, blank));
        timePart = TrimBlanks(s.substr(blank + 1));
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

void TextToDateTime(std::string_view text, long double& dateTime) {
    static_cast<void>(ReadDateTime(text, dateTime));
}

bool ReadDateTime(std::string_view text, long double& dateTime) {
    dateTime = 0;
    const RegionalFormats& formats = Formats();
    const std::string_view trimmed = TrimBlanks(text);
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
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed == "1" || IsOneOf(trimmed, kTrueWords)) {
        b = true;
    } else if (trimmed == "0" || IsOneOf(trimmed, kFalseWords)) {
        b = false;
    }
}

}  // namespace qv
