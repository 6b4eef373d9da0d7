// Reals and integers as text. The exact routines check the grammar themselves and leave the
// conversion to strtold and snprintf, run under the "C" locale so that the decimal separator
// is always "." whatever locale the front end (or its toolkit) has set for the process.
#include "Globals/NumberText.h"

#include <locale.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qv {

namespace {

// Switches the calling thread to the "C" locale for the lifetime of the guard. uselocale only
// sets a thread-local pointer, so the switch is cheap and other threads are not affected.
class CLocaleScope {
public:
    CLocaleScope() {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        if (cLocale != locale_t{}) {
            m_previous = uselocale(cLocale);
        }
    }
    ~CLocaleScope() {
        if (m_previous != locale_t{}) {
            uselocale(m_previous);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous{};
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Finds the number inside `text`: blanks, then sign, digits, ".", fraction, exponent, then
/// blanks and nothing else. Returns false when the text does not follow that grammar;
/// otherwise `number` is the text without the surrounding blanks.
bool MatchReal(std::string_view text, std::string_view& number) {
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size && text[pos] == ' ') {
        ++pos;
    }
    const std::size_t start = pos;
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    std::size_t mantissaDigits = 0;
    while (pos < size && IsDigit(text[pos])) {
        ++pos;
        ++mantissaDigits;
    }
    if (pos < size && text[pos] == '.') {
        ++pos;
        while (pos < size && IsDigit(text[pos])) {
            ++pos;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        std::size_t exponentDigits = 0;
        while (pos < size && IsDigit(text[pos])) {
            ++pos;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    const std::size_t end = pos;
    while (pos < size && text[pos] == ' ') {
        ++pos;
    }
    if (pos != size) {
        return false;
    }
    number = text.substr(start, end - start);
    return true;
}

// "%.14Le" gives 15 significant digits, which is all the general format ever shows.
constexpr int kSignificantDigits = 15;

}  // namespace

bool ReadRealExact(std::string_view text, long double& value) {
    std::string_view number;
    if (!MatchReal(text, number)) {
        return false;
    }
    // strtold needs a terminated string; the grammar check above guarantees it reads all of it.
    const std::string buffer(number);
    long double result = 0.0L;
    {
        CLocaleScope cLocale;
        result = std::strtold(buffer.c_str(), nullptr);
    }
    // An underflow reads as zero or a subnormal value; only an overflow fails.
    if (!IsFiniteReal(result)) {
        return false;
    }
    value = result;
    return true;
}

bool ReadReal(std::string_view text, long double& value) {
    return ReadRealExact(text, value);
}

bool ReadInt32(std::string_view text, std::int32_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size()) {
        return false;
    }
    // Accumulate as a negative number: its range reaches -2147483648.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) {
            return false;
        }
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > limit) {
            return false;
        }
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::string WriteRealExact(long double value) {
    // A non-finite value must not reach here; if one does, it gets a text that no reader takes
    // for a number rather than a crash.
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    // Both zeros are written "0".
    if (value == 0.0L) {
        return "0";
    }
    // Rounding to 15 digits is left to snprintf, which also moves the exponent when the
    // rounding carries (9.999999999999999E14 comes out as "1.00000000000000e+15").
    char buffer[64];
    {
        CLocaleScope cLocale;
        std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificantDigits - 1, value);
    }
    // buffer: ["-"] d "." 14 digits "e" sign exponent digits
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    char digits[kSignificantDigits];
    int digitCount = 0;
    while (*p != 'e' && *p != '\0') {
        if (IsDigit(*p) && digitCount < kSignificantDigits) {
            digits[digitCount++] = *p;
        }
        ++p;
    }
    int exponent = 0;
    if (*p == 'e') {
        exponent = std::atoi(p + 1);
    }
    while (digitCount > 1 && digits[digitCount - 1] == '0') {
        --digitCount;
    }

    std::string out;
    out.reserve(32);
    if (negative) {
        out.push_back('-');
    }
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, static_cast<std::size_t>(digitCount));
        } else {
            const int integerDigits = exponent + 1;
            for (int i = 0; i < integerDigits; ++i) {
                out.push_back(i < digitCount ? digits[i] : '0');
            }
            if (digitCount > integerDigits) {
                out.push_back('.');
                out.append(digits + integerDigits,
                           static_cast<std::size_t>(digitCount - integerDigits));
            }
        }
    } else {
        out.push_back(digits[0]);
        if (digitCount > 1) {
            out.push_back('.');
            out.append(digits + 1, static_cast<std::size_t>(digitCount - 1));
        }
        out.push_back('E');
        out += std::to_string(exponent);
    }
    return out;
}

std::string WriteReal(long double value) {
    return WriteRealExact(value);
}

void AppendReal(std::string& out, long double value) {
    out += WriteReal(value);
}

}  // namespace qv
