// Reals and integers as text. The exact routines check the grammar themselves and leave the
// conversion to strtold and snprintf, run under the "C" locale so that the decimal separator
// is always "." whatever locale the front end (or its toolkit) has set for the process.
// ReadReal and WriteReal take a fast path in binary arithmetic whenever it is provably exact
// and fall back to the exact routines otherwise, so both give the same bits and bytes.
#include "Globals/NumberText.h"

#include <locale.h>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The fast paths rely on the x87 extended format: a 64-bit mantissa, so that every 19-digit
// integer and every power of ten up to 1E27 (10^k = 2^k * 5^k, 5^27 < 2^64) is exact, and one
// arithmetic operation on exact operands is correctly rounded. Elsewhere only the exact
// routines run.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))
constexpr bool kFastReals = true;
#else
constexpr bool kFastReals = false;
#endif

constexpr int kExactPowerMax = 27;
constexpr long double kExactPowers[kExactPowerMax + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// 10^19 is the largest power of ten below 2^64: 19 digits always fit the mantissa.
constexpr int kMantissaDigitsMax = 19;
constexpr std::uint64_t kIntegerPowers[kMantissaDigitsMax + 1] = {1ULL,
                                                                  10ULL,
                                                                  100ULL,
                                                                  1000ULL,
                                                                  10000ULL,
                                                                  100000ULL,
                                                                  1000000ULL,
                                                                  10000000ULL,
                                                                  100000000ULL,
                                                                  1000000000ULL,
                                                                  10000000000ULL,
                                                                  100000000000ULL,
                                                                  1000000000000ULL,
                                                                  10000000000000ULL,
                                                                  100000000000000ULL,
                                                                  1000000000000000ULL,
                                                                  10000000000000000ULL,
                                                                  100000000000000000ULL,
                                                                  1000000000000000000ULL,
                                                                  10000000000000000000ULL};

enum class FastRead { kDone, kInvalid, kExact };

/// Reads the real grammar of MatchReal. When the number has at most 19 significant digits and
/// its decimal exponent makes the power of ten exact, one multiplication or division of two
/// exact values gives the correctly rounded result (kDone). kExact leaves the decision to
/// strtold; kInvalid means the text is not a real.
FastRead ReadRealFast(std::string_view text, long double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The number is mantissa * 10^exponent; digits past the 19th significant one are only
    // allowed to be zeros.
    std::uint64_t mantissa = 0;
    int significant = 0;
    std::int64_t exponent = 0;
    bool anyDigit = false;
    bool truncated = false;
    for (; p != end && IsDigit(*p); ++p) {
        anyDigit = true;
        if (significant < kMantissaDigitsMax) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            significant += mantissa != 0 ? 1 : 0;
        } else {
            ++exponent;
            truncated = truncated || *p != '0';
        }
    }
    if (p != end && *p == '.') {
        ++p;
        for (; p != end && IsDigit(*p); ++p) {
            anyDigit = true;
            if (significant < kMantissaDigitsMax) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
                significant += mantissa != 0 ? 1 : 0;
                --exponent;
            } else {
                truncated = truncated || *p != '0';
            }
        }
    }
    if (!anyDigit) {
        return FastRead::kInvalid;
    }
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        if (p == end || !IsDigit(*p)) {
            return FastRead::kInvalid;
        }
        // Far beyond any range: the exact reader decides between zero and overflow.
        constexpr std::int64_t kExponentCap = 1000000000;
        std::int64_t written = 0;
        for (; p != end && IsDigit(*p); ++p) {
            if (written < kExponentCap) {
                written = written * 10 + (*p - '0');
            }
        }
        exponent += exponentNegative ? -written : written;
    }
    while (p != end && *p == ' ') {
        ++p;
    }
    if (p != end) {
        return FastRead::kInvalid;
    }
    if (truncated) {
        return FastRead::kExact;
    }
    if (mantissa == 0) {
        value = negative ? -0.0L : 0.0L;
        return FastRead::kDone;
    }
    long double result = 0.0L;
    if (exponent >= 0 && exponent <= kExactPowerMax) {
        result = static_cast<long double>(mantissa) * kExactPowers[exponent];
    } else if (exponent < 0 && exponent >= -kExactPowerMax) {
        result = static_cast<long double>(mantissa) / kExactPowers[-exponent];
    } else if (exponent > kExactPowerMax && exponent <= kExactPowerMax + kMantissaDigitsMax) {
        // A short mantissa takes the excess power exactly: 12E30 is 12000 * 1E27.
        const std::uint64_t excess = kIntegerPowers[exponent - kExactPowerMax];
        if (mantissa > UINT64_MAX / excess) {
            return FastRead::kExact;
        }
        result = static_cast<long double>(mantissa * excess) * kExactPowers[kExactPowerMax];
    } else {
        return FastRead::kExact;
    }
    value = negative ? -result : result;
    return FastRead::kDone;
}

