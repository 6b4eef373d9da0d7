#include "ccmain/ExprHighlighter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "GuiTest/GuiTestSupport.h"
#include "ccmain/WindowColours.h"

namespace qv {
namespace {

const QColor kFuchsia(255, 0, 255);
const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);

class ExprHighlighterTest : public ::testing::Test {
protected:
    ExprHighlighterTest() : m_highlighter(m_editor.document()) {
        QApplication::processEvents();
    }

    void SetText(const QString& text) {
        m_editor.setPlainText(text);
        QApplication::processEvents();
    }
    /// The format applied at column of line, or none (the plain style).
    std::optional<QTextCharFormat> FormatAt(int line, int column) const {
        const QTextBlock block = m_editor.document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (column >= range.start && column < range.start + range.length) {
                return range.format;
            }
        }
        return std::nullopt;
    }
    /// The colour at column of line; black for the plain style.
    QColor ColourAt(int line, int column) const {
        const auto format = FormatAt(line, column);
        return format ? format->foreground().color() : colours::kBlack;
    }

    QPlainTextEdit m_editor;
    ExprHighlighter m_highlighter;
};

TEST_F(ExprHighlighterTest, BracketsTakeTheColourOfTheirDepth) {
    const struct {
        const char* text;
        std::vector<std::pair<int, QColor>> colours;  // column, colour
    } rows[] = {
        {"((()))",
         {{0, kFuchsia}, {1, colours::kBlue}, {2, kLime}, {3, kLime}, {4, colours::kBlue},
          {5, kFuchsia}}},
        // The ")" finds depth 0 and is red and leaves depth -1, so the "(" stands at depth 0.
        {")(", {{0, colours::kRed}, {1, colours::kGreen}}},
        // Further below zero the colours count down from the end of the table.
        {"))(", {{0, colours::kRed}, {1, colours::kRed}, {2, kYellow}}},
        // Five levels in, the cycle starts again.
        {"((((((", {{4, colours::kGreen}, {5, kFuchsia}}},
        // Brackets inside a string literal are text: they change no depth.
        {"'(()' + (1)", {{0, colours::kTeal}, {2, colours::kTeal}, {8, kFuchsia}, {10, kFuchsia}}},
        {"SIN(2 * x) > 1 AND TRUE",
         {{0, colours::kTeal},
          {3, kFuchsia},
          {4, colours::kBlue},
          {6, colours::kOperator},
          {8, colours::kBlack},
          {11, colours::kTeal},
          {15, colours::kOperator},
          {19, colours::kNavy}}},
        {"a, b", {{1, colours::kMaroon}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SetText(row.text);
        for (const auto& [column, colour] : row.colours) {
            EXPECT_EQ(ColourAt(0, column), colour) << "column " << column;
        }
    }
}

TEST_F(ExprHighlighterTest, EveryLexemeIsBoldAndStringsItalic) {
    SetText("  'ab' + 12");
    ASSERT_TRUE(FormatAt(0, 0).has_value());  // blanks before a lexeme go with it
    EXPECT_TRUE(FormatAt(0, 0)->fontItalic());
    EXPECT_EQ(FormatAt(0, 3)->fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(0, 3)->fontItalic());
    EXPECT_FALSE(FormatAt(0, 7)->fontItalic());
    EXPECT_EQ(FormatAt(0, 10)->fontWeight(), QFont::Bold);
}

TEST_F(ExprHighlighterTest, DepthCarriesFromLineToLineAndEditsRecolourWhatFollows) {
    SetText("(1 +\n(2)\n)");
    EXPECT_EQ(ColourAt(1, 0), colours::kBlue);
    EXPECT_EQ(ColourAt(2, 0), kFuchsia);

    // One "(" typed at the very start deepens every bracket below it.
    QTextCursor cursor(m_editor.document());
    cursor.insertText("(");
    QApplication::processEvents();
    EXPECT_EQ(ColourAt(0, 1), colours::kBlue);
    EXPECT_EQ(ColourAt(1, 0), kLime);
    EXPECT_EQ(ColourAt(2, 0), colours::kBlue);
    // The edit is the user's only: colours never enter the undo history.
    m_editor.undo();
    QApplication::processEvents();
    EXPECT_EQ(m_editor.toPlainText(), "(1 +\n(2)\n)");
    EXPECT_FALSE(m_editor.document()->isUndoAvailable());
}

TEST_F(ExprHighlighterTest, ColouringStopsAtTheFirstLexicalError) {
    SetText("(1 + \"ab\n(2)");
    EXPECT_EQ(ColourAt(0, 0), kFuchsia);
    EXPECT_EQ(ColourAt(0, 3), colours::kOperator);
    EXPECT_FALSE(FormatAt(0, 5).has_value());  // the unterminated string and all after it
    EXPECT_FALSE(FormatAt(1, 0).has_value());
    EXPECT_FALSE(FormatAt(1, 1).has_value());

    // Mending the error colours the rest again.
    QTextCursor cursor(m_editor.document()->findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("\"");
    QApplication::processEvents();
    EXPECT_EQ(ColourAt(0, 6), colours::kTeal);
    EXPECT_EQ(ColourAt(1, 0), colours::kBlue);
}

TEST_F(ExprHighlighterTest, SwitchedOffEverythingIsPlain) {
    SetText("(1 + 2)");
    m_highlighter.SetEnabled(false);
    EXPECT_TRUE(m_editor.document()->firstBlock().layout()->formats().isEmpty());
    m_highlighter.SetEnabled(true);
    EXPECT_EQ(ColourAt(0, 0), kFuchsia);
}

}  // namespace
}  // namespace qv
