#include "Globals/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(ReadReal, ReadsDecimalTextWithOptionalSignFractionExponentAndBlanks) {
    const struct {
        const char* text;
        long double value;
    } rows[] = {
        {"5", 5.0L},
        {"+5", 5.0L},
        {"-0.5", -0.5L},
        {"5.", 5.0L},
        {".5", 0.5L},
        {" 5 ", 5.0L},
        {"  -1.25E+3  ", -1250.0L},
        {"1e-3", 0.001L},
        {"1E3", 1000.0L},
        {"007", 7.0L},
        {"0.1", 0.1L},
        {"123456789012345678901234567890", 123456789012345678901234567890.0L},
        {"1e4932", 1e4932L},
        {"1e-99999", 0.0L},  // too small to hold: reads as zero
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        long double value = -1.0L;
        ASSERT_TRUE(ReadReal(row.text, value));
        EXPECT_EQ(value, row.value);
    }
}

TEST(ReadReal, RejectsEverythingElseAndLeavesTheValueAlone) {
    const char* const rows[] = {
        "",     " ",   "+",   "-",     ".",        "1e",      "1e+",     "e5",    "1.2.3", "1,5",
        "1 2",  "--5", "+-5", "5e5.5", "1d5",      "\t5",     "5\n",     "0x10",  "0X1p3", "inf",
        "-inf", "INF", "nan", "NaN",   "infinity", "1e99999", "-1e5000", "5 [M]",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        long double value = 42.0L;
        EXPECT_FALSE(ReadReal(text, value));
        EXPECT_EQ(value, 42.0L);
    }
    // A terminating zero byte inside the view is not the end of the text.
    long double value = 0.0L;
    EXPECT_FALSE(ReadReal(std::string_view("5\0"
                                           "1",
                                           3),
                          value));
}