// The fast writer scales by at most four steps of 1E27 plus one exact power: five roundings of
// at most 2^-64 relative each on a value below about 1E15, so its error stays below
// 1E15 * 5 * 2^-64 < 1E15 * 2^-61. A scaled value whose fraction lies that close to one half
// needs a closer look: after a single multiplication the exact error of the product decides
// (see ProductError); otherwise the exact writer does.
constexpr int kScaleStepsMax = 4;
constexpr long double kScaleMargin = 1e15L * 0x1p-61L;

/// The rounding error of `product`, the rounded a * b: a * b == product + error exactly
/// (Dekker's product). Each factor is split into two halves of 32 bits so that the partial
/// products are exact in the 64-bit mantissa. Valid while nothing overflows or underflows.
long double ProductError(long double a, long double b, long double product) {
    constexpr long double kSplitter = 4294967297.0L;  // 2^32 + 1
    const long double aSplit = kSplitter * a;
    const long double aHigh = aSplit - (aSplit - a);
    const long double aLow = a - aHigh;
    const long double bSplit = kSplitter * b;
    const long double bHigh = bSplit - (bSplit - b);
    const long double bLow = b - bHigh;
    return ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

/// Multiplies by 10^power in as few correctly rounded steps as the exact powers allow.
long double ScaleByPowerOfTen(long double value, int power) {
    while (power > kExactPowerMax) {
        value *= kExactPowers[kExactPowerMax];
        power -= kExactPowerMax;
    }
    while (power < -kExactPowerMax) {
        value /= kExactPowers[kExactPowerMax];
        power += kExactPowerMax;
    }
    return power >= 0 ? value * kExactPowers[power] : value / kExactPowers[-power];
}

/// Writes a number below 10^15 as exactly 15 digits, two at a time.
void WriteFifteenDigits(std::uint64_t number, char (&digits)[kSignificantDigits]) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Seven digits above, eight below: both halves fit 32 bits.
    auto high = static_cast<std::uint32_t>(number / 100000000);
    auto low = static_cast<std::uint32_t>(number % 100000000);
    for (int i = kSignificantDigits - 2; i >= 7; i -= 2) {
        std::memcpy(digits + i, kPairs + 2 * (low % 100), 2);
        low /= 100;
    }
    for (int i = 5; i >= 1; i -= 2) {
        std::memcpy(digits + i, kPairs + 2 * (high % 100), 2);
        high /= 100;
    }
    digits[0] = static_cast<char>('0' + high);
}

/// Rounds a finite, positive, normal value to 15 significant digits: `digits` gets them all
/// (trailing zeros included) and `exponent` the decimal exponent of the first. False when the
/// binary scaling cannot tell the rounding for certain; the exact writer decides then.
bool RoundDigitsFast(long double magnitude, char (&digits)[kSignificantDigits], int& exponent) {
    // Bytes 8 and 9 of the x87 format hold the sign and the biased binary exponent.
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &magnitude, sizeof bytes);
    const int biased = (bytes[9] & 0x7F) << 8 | bytes[8];
    if (biased == 0) {
        return false;  // subnormal: rare enough for the exact writer
    }
    const int binaryExponent = biased - 16383;
    // floor(binaryExponent * log10(2)): the value lies in [2^b, 2^(b+1)), so its decimal
    // exponent is this or one more.
    int decimal = (binaryExponent * 78913) >> 18;
    int power = kSignificantDigits - 1 - decimal;
    if (power > kScaleStepsMax * kExactPowerMax || power < -kScaleStepsMax * kExactPowerMax) {
        return false;
    }
    constexpr long double kDigitsTop = 1e15L;  // 10^kSignificantDigits
    long double scaled = ScaleByPowerOfTen(magnitude, power);
    if (scaled >= kDigitsTop) {
        ++decimal;
        --power;
        scaled = ScaleByPowerOfTen(magnitude, power);
    }
    // scaled is now below 1E15 or within the margin of it. Round to nearest.
    auto integer = static_cast<std::uint64_t>(scaled);
    const long double fraction = scaled - static_cast<long double>(integer);
    const long double fromHalf = fraction - 0.5L;  // exact: the fraction has few bits
    bool roundUp = fromHalf > 0;
    if (fromHalf <= kScaleMargin && fromHalf >= -kScaleMargin) {
        // Sums of a rounded result and a short decimal often end in a 5 at the 16th digit,
        // so near ties are common. After one exact multiplication the true scaled value is
        // scaled + error exactly; its distance from the half is fromHalf + error, and its
        // sign is found by comparing the two exact terms. An exact tie rounds half to even,
        // as the exact writer does.
        if (power < 0 || power > kExactPowerMax) {
            return false;
        }
        const long double error = ProductError(magnitude, kExactPowers[power], scaled);
        if (fromHalf == -error) {
            roundUp = integer % 2 == 1;
        } else {
            roundUp = fromHalf > -error;
        }
    }
    if (roundUp) {
        ++integer;
    }
    constexpr std::uint64_t kTop = kIntegerPowers[kSignificantDigits];
    if (integer == kTop) {
        // 999999999999999.7 rounds up to the next power of ten.
        integer = kTop / 10;
        ++decimal;
    }
    if (integer < kTop / 10 || integer >= kTop) {
        return false;
    }
    WriteFifteenDigits(integer, digits);
    exponent = decimal;
    return true;
}

