/*
 * Tests the unit-text lexer by calling NextToken over a source and comparing each token's class
 * and text with a table, then checks where Position, TokenText and Message stand at the end and at
 * an invalid symbol. The Tokens helper resets the lexer, sets Source and Position, and joins the
 * tokens as "class:text" until the end class or an invalid symbol.
 */
#include "LexAnGl/TUnitCode.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

/// Every token as "class:text" up to the end (class 5, not written) or an invalid symbol.
std::string Tokens(const std::string& source) {
    TUnitCode code;
    code.Reset();
    code.Source = source;
    // Reading starts at the first character. In the second test, after "KM" the lexer reports
    // Position 3, one past the token.
    code.Position = 1;
    std::string dump;
    // The cap of 100 steps makes a lexer that never reaches the end fail with "(does not end)"
    // instead of hanging the test.
    for (int step = 0; step < 100; ++step) {
        code.NextToken();
        if (code.TokenClass == tcEnd) {
            return dump;
        }
        if (!dump.empty()) {
            dump += ' ';
        }
        dump += std::to_string(code.TokenClass) + ":" + code.TokenText;
        // An invalid symbol does not move the lexer on, as the second test shows, so the loop has
        // to stop here. Its message follows "!".
        if (code.TokenClass == tcInvalid) {
            return dump + "!" + code.Message;
        }
    }
    return dump + " (does not end)";
}

TEST(TUnitCode, ReadsNamesOperatorsSignedIntegersAndParentheses) {
    const struct {
        const char* source;
        const char* tokens;
    } rows[] = {
        {"KG*M/S^-2", "1:KG 2:* 1:M 2:/ 1:S 2:^ 3:-2"},
        {" ( M2_x ) ^ 1 / 2 ", "4:( 1:M2_x 4:) 2:^ 3:1 2:/ 3:2"},
        {"M^-", "1:M 2:^ 3:-"},
        {"-12-3", "3:-12 3:-3"},
        {"_\xC0\xE1", "1:_\xC0\xE1"},
        {"", ""},
        {"   ", ""},
        {"m", "0:!Invalid symbolm"},  // a name starts with a capital: the text is upper-cased first
        {"M+S", "1:M 0:!Invalid symbol+"},
        {"M S#", "1:M 1:S 0:!Invalid symbol#"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(Tokens(row.source), row.tokens);
    }
}

// At the end, TokenText still holds the last token and Position does not move. Repeated calls
// after an invalid symbol report it again at the same Position.
TEST(TUnitCode, KeepsPositionAndTextAtTheEndAndAtAnInvalidSymbol) {
    TUnitCode code;
    code.Source = "KM  ";
    code.NextToken();
    EXPECT_EQ(code.Position, 3);
    code.NextToken();
    EXPECT_EQ(code.TokenClass, tcEnd);
    EXPECT_EQ(code.TokenText, "KM");
    EXPECT_EQ(code.Position, 3);

    // Reset empties Source and TokenText, so one object can read a second text.
    code.Reset();
    EXPECT_EQ(code.Source, "");
    EXPECT_EQ(code.TokenText, "");
    code.Source = "M #";
    code.NextToken();
    code.NextToken();
    EXPECT_EQ(code.TokenClass, tcInvalid);
    EXPECT_EQ(code.Message, "Invalid symbol#");
    EXPECT_EQ(code.Position, 3);
    code.NextToken();
    EXPECT_EQ(code.TokenClass, tcInvalid);
    EXPECT_EQ(code.Position, 3);
}

}  // namespace
}  // namespace qv
