/*
 * Tests of the Windows-1251 conversions and case tables. Known characters are converted both ways,
 * then all 256 bytes go through UTF-8 and UTF-16 and back, and are checked to map to 256 distinct
 * code points. Failed conversions are checked field by field and by their Describe text: offsets
 * count bytes for UTF-8 and code units for UTF-16. The case tests record every letter pair and
 * then require all other bytes to stay unchanged.
 */
#include "Globals/Win1251.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qv {
namespace {

// Every case pair of the code page: capital, small.
const struct {
    // Upper-casing Small must give Capital, and lower-casing Capital must give Small; both bytes
    // count as letters in the case test.
    unsigned char Capital;
    unsigned char Small;
} kNonAsciiPairs[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

// Every byte value from 0x00 to 0xFF once, in order, including the embedded NUL and the unassigned
// 0x98.
std::string AllBytes() {
    std::string text;
    for (int b = 0; b < 256; ++b) {
        text.push_back(static_cast<char>(b));
    }
    return text;
}

// Each row is checked both ways, for example 0x98 to C2 98 (U+0098) and back to 0x98.
TEST(Win1251, WritesKnownCharactersAsUtf8) {
    const struct {
        const char* win1251;
        const char* utf8;
    } rows[] = {
        {"abc", "abc"},
        {"\xC0\xFF", "\xD0\x90\xD1\x8F"},  // А я
        {"\xA8\xB8", "\xD0\x81\xD1\x91"},  // Ё ё
        {"\xB1", "\xC2\xB1"},              // ±
        {"\x88", "\xE2\x82\xAC"},          // €
        {"\xB9", "\xE2\x84\x96"},          // №
        {"\xA5\xB4", "\xD2\x90\xD2\x91"},  // Ґ ґ
        {"\xB5", "\xC2\xB5"},              // µ
        {"\x98", "\xC2\x98"},              // unassigned byte, carried as U+0098
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(Win1251ToUtf8(row.win1251), row.utf8);
        std::string back;
        // ASSERT ends the test at the first row that fails to convert back, since `back` would
        // then mean nothing.
        ASSERT_TRUE(Utf8ToWin1251(row.utf8, back));
        EXPECT_EQ(back, row.win1251);
    }
}

TEST(Win1251, EveryByteSurvivesRoundTripsThroughUtf8AndUtf16) {
    const std::string all = AllBytes();
    std::string back;
    ConversionError error;
    ASSERT_TRUE(Utf8ToWin1251(Win1251ToUtf8(all), back, &error)) << error.Describe();
    EXPECT_EQ(back, all);
    // Reusing `back` is fine because Utf16ToWin1251 clears `out` first.
    ASSERT_TRUE(Utf16ToWin1251(Win1251ToUtf16(all), back, &error)) << error.Describe();
    EXPECT_EQ(back, all);

    // No two bytes share a character.
    const std::u16string utf16 = Win1251ToUtf16(all);
    // 256 distinct code points mean no two bytes share a character, so each code point found by
    // the reverse lookup has exactly one byte.
    EXPECT_EQ(std::set<char16_t>(utf16.begin(), utf16.end()).size(), 256u);
}

// Where and why a conversion into Windows-1251 stops.
struct ExpectedError {
    // Where the failing character starts, not where decoding broke: "\xE2\x82" reports 0, not 2.
    std::size_t Offset;
    char32_t CodePoint;
    bool Invalid;
    const char* Described;
};

// FromUtf16 is not compared directly; the Describe text covers it through "byte"/"code unit" and
// "UTF-8"/"UTF-16".
void ExpectError(const ConversionError& error, const ExpectedError& expected) {
    EXPECT_EQ(error.Offset, expected.Offset);
    EXPECT_EQ(error.CodePoint, expected.CodePoint);
    EXPECT_EQ(error.InvalidEncoding, expected.Invalid);
    EXPECT_EQ(error.Describe(), expected.Described);
}

// C2 81 is valid UTF-8 for U+0081, but byte 0x81 is Ѓ (U+0403), so U+0081 has no byte; only U+0098
// among the C1 controls has one.
TEST(Win1251, ReportsTheFirstCharacterItCannotHoldAndWhere) {
    const struct {
        const char* utf8;
        ExpectedError error;
    } rows[] = {
        {"ab\xE4\xB8\xAD",
         {2, 0x4E2D, false, "character U+4E2D at byte 2 has no Windows-1251 form"}},
        {"\xF0\x9F\x98\x80x",
         {0, 0x1F600, false, "character U+1F600 at byte 0 has no Windows-1251 form"}},
        {"\xD0\x90\xC2\x81",
         {2, 0x81, false, "character U+0081 at byte 2 has no Windows-1251 form"}},
        {"x\xC3", {1, 0xFFFD, true, "invalid UTF-8 at byte 1"}},             // truncated
        {"\xC0\xAF", {0, 0xFFFD, true, "invalid UTF-8 at byte 0"}},          // overlong "/"
        {"ok\xED\xA0\x80", {2, 0xFFFD, true, "invalid UTF-8 at byte 2"}},    // surrogate
        {"\x80", {0, 0xFFFD, true, "invalid UTF-8 at byte 0"}},              // stray continuation
        {"\xF4\x90\x80\x80", {0, 0xFFFD, true, "invalid UTF-8 at byte 0"}},  // above U+10FFFF
        {"\xE2\x82", {0, 0xFFFD, true, "invalid UTF-8 at byte 0"}},          // cut short
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error.Described);
        std::string out;
        ConversionError error;
        // Only the result and the error are checked; `out` keeps the bytes converted before the
        // failure.
        EXPECT_FALSE(Utf8ToWin1251(row.utf8, out, &error));
        ExpectError(error, row.error);
    }
}

// A surrogate pair is reported at its high unit (U+1F600 at 2), and lone surrogates at their own
// position.
TEST(Win1251, ReportsUtf16CharactersItCannotHoldByCodeUnit) {
    const struct {
        std::u16string utf16;
        ExpectedError error;
    } rows[] = {
        {u"a\u4E2D",
         {1, 0x4E2D, false, "character U+4E2D at code unit 1 has no Windows-1251 form"}},
        {u"ab\U0001F600",
         {2, 0x1F600, false, "character U+1F600 at code unit 2 has no Windows-1251 form"}},
        {std::u16string(u"a") + char16_t(0xD800) + u"b",
         {1, 0xFFFD, true, "invalid UTF-16 at code unit 1"}},
        {std::u16string(1, char16_t(0xDC00)), {0, 0xFFFD, true, "invalid UTF-16 at code unit 0"}},
        {std::u16string(u"ab") + char16_t(0xD83D),
         {2, 0xFFFD, true, "invalid UTF-16 at code unit 2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error.Described);
        std::string out;
        ConversionError error;
        EXPECT_FALSE(Utf16ToWin1251(row.utf16, out, &error));
        ExpectError(error, row.error);
    }
}

// Any byte that is not recorded as a letter must map to itself both ways, so an extra entry in
// either table fails.
TEST(Win1251, CasesEveryLetterOfTheCodePageAndNothingElse) {
    std::set<int> letters;
    auto checkPair = [&letters](int capital, int small) {
        SCOPED_TRACE(testing::Message() << std::hex << capital << "/" << small);
        const char c = static_cast<char>(capital);
        const char s = static_cast<char>(small);
        EXPECT_EQ(UpperChar(s), c);
        EXPECT_EQ(UpperChar(c), c);
        EXPECT_EQ(LowerChar(c), s);
        EXPECT_EQ(LowerChar(s), s);
        letters.insert(capital);
        letters.insert(small);
    };
    for (int c = 'A'; c <= 'Z'; ++c) {
        checkPair(c, c + 32);
    }
    for (int c = 0xC0; c <= 0xDF; ++c) {
        checkPair(c, c + 32);
    }
    for (const auto& pair : kNonAsciiPairs) {
        checkPair(pair.Capital, pair.Small);
    }
    // Everything else stays, among them the micro sign 0xB5, which has no capital here.
    for (int b = 0; b < 256; ++b) {
        if (letters.count(b) != 0) {
            continue;
        }
        SCOPED_TRACE(b);
        EXPECT_EQ(UpperChar(static_cast<char>(b)), static_cast<char>(b));
        EXPECT_EQ(LowerChar(static_cast<char>(b)), static_cast<char>(b));
    }
}

TEST(Win1251, CasesWholeTextsAndComparesIgnoringCase) {
    // "ёлка km/h ±" and its capitals
    EXPECT_EQ(UpperCase("\xB8\xEB\xEA\xE0 km/h \xB1"), "\xA8\xCB\xCA\xC0 KM/H \xB1");
    EXPECT_EQ(LowerCase("\xA8\xCB\xCA\xC0 KM/H \xB1"), "\xB8\xEB\xEA\xE0 km/h \xB1");
    std::string text = "\xE4\xE0 yes";
    UpperCaseInPlace(text);
    EXPECT_EQ(text, "\xC4\xC0 YES");

    EXPECT_TRUE(SameTextIgnoringCase("\xE4\xE0", "\xC4\xC0"));
    // Two empty texts are equal: their sizes match and the loop never runs.
    EXPECT_TRUE(SameTextIgnoringCase("", ""));
    // Texts of different sizes are rejected before any character is compared.
    EXPECT_FALSE(SameTextIgnoringCase("KM", "KMH"));
    // UpperChar leaves 0xB5 unchanged, so it never equals 0xCC (М).
    EXPECT_FALSE(SameTextIgnoringCase("\xB5", "\xCC"));  // µ is not a small М
}

}  // namespace
}  // namespace qv