/// Lays out significant digits in the general format: plain notation for decimal exponents
/// -4 to 14, otherwise one digit, the fraction and "E" with the exponent ("1.5E-7", "1E15").
/// Trailing zeros of the digits are dropped. Returns the length written.
std::size_t LayOutReal(bool negative, const char* digits, int digitCount, int exponent, char* out) {
    while (digitCount > 1 && digits[digitCount - 1] == '0') {
        --digitCount;
    }
    char* p = out;
    if (negative) {
        *p++ = '-';
    }
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            *p++ = '0';
            *p++ = '.';
            for (int i = -1; i > exponent; --i) {
                *p++ = '0';
            }
            std::memcpy(p, digits, static_cast<std::size_t>(digitCount));
            p += digitCount;
        } else {
            const int integerDigits = exponent + 1;
            for (int i = 0; i < integerDigits; ++i) {
                *p++ = i < digitCount ? digits[i] : '0';
            }
            if (digitCount > integerDigits) {
                *p++ = '.';
                std::memcpy(p, digits + integerDigits,
                            static_cast<std::size_t>(digitCount - integerDigits));
                p += digitCount - integerDigits;
            }
        }
    } else {
        *p++ = digits[0];
        if (digitCount > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, static_cast<std::size_t>(digitCount - 1));
            p += digitCount - 1;
        }
        *p++ = 'E';
        unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
        if (exponent < 0) {
            *p++ = '-';
        }
        char reversed[8];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) {
            *p++ = reversed[--count];
        }
    }
    return static_cast<std::size_t>(p - out);
}

/// The text of a value that is not finite or is zero; nullptr for every other value.
const char* SpecialRealText(long double value) {
    // A non-finite value must not reach a writer; if one does, it gets a text that no reader
    // takes for a number rather than a crash.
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
    return nullptr;
}

std::size_t CopySpecial(const char* text, char* out) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

std::size_t FormatRealExact(long double value, char* out) {
    if (const char* special = SpecialRealText(value)) {
        return CopySpecial(special, out);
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
    return LayOutReal(negative, digits, digitCount, exponent, out);
}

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
    if constexpr (kFastReals) {
        long double result = 0.0L;
        switch (ReadRealFast(text, result)) {
            case FastRead::kDone:
                value = result;
                return true;
            case FastRead::kInvalid:
                return false;
            case FastRead::kExact:
                break;
        }
    }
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
    char buffer[kRealTextCapacity];
    return std::string(buffer, FormatRealExact(value, buffer));
}

std::size_t FormatReal(long double value, char (&buffer)[kRealTextCapacity]) {
    if constexpr (kFastReals) {
        if (SpecialRealText(value) == nullptr) {
            char digits[kSignificantDigits];
            int exponent = 0;
            if (RoundDigitsFast(std::fabs(value), digits, exponent)) {
                return LayOutReal(std::signbit(value), digits, kSignificantDigits, exponent,
                                  buffer);
            }
        }
    }
    return FormatRealExact(value, buffer);
}

std::string WriteReal(long double value) {
    char buffer[kRealTextCapacity];
    return std::string(buffer, FormatReal(value, buffer));
}

void AppendReal(std::string& out, long double value) {
    char buffer[kRealTextCapacity];
    out.append(buffer, FormatReal(value, buffer));
}

}  // namespace qv
