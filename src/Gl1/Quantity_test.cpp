// The text form of a number: splitting a text, the one reader against the number check and the
// split, and scaling.
#include "Gl1/Quantity.h"

#include <gtest/gtest.h>

#include <string>

#include "Gl1/TValue.h"

namespace qv {
namespace {

// Units come out upper case ("[m]" gives "M"), a comma reads as the decimal point, blanks around
// the \xB1 marker are optional, an empty first part in "(;2)" gives DevPlus 0, and both "NONE" and
// "(none)" give empty units.
TEST(SplitQuantity, TakesANumericTextApart) {
    const struct {
        const char* text;
        long double value;
        long double devPlus;
        long double devMinus;
        const char* units;
    } rows[] = {
        {"5", 5, 0, 0, ""},
        {"  -7.5  ", -7.5L, 0, 0, ""},
        {"5,5", 5.5L, 0, 0, ""},
        {"5 \xB1"
         "0.1 [m]",
         5, 0.1L, 0.1L, "M"},
        {"5\xB1"
         "0.1[M]",
         5, 0.1L, 0.1L, "M"},
        {"5 \xB1 0.1 [m]", 5, 0.1L, 0.1L, "M"},
        {"5 \xB1(;2)", 5, 0, 2, ""},
        {"12.5 \xB1(0,1;0,2) [km/h]", 12.5L, 0.1L, 0.2L, "KM/H"},
        {"3 [NONE]", 3, 0, 0, ""},
        {"3 [(none)]", 3, 0, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Every field starts at a value no row expects, so a field that SplitQuantity failed to
        // write would show up; "5", for instance, must set Units to "" instead of leaving "stale".
        Quantity quantity{-1, -1, -1, "stale"};
        // ASSERT_TRUE returns from the whole test, so the first failing row also ends the checks
        // of the rows after it.
        ASSERT_TRUE(SplitQuantity(row.text, quantity));
        EXPECT_EQ(quantity.Value, row.value);
        EXPECT_EQ(quantity.DevPlus, row.devPlus);
        EXPECT_EQ(quantity.DevMinus, row.devMinus);
        EXPECT_EQ(quantity.Units, row.units);
    }
}

// These texts fail because of: empty text, letters, the marker with nothing after it, an unclosed
// parenthesis, a single value in parentheses, and a letter where the deviation belongs.
TEST(SplitQuantity, FailsOnTextsThatAreNotNumbers) {
    for (const char* text : {"", "abc", "5 \xB1", "5 \xB1(", "5 \xB1(1)", "5 \xB1x [M]"}) {
        SCOPED_TRACE(text);
        Quantity quantity;
        EXPECT_FALSE(SplitQuantity(text, quantity));
    }
}

// The one reader, bare-number path included, must give what the number check followed by the
// split gives, and leave the deviations and units alone when the text is no number.
TEST(ReadQuantity, AgreesWithTheNumberCheckAndSplit) {
    // No expected result is written per text; each one is worked out by the reference below. The
    // list covers signs, exponents beyond the long double range, leading zeros, hex, inf and nan,
    // stray blanks and tabs, and malformed or repeated units.
    const char* const texts[] = {"5",
                                 "-5",
                                 "5.",
                                 ".5",
                                 "1E5",
                                 "1e-5",
                                 "-",
                                 "5E",
                                 "1E4933",
                                 "1E-4950",
                                 "-0",
                                 "+5",
                                 "007",
                                 "12345678901234567890123",
                                 "1-2",
                                 "--5",
                                 "5\t",
                                 "0x10",
                                 "inf",
                                 "nan",
                                 "TRUE",
                                 "-1,5",
                                 "5,5,5",
                                 "5 \xB1"
                                 "0,1",
                                 "5 \xB1(0.1;0.2)",
                                 "5 \xB1(;0.2) [m]",
                                 "5 \xB1(0.1)",
                                 "5 \xB1-1",
                                 "5 \xB1"
                                 "1,2,3",
                                 "5[M]",
                                 "5 [km]",
                                 "5[km/h^2]",
                                 "5 [none]",
                                 "5 [(NONE)]",
                                 "5 []",
                                 "5 [km",
                                 "5 [k\xB1m]",
                                 "5 [furlong]",
                                 "5 [m^x]",
                                 "5 [m] [s]",
                                 "5 [m] ",
                                 "5 \xB1"
                                 "1 ",
                                 "5 ",
                                 "",
                                 " 5",
                                 "1.1.2000"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TValue value;
        value.Text = text;
        // The -7 and "kept" presets let the failure branch check that ReadQuantity left the
        // deviations and units untouched; Value is not checked there.
        Quantity read{-7.0L, -7.0L, -7.0L, "kept"};
        const bool readOk = ReadQuantity(value, read);
        Quantity reference;
        // The && stops the reference at IsNumeric, so SplitQuantity runs only on texts that pass
        // the number check.
        const bool referenceOk = value.IsNumeric() && SplitQuantity(value.Text, reference);
        // On the first disagreement the test stops, before any fields of two different outcomes
        // are compared.
        ASSERT_EQ(readOk, referenceOk);
        if (readOk) {
            EXPECT_EQ(read.Value, reference.Value);
            EXPECT_EQ(read.DevPlus, reference.DevPlus);
            EXPECT_EQ(read.DevMinus, reference.DevMinus);
            EXPECT_EQ(read.Units, reference.Units);
        } else {
            EXPECT_EQ(read.DevPlus, -7.0L);
            EXPECT_EQ(read.DevMinus, -7.0L);
            EXPECT_EQ(read.Units, "kept");
        }
    }
    // Only plain values are numbers.
    TValue other;
    // A non-plain kind with a numeric text checks that ReadQuantity looks at Kind and not only at
    // the text.
    other.Kind = vkReserved1;
    other.Text = "5";
    Quantity quantity;
    EXPECT_FALSE(ReadQuantity(other, quantity));
}

// With factor -2, 5 +1/-2 spans [3, 7], which maps to [-14, -6] around -10. That gives DevPlus 4
// and DevMinus 2, so the two deviations swap. Lower and Upper are compared with those of the
// expected row, not with literals.
TEST(Quantity, ScalingByANegativeFactorMirrorsTheInterval) {
    const struct {
        long double factor;
        Quantity expected;
    } rows[] = {
        {2.0L, {10.0L, 2.0L, 4.0L, "M"}},
        {-2.0L, {-10.0L, 4.0L, 2.0L, "M"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.factor));
        Quantity scaled{5.0L, 1.0L, 2.0L, "M"};
        scaled.Scale(row.factor);
        EXPECT_EQ(scaled.Value, row.expected.Value);
        EXPECT_EQ(scaled.DevPlus, row.expected.DevPlus);
        EXPECT_EQ(scaled.DevMinus, row.expected.DevMinus);
        EXPECT_EQ(scaled.Lower(), row.expected.Lower());
        EXPECT_EQ(scaled.Upper(), row.expected.Upper());
        // Unscale takes the scaling back.
        scaled.Unscale(row.factor);
        EXPECT_EQ(scaled.Value, 5.0L);
        EXPECT_EQ(scaled.DevPlus, 1.0L);
        EXPECT_EQ(scaled.DevMinus, 2.0L);
    }
}

}  // namespace
}  // namespace qv
