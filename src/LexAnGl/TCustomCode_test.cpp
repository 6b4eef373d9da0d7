/*
 * Tests drive TCustomCode over whole texts and check each lexeme's class and text, its messages,
 * positions and end offsets, along with IsIdentifierText and the identifier alphabet. Most cases
 * go through Lex, which loads the lines into a fresh lexer and dumps "class:text" until lcEnd or
 * lcError, so one expected string fixes both the lexeme sequence and where reading stops. Other
 * tests call NextLexeme step by step to check LineIndex, Column and EndOffset, including on one
 * object that is given new text. A randomized test checks that reading always reaches an end or an
 * error while the offsets grow.
 */
#include "LexAnGl/TCustomCode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

// "±" and Cyrillic words in Windows-1251.
const std::string kPm = "\xB1";
const std::string kDaTyped = "\xC4\xE0";       // "Da" as typed, mixed case
const std::string kNetTyped = "\xED\xE5\xF2";  // "net" in small letters

/// Reads the whole text and writes every lexeme as "class:text", blank-separated; an error ends
/// the dump with "0:text!message", the end of text with nothing.
std::string Lex(const std::vector<std::string>& lines) {
    TCustomCode code;
    code.Reset();
    code.SetLines(lines);
    std::string dump;
    for (;;) {
        code.NextLexeme();
        // The end is tested before anything is appended, so it adds nothing to the dump even
        // though LexemeText still holds the previous lexeme.
        if (code.LexemeClass == lcEnd) {
            return dump;
        }
        if (!dump.empty()) {
            dump += ' ';
        }
        dump += std::to_string(code.LexemeClass) + ":" + code.LexemeText;
        // Class lcError prints as "0", so a failing read shows as "0:" plus the partial text, then
        // "!" and the message.
        if (code.LexemeClass == lcError) {
            return dump + "!" + code.Message;
        }
    }
}

// One single-line input and the exact dump Lex must return for it.
struct LexRow {
    std::string text;
    std::string lexemes;
};

void ExpectLexemes(const std::vector<LexRow>& rows) {
    for (const auto& row : rows) {
        // Labels failures with the input, and EXPECT_EQ keeps going, so every failing row of a
        // table is reported.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Lex({row.text}), row.lexemes);
    }
}

TEST(TCustomCode, ReadsOperatorsAndPunctuation) {
    // Longer operators win: "<>" and "<=" are single comparisons. "&&" is arithmetic, while "&"
    // before a letter is punctuation. A leading "-" is a separate operator, not part of the
    // number.
    ExpectLexemes({
        {"a<>b", "1:A 5:<> 1:B"},
        {"a<=b>=c", "1:A 5:<= 1:B 5:>= 1:C"},
        {"a==b=c", "1:A 5:== 1:B 5:= 1:C"},
        {"a<b>c", "1:A 5:< 1:B 5:> 1:C"},
        {"a/:b/c", "1:A 3:/: 1:B 3:/ 1:C"},
        {"a&&b", "1:A 3:&& 1:B"},
        {"a&b", "1:A 10:& 1:B"},
        {"a &", "1:A 3:&"},
        {"-5+x*y%z", "3:- 6:5 3:+ 1:X 3:* 1:Y 3:% 1:Z"},
        {"x IN y", "1:X 3:IN 1:Y"},
        {"f(a,b).c:d?e\\[1]{2}^3",
         "1:F 10:( 1:A 10:, 1:B 10:) 10:. 1:C 10:: 1:D 10:? 1:E 10:\\ "
         "10:[ 6:1 10:] 10:{ 6:2 10:} 10:^ 6:3"},
        {kPm + "x", "10:" + kPm + " 1:X"},
    });
}

