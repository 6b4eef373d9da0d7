// The type tests and the functions on strings and on the lines of multi-line texts.
// Lines are separated by CR LF; a final line break adds no empty line.
#include <vector>

#include "Globals/Win1251.h"
#include "Processor/FunctionSupport.h"
#include "UnitsDef/UnitCatalogue.h"

namespace qv {

namespace {

// The index check admits zero, so 0 is accepted despite the wording.
constexpr std::string_view kSecondPositiveInteger = "Second operand should be a positive integer";

// Example: "a\r\nb" and "a\r\nb\r\n" both give {"a", "b"}, since the loop ends once the text is
// consumed after the last break. "" gives no lines at all, and "\r\n" gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find(kCrLf);
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + kCrLf.size());
    }
    return lines;
}

void SetCount(TValue& result, std::size_t count) {
    // A count is a unitless quantity with zero deviations.
    result.SetQuantity("", static_cast<long double>(count), 0.0L, 0.0L);
}

bool IsBlank(char c) {
    // The cast keeps bytes from 128 up (Cyrillic letters in Win1251) from turning negative and
    // counting as blank. Every control byte, CR and LF included, is blank.
    return static_cast<unsigned char>(c) <= 32;
}

bool DeleteLine(const TValue& text, const TValue& index, TValue& result, std::string& message) {
    long double n = 0.0L;
    bool hasDeviation = false;
    bool hasUnit = false;
    // The index must be a bare number; anything else is reported as not plain.
    if (!ReadBareNumber(index, n, hasDeviation, hasUnit)) {
        message = kSecondPlain;
        return false;
    }
    if (hasDeviation || hasUnit || !IsWhole(n) || n < 0.0L) {
        message = kSecondPositiveInteger;
        return false;
    }
    const std::vector<std::string_view> lines = SplitLines(text.Text);
    result.Clear();
    // An index at or past the line count returns the text unchanged, final break or not; for three
    // lines, index 3 keeps all three.
    if (n >= static_cast<long double>(lines.size())) {
        result.Text = text.Text;
        return true;
    }
    const auto removed = static_cast<std::size_t>(n);
    // Every kept line gets CR LF appended, so the result always ends with a break. Deleting index
    // 2 of "a\r\nb\r\nc" gives "a\r\nb\r\n", and deleting the only line of "a" gives "".
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != removed) {
            result.Text.append(lines[i]);
            result.Text.append(kCrLf);
        }
    }
    return true;
}

}  // namespace

void TypeTestFunction(std::uint8_t code, const TValue& argument, TValue& result) {
    bool answer = false;
    switch (code) {
        case fnIsNull:
            answer = argument.IsNull();
            break;
        case fnIsNumeric:
            answer = argument.IsNumeric();
            break;
        case fnIsInteger:
            answer = argument.IsInteger();
            break;
        case fnIsReal:
            answer = argument.IsReal();
            break;
        case fnIsDateTime:
            answer = argument.IsDateTime();
            break;
        case fnIsBoolean:
            answer = argument.IsBoolean();
            break;
        case fnIsError:
            answer = argument.IsError();
            break;
        case fnIsText:
            answer = argument.IsText();
            break;
        case fnIsString:
            answer = argument.IsString();
            break;
        case fnIsFormula:
            answer = argument.IsFormula();
            break;
        case fnIsIdentifier:
            answer = argument.IsIdentifier();
            break;
        case fnIsUnit:
            // A non-plain argument yields null rather than False; a plain one needs a non-empty
            // identifier that the catalogue knows.
            if (!argument.IsPlain()) {
                result.Clear();
                return;
            }
            answer = !argument.Text.empty() && argument.IsIdentifier() &&
                     Catalogue().FindUnit(argument.Text) != nullptr;
            break;
        // An unrecognized code leaves answer false, so the result is False.
        default:
            break;
    }
    result.SetBoolean(answer);
}

bool StringFunction(std::uint8_t code, const TValue& argument, TValue& result,
                    std::string& message) {
    // Every case works on the raw text whatever the value's kind; the result is cleared first.
    const std::string_view text = argument.Text;
    result.Clear();
    switch (code) {
        case fnLen:
            SetCount(result, text.size());
            return true;
        case fnUpper:
            result.Text = UpperCase(text);
            return true;
        case fnLower:
            result.Text = LowerCase(text);
            return true;
        case fnTrim:
            result.Text = TrimText(text);
            return true;
        case fnLTrim: {
            std::size_t start = 0;
            while (start < text.size() && IsBlank(text[start])) {
                ++start;
            }
            result.Text = text.substr(start);
            return true;
        }
        case fnRTrim: {
            std::size_t end = text.size();
            while (end > 0 && IsBlank(text[end - 1])) {
                --end;
            }
            result.Text = text.substr(0, end);
            return true;
        }
        case fnLineCount:
            // Only text values are split into lines; any other non-null value counts as one line,
            // and null counts as zero.
            if (argument.IsText()) {
                SetCount(result, SplitLines(text).size());
            } else {
                SetCount(result, argument.IsNull() ? 0 : 1);
            }
            return true;
        default:
            message = kUnknownFunction;
            return false;
    }
}

bool TextLineFunction(std::uint8_t code, const TValue& first, const TValue& second, TValue& result,
                      std::string& message) {
    result.Clear();
    // First is checked before second; AT with a non-plain first succeeds with a null result, while
    // the others fail.
    if (!first.IsPlain()) {
        if (code == fnAt) {
            return true;
        }
        message = kFirstPlain;
        return false;
    }
    if (!second.IsPlain()) {
        message = kSecondPlain;
        return false;
    }
    switch (code) {
        case fnAt: {
            // An empty needle is reported as not found. The 0-based position becomes 1-based, with
            // 0 for none: "cd" in "abcdef" sits at 2 and gives 3.
            const std::size_t found =
                first.Text.empty() ? std::string::npos : second.Text.find(first.Text);
            SetCount(result, found == std::string::npos ? 0 : found + 1);
            return true;
        }
        case fnAddLines:
            result.Text.reserve(first.Text.size() + second.Text.size() + kCrLf.size());
            result.Text.append(first.Text).append(kCrLf).append(second.Text);
            return true;
        case fnInsertLines:
            // INSERTLINES puts the second text first, the mirror of ADDLINES.
            result.Text.reserve(first.Text.size() + second.Text.size() + kCrLf.size());
            result.Text.append(second.Text).append(kCrLf).append(first.Text);
            return true;
        case fnDeleteLines:
            return DeleteLine(first, second, result, message);
        default:
            message = kUnknownFunction;
            return false;
    }
}

}  // namespace qv
