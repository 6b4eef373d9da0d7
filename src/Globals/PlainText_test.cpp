// Line breaking and blank trimming.
#include "Globals/PlainText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// "a\n\rb" gives an empty middle line because LF then CR are two breaks. In "a\n\r\nb" the CR LF
// after the LF is one break, so there is still only one empty line. A final break adds no line.
TEST(SplitTextLines, BreaksAtCrLfCrOrLfAndAFinalBreakStartsNoLine) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } rows[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"x\ry\nz\r\n\nw\r", {"x", "y", "z", "", "w"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SplitTextLines(row.text), row.lines);
    }
}

// AppendTextLines adds after the entries already in the vector rather than clearing it.
TEST(SplitTextLines, AppendingKeepsTheLinesAlreadyThere) {
    std::vector<std::string> lines = {"first"};
    AppendTextLines("a\nb", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "a", "b"}));
}

// Only spaces are trimmed, so tabs stay as text. A text of spaces alone trims to empty.
TEST(TrimBlanks, RemovesSpacesOnlyAtBothEnds) {
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
}

}  // namespace
}  // namespace qv