TEST(TCustomCode, ClassifiesNamesByTheFirstKeywordListThatHoldsThem) {
    // Names are upper-cased before lookup and must match a whole listed word, so TRUEX stays an
    // identifier. "in" gives 3:IN because kArithmeticList is searched before kComparisonList,
    // though both hold IN.
    ExpectLexemes({
        {"t tRue " + kDaTyped + " " + kNetTyped + " yes no \xE8\xF1\xF2\xE8\xED\xE0",
         "1:T 8:TRUE 8:\xC4\xC0 8:\xCD\xC5\xD2 8:YES 8:NO 8:\xC8\xD1\xD2\xC8\xCD\xC0"},
        {"sum Len ispocedure pi", "11:SUM 11:LEN 11:ISPOCEDURE 11:PI"},
        {"begin of for_all_states actual", "2:BEGIN 2:OF 2:FOR_ALL_STATES 2:ACTUAL"},
        {"and \xE8 Or \xE8\xEB\xE8 not \xED\xE5",
         "4:AND 4:\xC8 4:OR 4:\xC8\xCB\xC8 4:NOT 4:\xCD\xC5"},
        {"div mod in", "3:DIV 3:MOD 3:IN"},
        {"_x1 abc_2 \xEF\xE5\xF0\xE5\xEC\xE5\xED\xED\xE0\xFF",
         "1:_X1 1:ABC_2 1:\xCF\xC5\xD0\xC5\xCC\xC5\xCD\xCD\xC0\xDF"},
        {"TRUEX SUMS ANDY", "1:TRUEX 1:SUMS 1:ANDY"},
    });
}

TEST(TCustomCode, ReadsNumbersWithDeviationAndUnitAsOneCompactLexeme) {
    // Blanks between the number, its deviation and its unit are dropped, but blanks inside the
    // brackets are kept. On error the text holds what was read up to the fault: "5±(;2)" stops
    // after "(". "1E+" is accepted, while a bare "1E" fails with empty text.
    ExpectLexemes({
        {"5 " + kPm + " ( 0.1 ; 0.2 ) [ m ]", "6:5" + kPm + "(0.1;0.2)[ M ]"},
        {"5" + kPm + "0.1[km/h]", "6:5" + kPm + "0.1[KM/H]"},
        {"12.5 " + kPm + " 0.5 x", "6:12.5" + kPm + "0.5 1:X"},
        {"2.5E-3+1", "6:2.5E-3 3:+ 6:1"},
        {"1e5", "6:1E5"},
        {"1\xE5"
         "5",
         "6:1E5"},  // the Cyrillic small ie is an exponent letter too
        {"1E+", "6:1E+"},
        {"5 [m]", "6:5[M]"},
        {"5 [] x", "6:5[] 1:X"},
        {"3x", "6:3 1:X"},
        {"7 (", "6:7 10:("},
        {"1E", "0:!Invalid numeric syntax"},
        {"5" + kPm, "0:5" + kPm + "!Invalid numeric syntax"},
        {"5" + kPm + "   ", "0:5" + kPm + "!Invalid numeric syntax"},
        {"5" + kPm + "x", "0:5" + kPm + "!Invalid numeric syntax"},
        {"5" + kPm + "(1;2", "0:5" + kPm + "(1;2!Invalid numeric syntax"},
        {"5" + kPm + "(1;", "0:5" + kPm + "(1;!Invalid numeric syntax"},
        {"5" + kPm + "(;2)", "0:5" + kPm + "(!Invalid numeric syntax"},
        {"5 [m", "0:5[!Invalid numeric syntax"},
        {"5 []", "0:5[!Invalid numeric syntax"},
    });
}

TEST(TCustomCode, ReadsStringLiteralsAsTyped) {
    // A doubled quote stands for one quote, and the other quote kind is plain text. "'abc''" is
    // unterminated because its last two quotes are read as one escaped quote.
    ExpectLexemes({
        {"'it''s' + \"Say \"\"Hi\"\"\"", "9:it's 3:+ 9:Say \"Hi\""},
        {"'' \"\" 'a\"b'", "9: 9: 9:a\"b"},
        {"'Mixed Case \xC4\xE0'", "9:Mixed Case \xC4\xE0"},
        {"'abc", "0:!Unterminated string"},
        {"x '", "1:X 0:!Unterminated string"},
        {"'abc''", "0:!Unterminated string"},
    });
}

