/*
 * Checks the edge between QString and Windows-1251: every byte round-trips, a character with no
 * byte is refused and its code point reported, the positional text keeps lengths equal, and the
 * first unmappable character is found and named in a message.
 */
#include "Globals/QtText.h"

#include <gtest/gtest.h>

#include "GuiTest/GuiTestSupport.h"

namespace qv {
namespace {

TEST(QtText, RoundTripsEveryByteAndRefusesWhatWindows1251CannotHold) {
    std::string all;
    // Bytes 1 to 255 must come back unchanged after ToQString and then FromQString.
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    std::string back;
    ASSERT_TRUE(FromQString(ToQString(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(ToQString("5 \xB1 0.1"), QString::fromUtf8("5 ± 0.1"));

    ConversionError error;
    // Conversion fails at 中 and reports its code point through error.
    EXPECT_FALSE(FromQString(QString::fromUtf8("ab中"), back, &error));
    EXPECT_EQ(error.CodePoint, U'中');
}

TEST(QtText, PositionalTextKeepsEveryCharacterInItsPlace) {
    const QString text = QString::fromUtf8("x 中 ± 😀 Я");
    const std::string positional = ToWin1251Positional(text);
    ASSERT_EQ(positional.size(), static_cast<std::size_t>(text.size()));
    EXPECT_EQ(positional, "x ? \xB1 ?? \xDF");
}

TEST(QtText, NamesTheFirstCharacterItCannotHold) {
    const struct {
        const char* utf8;
        const char* character;
        const char* code;
    } rows[] = {{"ok ±", "", ""}, {"a中b", "中", "U+4E2D"}, {"x😀", "😀", "U+1F600"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.utf8);
        const QString found = FirstUnmappableCharacter(QString::fromUtf8(row.utf8));
        EXPECT_EQ(found, QString::fromUtf8(row.character));
        if (!found.isEmpty()) {
            EXPECT_TRUE(UnmappableMessage(found).contains(row.code)) << UnmappableMessage(found).toStdString();
        }
    }
    EXPECT_EQ(UnmappableMessage(QString::fromUtf8("中")),
              "The character U+4E2D cannot be used: expressions, names and values are kept in "
              "the Windows-1251 character set, which has no such character.");
    std::string core;
    // The message must itself convert to Windows-1251; naming the character by its code makes this
    // hold even for 😀.
    EXPECT_TRUE(FromQString(UnmappableMessage(QString::fromUtf8("😀")), core));
}

}  // namespace
}  // namespace qv