TEST(ReadInt32, ReadsSignedDecimalIntegersWithinThirtyTwoBits) {
    const struct {
        const char* text;
        bool reads;
        std::int32_t value;
    } rows[] = {
        {"0", true, 0},
        {"+5", true, 5},
        {"-17", true, -17},
        {"000000000000012", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::int32_t value = 99;
        EXPECT_EQ(ReadInt32(row.text, value), row.reads);
        EXPECT_EQ(value, row.reads ? row.value : 99);
    }
}

TEST(WriteReal, WritesFifteenDigitsInTheGeneralFormat) {
    const struct {
        long double value;
        const char* text;
    } rows[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {12.0L, "12"},
        {-2.5L, "-2.5"},
        {123.456L, "123.456"},
        {0.0001L, "0.0001"},
        {1e-5L, "1E-5"},
        {9.99999999999999e-5L, "9.99999999999999E-5"},
        {-1.5e-7L, "-1.5E-7"},
        {1.0L / 3.0L, "0.333333333333333"},
        {2.0L / 3.0L, "0.666666666666667"},
        {0.1L + 0.2L, "0.3"},
        {100000000000000.0L, "100000000000000"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {1.23e20L, "1.23E20"},
        {1e100L, "1E100"},
        // Rounding to 15 digits carries into the next power of ten.
        {9.999999999999999e14L, "1E15"},
        {99999.9999999999999L, "100000"},
        {0.00009999999999999999L, "0.0001"},
        {-9.9999999999999999e-6L, "-1E-5"},
        {LDBL_MAX, "1.18973149535723E4932"},
        {LDBL_TRUE_MIN, "3.64519953188247E-4951"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WriteReal(row.value), row.text);
        EXPECT_EQ(WriteRealExact(row.value), row.text);
        std::string appended = "x=";
        AppendReal(appended, row.value);
        EXPECT_EQ(appended, std::string("x=") + row.text);
    }
}

TEST(WriteReal, TextReadsBackToTheSameText) {
    const long double rows[] = {
        1.0L / 7.0L,           -22.0L / 7.0L,     6.02214076e23L, 1.602e-19L,
        0.000123456789012345L, 98765432109876.5L, 1e-4L,          1e14L};
    for (long double value : rows) {
        const std::string text = WriteReal(value);
        SCOPED_TRACE(text);
        long double back = 0.0L;
        ASSERT_TRUE(ReadReal(text, back));
        EXPECT_EQ(WriteReal(back), text);
    }
}

TEST(WriteReal, FormatRealWritesTheSameTextWithoutAllocating) {
    const long double rows[] = {0.0L, -1.5e-7L, 123.456L, -LDBL_MAX, LDBL_TRUE_MIN, 1e15L};
    for (long double value : rows) {
        char buffer[kRealTextCapacity];
        const std::size_t length = FormatReal(value, buffer);
        ASSERT_LE(length, kRealTextCapacity);
        EXPECT_EQ(std::string(buffer, length), WriteRealExact(value));
    }
}

// The bytes that make up an x87 extended value, for comparing bit for bit (the rest of the
// 16-byte object is padding).
std::string Bits(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    char hex[2 * 10 + 1];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(hex + 2 * i, 3, "%02x", bytes[9 - i]);
    }
    return hex;
}

// Reads `text` with ReadReal and with the exact reader; both must agree on acceptance and bits.
void ExpectSameRead(const std::string& text) {
    long double fast = 7.0L;
    long double exact = 7.0L;
    const bool fastReads = ReadReal(text, fast);
    const bool exactReads = ReadRealExact(text, exact);
    ASSERT_EQ(fastReads, exactReads) << "text \"" << text << "\"";
    ASSERT_EQ(Bits(fast), Bits(exact)) << "text \"" << text << "\"";
}

// Writes `value` with WriteReal and with the exact writer, then reads the text back both ways.
void ExpectSameWrite(long double value) {
    const std::string fast = WriteReal(value);
    ASSERT_EQ(fast, WriteRealExact(value)) << "bits " << Bits(value);
    ExpectSameRead(fast);
}

// Values on which a rounding shortcut would go wrong: ties at the 15th digit, powers of ten and
// their neighbours (where the exponent changes and the plain notation starts and ends), the
// limits of the format.
std::vector<long double> AdversarialValues() {
    std::vector<long double> values = {
        LDBL_MAX,
        LDBL_MIN,
        LDBL_TRUE_MIN,
        LDBL_MIN / 3,
        1.0L + LDBL_EPSILON,
        // Exact ties at the 16th significant digit: the exact writer rounds half to even.
        1234567890123455.0L,
        1234567890123465.0L,
        9999999999999995.0L,
        12345678901234.5L,
        12345678901235.5L,
        0.5L,
        2.5L,
        1.125L,
        100000000000000.5L,
        999999999999999.5L,
        999999999999998.5L,
        // Exact ties below 1E15, where the scaled value is N + 0.5 exactly.
        123456789012345.5L,
        123456789012344.5L,
        12345678901234.25L,
        12345678901234.75L,
        1234567890123.125L,
        1234567890123.375L,
        0.000012345678901234375L,
        // Almost ties: one unit of the last binary place from them.
        std::nextafterl(1234567890123455.0L, 0.0L),
        std::nextafterl(1234567890123455.0L, 1e30L),
        0.1L,
        0.2L,
        0.3L,
        1.0L / 3.0L,
        2.0L / 3.0L,
        3.14159265358979323846L,
        6.02214076e23L,
        1.602176634e-19L,
        6.62607015e-34L,
        9.1093837015e-31L,
        299792458.0L,
        0.00009999999999999999L,
        0.000099999999999999949L,
        0.000099999999999999951L,
        9.9999999999999949e14L,
        9.9999999999999951e14L,
        0.0000099999999999999949L,
        0.0000099999999999999951L,
    };
    for (int power = -130; power <= 130; ++power) {
        const long double ten = std::pow(10.0L, static_cast<long double>(power));
        long double below = ten;
        long double above = ten;
        values.push_back(ten);
        for (int step = 0; step < 3; ++step) {
            below = std::nextafterl(below, 0.0L);
            above = std::nextafterl(above, LDBL_MAX);
            values.push_back(below);
            values.push_back(above);
        }
        // The largest value that still shows as 10^power - 1 unit in the 15th digit, and the
        // midpoint between it and the power itself.
        values.push_back(ten * (1.0L - 5e-16L));
        values.push_back(ten * (1.0L - 4.9999999e-16L));
        values.push_back(ten * (1.0L - 5.0000001e-16L));
    }
    for (int power = -4951; power <= 4932; power += 97) {
        values.push_back(std::pow(10.0L, static_cast<long double>(power)));
    }
    return values;
}

TEST(NumberText, CalculatesInFullExtendedPrecision) {
    // Both fast paths assume the x87 unit rounds to 64 mantissa bits, as it does by default on
    // x86-64 Linux.
    volatile long double one = 1.0L;
    volatile long double sum = one + LDBL_EPSILON;
    EXPECT_NE(sum, one);
    EXPECT_EQ(LDBL_MANT_DIG, 64);
}

TEST(NumberText, FastWriterAgreesWithTheExactWriterOnAdversarialValues) {
    for (long double value : AdversarialValues()) {
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrite(value));
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrite(-value));
    }
}

TEST(NumberText, FastWriterAgreesWithTheExactWriterOnRandomValues) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> anyExponent(-16445, 16383);
    std::uniform_int_distribution<int> usualExponent(-400, 400);
    std::uniform_int_distribution<int> fifteenDigits(0, 999999);
    for (int i = 0; i < 50000; ++i) {
        // The integer bit is set: every value is a normal one (or a subnormal after ldexpl).
        const std::uint64_t mantissa = random() | (1ULL << 63);
        const int exponent = i % 4 == 0 ? anyExponent(random) : usualExponent(random);
        const long double value = std::ldexp(static_cast<long double>(mantissa), exponent - 63);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrite(value));
        // Values that came from a short decimal text lie near the 15-digit grid.
        const long double decimal =
            static_cast<long double>(fifteenDigits(random)) / 1000.0L *
            std::pow(10.0L, static_cast<long double>(usualExponent(random) / 4));
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrite(decimal));
    }
}