TEST(TCustomCode, ReportsUnknownSymbolsWithoutMoving) {
    const struct {
        std::string text;
        std::string message;
        int column;
    } rows[] = {{"a\tb", "Unknown symbol:\t", 2},
                {"5 #", "Unknown symbol:#", 3},
                {"x;", "Unknown symbol:;", 2},
                {"\xB8", "Unknown symbol:\xA8", 1},  // small yo upper-cases to Yo, not a letter
                {std::string("a\0b", 3), std::string("Unknown symbol:\0", 16), 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TCustomCode code;
        code.SetLines({row.text});
        do {
            code.NextLexeme();
        } while (code.LexemeClass != lcError && code.LexemeClass != lcEnd);
        EXPECT_EQ(code.LexemeClass, lcError);
        EXPECT_EQ(code.Message, row.message);
        EXPECT_EQ(code.LexemeText, "");
        EXPECT_EQ(code.LineIndex, 0);
        // Column stays on the offending character, for example 3 for the "#" in "5 #".
        EXPECT_EQ(code.Column, row.column);
    }
}

TEST(TCustomCode, SkipsBlankAndEmptyLines) {
    EXPECT_EQ(Lex({"", "   ", "", "  x  ", "  ", ""}), "1:X");
    EXPECT_EQ(Lex({"a", "", "b"}), "1:A 1:B");
    EXPECT_EQ(Lex({"", "   ", ""}), "");
    // An empty vector reads like all-blank lines: the first read is already the end.
    EXPECT_EQ(Lex({}), "");
}

TEST(TCustomCode, TracksPositionsAndEndOffsets) {
    TCustomCode code;
    code.SetLines({"ab + 1", "", "  c"});
    const struct {
        const char* text;
        int line;
        int column;
        std::int64_t endOffset;
    } steps[] = {{"AB", 0, 3, 3}, {"+", 0, 5, 5}, {"1", 1, 1, 9}, {"C", 3, 1, 16}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        code.NextLexeme();
        EXPECT_EQ(code.LexemeText, step.text);
        EXPECT_EQ(code.LineIndex, step.line);
        EXPECT_EQ(code.Column, step.column);
        EXPECT_EQ(code.EndOffset(), step.endOffset);
    }
    // The end keeps the last lexeme's text and position.
    code.NextLexeme();
    EXPECT_EQ(code.LexemeClass, lcEnd);
    EXPECT_EQ(code.LexemeText, "C");
    EXPECT_EQ(code.EndOffset(), 16);

    // A new text after Reset gets its own offsets, though its lines are shorter.
    code.Reset();
    EXPECT_EQ(code.LexemeClass, lcError);
    EXPECT_EQ(code.LexemeText, "");
    EXPECT_TRUE(code.SourceLines().empty());
    code.SetLines({"5"});
    code.NextLexeme();
    EXPECT_EQ(code.LexemeText, "5");
    // "5" ends its line, so this is (1+2)+1 = 4. A running sum kept from the longer old text would
    // give a larger value.
    EXPECT_EQ(code.EndOffset(), 4);

    code.Reset();
    code.SetLines({"x  ", "y"});
    code.NextLexeme();
    EXPECT_EQ(code.EndOffset(), 2);
    code.NextLexeme();
    EXPECT_EQ(code.EndOffset(), (3 + 2) + (1 + 2) + 1);
}

// The highlighter gives an edited line of the same length many times a second; the lexer must
// never read what it kept upper-cased of the old text.
TEST(TCustomCode, NewTextNeverReadsTheKeptUpperCasedLine) {
    TCustomCode code;
    code.SetLines({"ab", "1+2"});
    code.NextLexeme();
    code.NextLexeme();
    EXPECT_EQ(code.LexemeText, "1");
    // After "1": (2+2)+2 = 6. The next text's second line has the same length, but its first line
    // does not, so "X" must give (4+2)+2 = 8.
    EXPECT_EQ(code.EndOffset(), 6);
    code.SetLines({"abcd", "x*y"});
    code.NextLexeme();
    EXPECT_EQ(code.LexemeText, "ABCD");
    code.NextLexeme();
    EXPECT_EQ(code.LexemeText, "X");
    EXPECT_EQ(code.EndOffset(), 8);
    code.NextLexeme();
    EXPECT_EQ(code.LexemeText, "*");

    code.SetLine("1+2");
    code.NextLexeme();
    code.NextLexeme();
    // Same length and same line index as "1+2", so the "-" shows the upper-cased copy was rebuilt
    // from the new line.
    code.SetLine("1-2");
    code.NextLexeme();
    code.NextLexeme();
    EXPECT_EQ(code.LexemeText, "-");

    code.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(code.SourceLines(), (std::vector<std::string>{"a", "b", "c", "d"}));
    code.NextLexeme();
    EXPECT_EQ(code.LexemeText, "A");
    // CR LF, LF and CR all split lines, and each break counts two here: (1+2)+1 = 4.
    EXPECT_EQ(code.EndOffset(), 4);  // at the end of a line the lexer stands on the next
}

TEST(TCustomCode, UnterminatedStringMovesPastTheLineUnlessTheQuoteEndsIt) {
    TCustomCode code;
    code.SetLines({"x 'abc", "y"});
    code.NextLexeme();
    code.NextLexeme();
    EXPECT_EQ(code.Message, "Unterminated string");
    // The lexer leaves "x 'abc" and stands at the start of the next line.
    EXPECT_EQ(code.LineIndex, 1);
    EXPECT_EQ(code.Column, 1);

    code.Reset();
    code.SetLines({"x '", "y"});
    code.NextLexeme();
    code.NextLexeme();
    EXPECT_EQ(code.Message, "Unterminated string");
    EXPECT_EQ(code.LineIndex, 0);
    // With the quote as the last character, the position stays on the quote at column 3.
    EXPECT_EQ(code.Column, 3);
}

TEST(TCustomCode, KeywordTestsFindTheWordBetweenBlanksAnywhereInTheList) {
    // Each test looks for the word with a blank on each side, so "" matches the double blank and
    // the two-word "== <>" matches too. Case counts: "in" fails.
    EXPECT_TRUE(TCustomCode::IsArithmeticWord("IN"));
    EXPECT_TRUE(TCustomCode::IsArithmeticWord(":="));
    EXPECT_FALSE(TCustomCode::IsArithmeticWord("in"));
    EXPECT_TRUE(TCustomCode::IsComparisonWord("IN"));
    EXPECT_TRUE(TCustomCode::IsComparisonWord("$"));
    EXPECT_TRUE(TCustomCode::IsComparisonWord(""));  // the double blank holds the empty word
    EXPECT_FALSE(TCustomCode::IsComparisonWord("N"));
    EXPECT_TRUE(TCustomCode::IsComparisonWord("== <>"));
    EXPECT_TRUE(TCustomCode::IsReservedWord("OF"));
    EXPECT_TRUE(TCustomCode::IsReservedWord("FIND"));
    EXPECT_FALSE(TCustomCode::IsReservedWord("FUNC"));
    EXPECT_TRUE(TCustomCode::IsLogicalWord("\xC8\xCB\xC8"));
    EXPECT_TRUE(TCustomCode::IsFunctionWord("GLOBALVAR"));
    EXPECT_TRUE(TCustomCode::IsConstantWord("+"));
    EXPECT_FALSE(TCustomCode::IsConstantWord("-"));  // the list ends without a blank after it
    // "N" occurs inside "IN" as plain text, yet IsComparisonWord("N") is false, since the blanks
    // it adds stop the match.
    EXPECT_TRUE(std::string_view(kComparisonList).find("N") != std::string_view::npos);
}

TEST(IsIdentifierText, AcceptsLettersThenLettersAndDigits) {
    const struct {
        std::string text;
        bool identifier;
    } rows[] = {{"", true},
                {"abc", true},
                {"_x1", true},
                {"Z9_", true},
                {"\xEF\xE5\xF0\xE5\xEC", true},  // Cyrillic in small letters
                {"1a", false},
                {"a b", false},
                {"a-b", false},
                {"\xB8\xEB\xEA\xE0", false},  // starts with yo, outside the alphabet
                {"\xE0\xB8", false},
                {std::string("a\0", 2), false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsIdentifierText(row.text), row.identifier);
    }
}

TEST(IsIdentifierText, AlphabetIsUnderscoreLatinAndCyrillicCapitals) {
    // 59 = underscore + 26 Latin + 32 Cyrillic capitals. The loop checks the range test in
    // IsIdentifierLetter against a plain search of the alphabet for all 256 bytes.
    EXPECT_EQ(kIdentifierAlphabet.size(), 59u);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        SCOPED_TRACE(byte);
        EXPECT_EQ(IsIdentifierLetter(c), kIdentifierAlphabet.find(c) != std::string_view::npos);
    }
}

