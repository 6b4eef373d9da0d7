// Tests of the value record: pool, text writers, predicates and readers.
#include "Gl1/TValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Gl1/TVariable.h"
#include "Globals/Regional.h"

namespace qv {
namespace {

// The value comes from the pool through NewValue. Release has already cleared any pooled value to
// Kind vkPlain with no items, so only the text needs setting. The ValuePtr releases the value when
// it goes out of scope.
ValuePtr PlainValue(std::string_view text) {
    ValuePtr value = NewValue("test");
    value->Text.assign(text);
    return value;
}

// The integer range stops between 2147483647 and 3000000000, and an exponent makes a number real
// but not integer. Any deviation or units, even "[NONE]", keep a text numeric but make it neither
// integer nor real. A leading plus or blank, an unknown unit, an unclosed bracket or a negative
// deviation make it not numeric at all.
TEST(TValue, NumericTextsAreIntegerOrRealOnlyWithoutDeviationAndUnit) {
    const struct {
        const char* text;
        bool numeric;
        bool integer;
        bool real;
    } rows[] = {
        {"5", true, true, true},
        {"-5", true, true, true},
        {"2147483647", true, true, true},
        {"3000000000", true, false, true},
        {"1E3", true, false, true},
        {"5,5", true, false, true},
        {"1,000.5", false, false, false},
        {"+5", false, false, false},
        {" 5", false, false, false},
        {"-", false, false, false},
        {"abc", false, false, false},
        {"1E99999", false, false, false},
        {"5 [m]", true, false, false},
        {"5 [M", false, false, false},
        {"5 [", false, false, false},
        {"5 [xyz]", false, false, false},
        {"5 [NONE]", true, false, false},
        {"5 \xB1"
         "0.1 [m]",
         true, false, false},
        {"5\xB1"
         "0.1[M]",
         true, false, false},
        {"5 \xB1 0.1 [m]", true, false, false},
        {"5 \xB1"
         "0,1",
         true, false, false},
        {"5 \xB1(;2)", true, false, false},
        {"5 \xB1(0.1;0.2) [KM/H]", true, false, false},
        {"5 \xB1-1", false, false, false},
        {"5 \xB1(1;-1)", false, false, false},
        {"5 \xB1", false, false, false},
        {"5 \xB1(1;2", false, false, false},
        {"5 \xB1(12)", false, false, false},
        {"5 \xB1(1;2;3)", false, false, false},
        {"5 \xB1(0;0) [M \xB1]", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const ValuePtr value = PlainValue(row.text);
        EXPECT_EQ(value->IsNumeric(), row.numeric);
        EXPECT_EQ(value->IsInteger(), row.integer);
        EXPECT_EQ(value->IsReal(), row.real);
    }
}

// Numbers must be plain values; an empty text, the null value, is no number either.
TEST(TValue, OnlyPlainValuesAreNumeric) {
    ValuePtr value = PlainValue("5");
    value->Kind = vkFormula;
    EXPECT_FALSE(value->IsNumeric());
    EXPECT_FALSE(PlainValue("")->IsNumeric());
}

// A pair of equal deviations is written once. Unequal deviations go in parentheses as
// (plus;minus), and both zero leaves the part out. Units go in brackets as given. Large and small
// magnitudes use E with no plus sign or padded exponent, as in 1E15 and 1.5E-7.
TEST(TValue, SetQuantityWritesTheNumberText) {
    const struct {
        const char* units;
        long double value;
        long double devPlus;
        long double devMinus;
        const char* text;
    } rows[] = {
        {"", 5, 0, 0, "5"},
        {"M", 5, 0.1L, 0.1L,
         "5 \xB1"
         "0.1 [M]"},
        {"", 5, 0.2L, 0.1L, "5 \xB1(0.2;0.1)"},
        {"", 5, 0, 0.5L, "5 \xB1(0;0.5)"},
        {"", 5, 0.5L, 0, "5 \xB1(0.5;0)"},
        {"KM/H", -0.00012L, 0, 0, "-0.00012 [KM/H]"},
        {"", 1E15L, 0, 0, "1E15"},
        {"", 1.5E-7L, 0, 0, "1.5E-7"},
        // Reals that differ only beyond the 15th digit are one symmetric deviation.
        {"", 6, 0.3L, std::nextafter(0.3L, 1.0L),
         "6 \xB1"
         "0.3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The value starts as a formula with old text, so the rows show that SetQuantity resets
        // Kind to plain as well as replacing the text.
        ValuePtr value = PlainValue("old");
        value->Kind = vkFormula;
        value->SetQuantity(row.units, row.value, row.devPlus, row.devMinus);
        EXPECT_EQ(value->Kind, vkPlain);
        EXPECT_EQ(value->Text, row.text);
    }
}

// 5.1 + 1.2 and 4.9 + 0.8 each round on their own, so upper - 6 and 6 - lower need not be
// bit-equal. SetQuantity must still write a single symmetric 0.3.
TEST(TValue, SumOfDeviationsStaysSymmetric) {
    // 5 +-0.1 + 1 +-0.2 by interval arithmetic: the two bounds come out of different sums.
    const long double upper = (5.0L + 0.1L) + (1.0L + 0.2L);
    const long double lower = (5.0L - 0.1L) + (1.0L - 0.2L);
    ValuePtr value = NewValue("test");
    value->SetQuantity("", 6, upper - 6, 6 - lower);
    EXPECT_EQ(value->Text,
              "6 \xB1"
              "0.3");
}

// The error marker counts only at the very start, so a leading blank makes a string. A text needs
// CR LF, since a bare LF stays a string, and an error holding CR LF is still an error, not a text.
// Empty text is both a string and an identifier, and a leading digit is no identifier.
TEST(TValue, TellsErrorsTextsStringsAndIdentifiers) {
    const struct {
        const char* text;
        bool error;
        bool isText;
        bool string;
        bool identifier;
    } rows[] = {
        {"#Error#abc", true, false, false, false},
        {"#Error# one\r\ntwo", true, false, false, false},
        {" #Error#", false, false, true, false},
        {"one\r\ntwo", false, true, false, false},
        {"one\ntwo", false, false, true, false},
        {"", false, false, true, true},
        {"ABC1", false, false, true, true},
        {"1ABC", false, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const ValuePtr value = PlainValue(row.text);
        EXPECT_EQ(value->IsError(), row.error);
        EXPECT_EQ(value->IsText(), row.isText);
        EXPECT_EQ(value->IsString(), row.string);
        EXPECT_EQ(value->IsIdentifier(), row.identifier);
    }
    // IsError and IsString both require a plain kind, so a formula holding error text is neither.
    ValuePtr formula = PlainValue("#Error#");
    formula->Kind = vkFormula;
    EXPECT_FALSE(formula->IsError());
    EXPECT_FALSE(formula->IsString());
}

// SetError joins the marker and the message with one blank. Clear resets the kind as well, so the
// call marker becomes a null plain value.
TEST(TValue, WritersSetKindAndText) {
    ValuePtr value = NewValue("test");
    value->SetError("Division by zero");
    EXPECT_EQ(value->Text, "#Error# Division by zero");
    EXPECT_TRUE(value->IsError());
    value->SetCallMarker("SIN");
    EXPECT_EQ(value->Kind, vkCallMarker);
    EXPECT_EQ(value->Text, "SIN");
    value->Clear();
    EXPECT_TRUE(value->IsNull());
}

// Assign clears the target first, so its own item goes back to the pool, while the source's items
// are never copied. Assigning a value to itself returns early and keeps the text.
TEST(TValue, AssignCopiesKindAndTextButNotItems) {
    ValuePtr list = NewValue("test");
    list->Kind = vkList;
    list->Text = "ignored";
    list->Items.push_back(PlainValue("A"));

    ValuePtr copy = PlainValue("old");
    copy->Items.push_back(PlainValue("stale"));
    copy->Assign(*list);
    EXPECT_EQ(copy->Kind, vkList);
    EXPECT_EQ(copy->Text, "ignored");
    EXPECT_TRUE(copy->Items.empty());

    copy->Assign(*copy);
    EXPECT_EQ(copy->Text, "ignored");
}

// Both texts are long enough to live in heap buffers. TakeFrom clears the target before swapping,
// so the source receives an empty string. The source's items are left where they were.
TEST(TValue, TakeFromTakesKindAndTextOverAndLeavesTheSourceTextEmpty) {
    ValuePtr source = NewValue("test");
    source->Kind = vkFormula;
    source->Text = "a text longer than any short string";
    source->Items.push_back(PlainValue("A"));

    ValuePtr target = PlainValue("old text, also longer than a short string");
    target->Items.push_back(PlainValue("stale"));
    target->TakeFrom(*source);
    EXPECT_EQ(target->Kind, vkFormula);
    EXPECT_EQ(target->Text, "a text longer than any short string");
    EXPECT_TRUE(target->Items.empty());
    // The target's old text does not turn up in the source.
    EXPECT_EQ(source->Text, "");

    // Without the self check, Clear would empty the text before the swap and lose it.
    target->TakeFrom(*target);
    EXPECT_EQ(target->Text, "a text longer than any short string");
}

// BooleanStyle is process-wide, so the style is saved and restored around the loop. The first
// check relies on no earlier test leaving it changed. Each row also shows that IsBoolean accepts
// every word SetBoolean can write.
TEST(TValue, SetBooleanWritesTheWordOfTheDisplayStyle) {
    const struct {
        std::uint8_t style;
        const char* yes;
        const char* no;
    } rows[] = {
        {0, "True", "False"}, {1, "\xC8\xD1\xD2\xC8\xCD\xC0", "\xCB\xCE\xC6\xDC"},
        {2, "Yes", "No"},     {3, "\xC4\xC0", "\xCD\xC5\xD2"},
        {4, "+", "-"},
    };
    EXPECT_EQ(BooleanStyle(), 0);
    const std::uint8_t saved = BooleanStyle();
    ValuePtr value = NewValue("test");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        BooleanStyle() = row.style;
        value->SetBoolean(true);
        EXPECT_EQ(value->Text, row.yes);
        EXPECT_TRUE(value->IsBoolean());
        value->SetBoolean(false);
        EXPECT_EQ(value->Text, row.no);
        EXPECT_TRUE(value->IsBoolean());
    }
    BooleanStyle() = saved;
}

// IsBoolean compares the upper case of the whole text, with no trimming. The lower-case Cyrillic
// rows depend on UpperChar mapping those bytes onto the upper-case words. "1" and "0" are accepted
// only by TextToBoolean.
TEST(TValue, IsBooleanTakesTheWordsUntrimmed) {
    const struct {
        const char* text;
        bool boolean;
    } rows[] = {
        {"YES", true},   {"yes", true},      {"Y", true},
        {"+", true},     {"\xE4\xE0", true},  // lower-case DA
        {"\xE4", true},                       // lower-case D
        {"false", true}, {"-", true},        {"\xED\xE5\xF2", true},
        {"1", false},    {"0", false},       {" YES", false},
        {"YES ", false}, {"MAYBE", false},   {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PlainValue(row.text)->IsBoolean(), row.boolean);
    }
}

// Each text is read once from false and once from true. A text that is no word leaves b as it was,
// so rows reading false then true, such as "maybe", "" and "10", are the rejected ones.
TEST(TextToBoolean, ReadsTrimmedWordsAndDigits) {
    const struct {
        const char* text;
        bool fromFalse;
        bool fromTrue;
    } rows[] = {
        {" 1 ", true, true},  {"0", false, false},
        {" yes", true, true}, {"\xEB\xEE\xE6\xFC", false, false},  // lower-case LOZH'
        {"n", false, false},  {"maybe", false, true},
        {"", false, true},    {"10", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        bool b = false;
        TextToBoolean(row.text, b);
        EXPECT_EQ(b, row.fromFalse);
        b = true;
        TextToBoolean(row.text, b);
        EXPECT_EQ(b, row.fromTrue);
    }
}

// A dot means day first and a slash month first, so "31/12/2023" fails as month 31. A two-digit
// year gets 2000 added ("1.2.3" is 2003), and 10000 is the last year accepted. Hours and minutes
// are required once a time starts, and anything after the seconds is ignored. The rows assume ':'
// as the regional time separator. The long digit run stops accumulating near 10^7, so it fails the
// day check without overflowing.
TEST(TValue, RecognisesDateTimes) {
    const struct {
        const char* text;
        bool dateTime;
    } rows[] = {
        {"31.12.2023", true},
        {"12/31/23 23:59", true},
        {"1.2.3 7:05:09", true},
        {" 29.02.2024 ", true},
        {"12.5.2023 7:05:09 and more", true},
        {"12.5.2023 7:05:09.5", true},
        {"31/12/2023", false},
        {"29.02.2100", false},
        {"31.04.2023", false},
        {"12.5.2023 24:00", false},
        {"12.5.2023 7", false},
        {"12.5.2023 7:", false},
        {"12.5.2023 7:60", false},
        {"12.5.2023 7:05:", false},
        {"12.5.2023 7:05:60", false},
        {"12.5.2023 7:05x", false},
        {"12.5/2023", false},
        {"12.5.", false},
        {"12.5.2023x", false},
        {"1.1.10001", false},
        {"1.1.10000", true},
        {"99999999999999999999.1.2023", false},
        {"0.1.2023", false},
        {"", false},
        {"a.1.2023", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PlainValue(row.text)->IsDateTime(), row.dateTime);
    }
}

// EncodeDate's serial plus EncodeTime's day fraction gives the value TextToDateTime should
// produce. A bad date marks a failure but still returns a sum.
long double Serial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    long double date = 0;
    long double time = 0;
    EXPECT_TRUE(EncodeDate(year, month, day, date));
    EXPECT_TRUE(EncodeTime(hour, minute, second, 0, time));
    return date + time;
}

// Each text is tried in the regional short date format, then in the other order. The checks after
// each read show that this fallback leaves the regional formats and the date pattern as
// "dd.MM.yyyy". The serial starts at -1, so the rows expecting 0 show that a failed read writes 0.
TEST(TextToDateTime, ReadsBothDateOrdersWithoutTouchingTheFormats) {
    const struct {
        const char* text;
        long double serial;
    } rows[] = {
        {"31.12.2023", Serial(2023, 12, 31)},
        {" 1.2.3 7:05:09 ", Serial(2003, 2, 1, 7, 5, 9)},
        {"12/31/2023", Serial(2023, 12, 31)},
        {"12/31/23 23:59", Serial(2023, 12, 31, 23, 59)},
        {"31/12/2023", 0},
        {"not a date", 0},
        {"", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        long double serial = -1;
        TextToDateTime(row.text, serial);
        EXPECT_NEAR(static_cast<double>(serial), static_cast<double>(row.serial), 1e-9);
        EXPECT_EQ(Formats().ShortDateFormat, "dd.MM.yyyy");
        EXPECT_EQ(Formats().DateSeparator, '.');
        EXPECT_EQ(GetDateFormatPattern(), "dd.MM.yyyy");
    }
}

// The value and both deviations are multiplied by the same factor: 2 ±0.1 km becomes 2000 ±100 m,
// and km/h to m/s divides by 3.6, so 36 ±(3.6;0) becomes 10 ±(1;0). The target units are written
// as given, lower case kept.
TEST(TValue, ConvertUnitsReexpressesTheQuantity) {
    ValuePtr value = PlainValue(
        "2 \xB1"
        "0.1 [KM]");
    ASSERT_TRUE(value->ConvertUnits("M"));
    EXPECT_EQ(value->Text,
              "2000 \xB1"
              "100 [M]");

    value = PlainValue("36 \xB1(3.6;0) [km/h]");
    ASSERT_TRUE(value->ConvertUnits("m/s"));
    EXPECT_EQ(value->Text, "10 \xB1(1;0) [m/s]");

    value = PlainValue("5");
    ASSERT_TRUE(value->ConvertUnits("mol"));
    EXPECT_EQ(value->Text, "5 [mol]");
}

// Each failure leaves the text exactly as it was: a different dimension, an unknown unit, a bare
// number to metres, a non-number and an empty target.
TEST(TValue, ConvertUnitsLeavesTheValueWhenItCannot) {
    const struct {
        const char* text;
        const char* target;
    } rows[] = {
        {"2 [KM]", "S"}, {"2 [KM]", "XYZ"}, {"2", "M"}, {"abc", "M"}, {"2 [KM]", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " to " + row.target);
        ValuePtr value = PlainValue(row.text);
        EXPECT_FALSE(value->ConvertUnits(row.target));
        EXPECT_EQ(value->Text, row.text);
    }
}

// Compatibility goes by dimension, not by name: a product with a power matches newton, and a bare
// number matches rad but a length does not match seconds.
TEST(TValue, UnitsCompatibleComparesDimensions) {
    EXPECT_TRUE(PlainValue("5 [KM]")->UnitsCompatible("mil"));
    EXPECT_TRUE(PlainValue("5 [KG*M/S^2]")->UnitsCompatible("newton"));
    EXPECT_TRUE(PlainValue("5")->UnitsCompatible("rad"));
    EXPECT_FALSE(PlainValue("5 [KM]")->UnitsCompatible("S"));
    EXPECT_FALSE(PlainValue("5 [KM]")->UnitsCompatible("XYZ"));
}

// Each pool test starts from an empty pool and leaves it empty.
class ValuePool : public ::testing::Test {
protected:
    // Starting empty makes PoolCount and the pool order depend only on this test's own values.
    void SetUp() override { ClearPool(); }
    void TearDown() override { ClearPool(); }
};

// Releasing first clears its items, so the item enters the pool before first does and second goes
// in after both. That gives three entries in the order second, first, item, and Create hands them
// back in that order. The item is still pooled at the end, and TearDown frees it.
TEST_F(ValuePool, HandsOutTheLastReleasedValueFirst) {
    TValue* first = TValue::Create("test");
    TValue* second = TValue::Create("test");
    first->Text = "dirty";
    first->Kind = vkFormula;
    first->Items.push_back(NewValue("test"));
    first->Release();
    second->Release();
    EXPECT_EQ(PoolCount(), 3u);  // the item went back with its list

    TValue* again = TValue::Create("test");
    EXPECT_EQ(again, second);
    TValue* thenFirst = TValue::Create("test");
    EXPECT_EQ(thenFirst, first);
    EXPECT_TRUE(thenFirst->IsNull());
    EXPECT_TRUE(thenFirst->Items.empty());
    EXPECT_EQ(thenFirst->Next, nullptr);
    again->Release();
    thenFirst->Release();
}

// The pool starts empty, so all 1025 values are new. The first 1024 releases fill the pool, and
// the last one finds it full and deletes the value, so values[kPoolLimit] must not be touched
// afterwards.
TEST_F(ValuePool, HoldsAtMostTheLimitAndIgnoresTheSharedNull) {
    std::vector<TValue*> values;
    for (std::size_t i = 0; i <= kPoolLimit; ++i) {
        values.push_back(TValue::Create("test"));
    }
    for (TValue* value : values) {
        value->Release();
    }
    EXPECT_EQ(PoolCount(), kPoolLimit);
    // The value released last was destroyed, so the one before it comes back first.
    EXPECT_EQ(TValue::Create("test"), values[kPoolLimit - 1]);
    values[kPoolLimit - 1]->Release();

    // Release returns early for the shared null value, so it never enters the pool and NewValue
    // never hands it out.
    TValue* null = SharedNull();
    ASSERT_NE(null, nullptr);
    null->Release();
    EXPECT_EQ(PoolCount(), kPoolLimit);
    EXPECT_EQ(SharedNull(), null);
    const ValuePtr fresh = NewValue("test");
    EXPECT_NE(fresh.get(), null);
}

TEST(TVariable, StartsEmptyWithANullValue) {
    const TVariable variable;
    EXPECT_TRUE(variable.Name.empty());
    EXPECT_TRUE(variable.Formula.empty());
    ASSERT_NE(variable.Value, nullptr);
    EXPECT_TRUE(variable.Value->IsNull());
}

}  // namespace
}  // namespace qv