TEST(NumberText, FastReaderAgreesWithTheExactReaderOnAdversarialTexts) {
    const char* const rows[] = {
        "0",
        "-0",
        "-0.0e5",
        "0e99999",
        "-0e-99999",
        "000000000000000000000000000000001",
        "9999999999999999999",
        "18446744073709551615",
        "18446744073709551616",
        "12345678901234567890",
        "1234567890123456789.5",
        "1234567890123456789e27",
        "9999999999999999999e27",
        "1844674407370955161e28",
        "1e27",
        "1e28",
        "1e46",
        "1e47",
        "1e-27",
        "1e-28",
        "1.e-27",
        ".1e-26",
        "123e45",
        "0.0000000000000000000000000001",
        "10000000000000000000000000000000000000",
        "1000000000000000000.0000000000000000001",
        "1000000000000000000.0000000000000000000",
        "0.10000000000000000000000000000000000",
        "4.9406564584124654e-4951",
        "3.64519953188247E-4951",
        "1.18973149535723E4932",
        "1.18973149535723176502e4932",
        "1.2e4932",
        "1e-4952",
        "1e-5000",
        "1e4933",
        "1e99999",
        "-1e99999",
        "1e2147483648",
        "1e-2147483649",
        "1e9999999999999999999999999",
        "0.30000000000000000000000000000000000000000000000001",
        "2.5",
        "0.1",
        "1E15",
        "1E-5",
        "9.99999999999999E-5",
        "  -1.25E+3  ",
        "+.5",
        "5.",
        ".",
        "e5",
        "1e",
        "1e+",
        "--1",
        "1..2",
        "1e5e5",
        " ",
        "",
        "0x10",
        "inf",
        "nan",
        "1,5",
        "1 2",
        "\t1",
    };
    for (const char* text : rows) {
        ASSERT_NO_FATAL_FAILURE(ExpectSameRead(text));
    }
}

TEST(NumberText, FastReaderAgreesWithTheExactReaderOnRandomTexts) {
    std::mt19937_64 random(612);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 24);
    std::uniform_int_distribution<int> exponent(-60, 60);
    const std::string alphabet = " +-.eE0123456789";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    for (int i = 0; i < 50000; ++i) {
        // A well-formed number with up to 24 digits, a point somewhere and maybe an exponent.
        std::string text;
        if (random() % 4 == 0) {
            text += '-';
        }
        const int digits = length(random);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(random));
        }
        if (random() % 2 == 0) {
            text += 'E' + std::to_string(exponent(random));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameRead(text));
        // Any short string over the characters of numbers: acceptance must agree too.
        std::string noise;
        const std::size_t noiseLength = random() % 9;
        for (std::size_t c = 0; c < noiseLength; ++c) {
            noise += alphabet[letter(random)];
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameRead(noise));
    }
}

// Sets LC_NUMERIC to a locale whose decimal separator is a comma. When none is installed, one
// is compiled into the test's temporary directory (glibc reads LOCPATH at every setlocale).
bool UseDecimalCommaLocale() {
    const char* const installed[] = {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"};
    for (const char* name : installed) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            return true;
        }
    }
    // A locale compiled by an earlier run is used again.
    const std::string dir = testing::TempDir() + "qv_locales";
    setenv("LOCPATH", dir.c_str(), 1);
    bool found = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!found) {
        const std::string command = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" +
                                    dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        found = std::system(command.c_str()) == 0 &&
                std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    unsetenv("LOCPATH");
    return found;
}

TEST(NumberText, IgnoresTheProcessLocaleDecimalComma) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!UseDecimalCommaLocale()) {
        GTEST_SKIP() << "no locale with a decimal comma is available";
    }
    const char decimalPoint = *std::localeconv()->decimal_point;
    long double value = 0.0L;
    const bool readsPoint = ReadReal("1.5", value);
    long double ignored = 0.0L;
    const bool readsComma = ReadReal("1,5", ignored);
    const std::string written = WriteReal(-1.5e-7L);
    const std::string plain = WriteReal(2.25L);
    std::setlocale(LC_NUMERIC, saved.c_str());

    EXPECT_EQ(decimalPoint, ',');
    EXPECT_TRUE(readsPoint);
    EXPECT_EQ(value, 1.5L);
    EXPECT_FALSE(readsComma);
    EXPECT_EQ(written, "-1.5E-7");
    EXPECT_EQ(plain, "2.25");
}

}  // namespace
}  // namespace qv
