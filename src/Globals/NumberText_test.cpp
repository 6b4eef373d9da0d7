#include "Globals/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdlib>
#include <string>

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