// Every lexeme moves the end offset forward, and reading ends on any bytes, however long the
// lines; run under the sanitizers this also checks that nothing is read out of bounds.
TEST(TCustomCode, ReadsAnyBytesToAnEndOrAnError) {
    // A fixed seed makes every run read the same texts.
    std::mt19937 random(20240611);
    std::string alphabet = "ab1E.;()[]'\"&<=>+-*/: \t\xC5\xE5\xFF" + kPm;
    alphabet += '\0';
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int text = 0; text < 3000; ++text) {
        std::vector<std::string> lines(1 + text % 4);
        for (auto& line : lines) {
            const std::size_t size = length(random);
            for (std::size_t i = 0; i < size; ++i) {
                // One text in three uses arbitrary bytes. The others mix characters that start or
                // break lexemes, such as quotes, brackets, "±", tab and NUL.
                line += text % 3 == 0 ? static_cast<char>(anyByte(random)) : alphabet[pick(random)];
            }
        }
        TCustomCode code;
        code.SetLines(lines);
        std::int64_t offset = 0;
        for (int step = 0;; ++step) {
            // A text holds at most 4 × 40 bytes, so 200 reads are more than enough. A lexer that
            // stops advancing fails here instead of looping.
            ASSERT_LT(step, 200);
            code.NextLexeme();
            if (code.LexemeClass == lcEnd || code.LexemeClass == lcError) {
                break;
            }
            // Strictly greater: each lexeme must move the end forward.
            ASSERT_GT(code.EndOffset(), offset);
            offset = code.EndOffset();
        }
    }

    // One long line of many lexemes, and one long number.
    TCustomCode code;
    std::string line;
    for (int i = 0; i < 20000; ++i) {
        line += "x1+";
    }
    code.SetLines({line + "2", std::string(100000, '9') + "[m]"});
    int lexemes = 0;
    do {
        code.NextLexeme();
        ++lexemes;
    } while (code.LexemeClass != lcEnd && code.LexemeClass != lcError);
    EXPECT_EQ(code.LexemeClass, lcEnd);
    // "x1+" repeated 20000 times gives 40000 lexemes, then "2", then the long number, then the
    // read that returns the end.
    EXPECT_EQ(lexemes, 40000 + 1 + 1 + 1);
    EXPECT_EQ(code.LexemeText.size(), 100003u);
    EXPECT_EQ(code.EndOffset(), static_cast<std::int64_t>(line.size()) + 1 + 2 + 100003 + 2 + 1);
}

}  // namespace
}  // namespace qv
