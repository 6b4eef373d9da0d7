// The expression lexer: turns the lines of an expression into classified lexemes one at a time.
// The compiler derives from it; the window keeps a second one for syntax highlighting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Lexeme classes.
enum : std::uint8_t {
    lcError = 0,         // no lexeme could be read; Message says why
    lcIdentifier = 1,    // a name in no keyword list, upper case
    lcReserved = 2,      // a reserved word
    lcArithmetic = 3,    // arithmetic or string operator
    lcLogical = 4,       // logical operator word
    lcComparison = 5,    // comparison operator
    lcNumber = 6,        // number with optional deviation and unit, compacted
    lcConstant = 8,      // constant word
    lcString = 9,        // string literal without quotes, letters as typed
    lcPunctuation = 10,  // one punctuation character
    lcFunction = 11,     // built-in function name
    lcEnd = 12,          // end of text; LexemeText keeps the previous lexeme
};

class TCustomCode {
public:
    TCustomCode() = default;
    virtual ~TCustomCode() = default;

    std::int32_t LineIndex = 0;  ///< 0-based line being read
    std::int32_t Column = 1;     ///< 1-based position of the next character in that line
    std::vector<std::string> Lines;
    std::uint8_t LexemeClass = lcError;
    std::string LexemeText;
    std::string Message;

    void Reset();
    /// Reads the next lexeme into LexemeClass, LexemeText and Message.
    void NextLexeme();
    /// Position just after the current lexeme in the whole text (1-based, CR LF counts two).
    std::int64_t EndOffset() const;

    static bool IsArithmeticWord(std::string_view s);
    static bool IsReservedWord(std::string_view s);
    static bool IsComparisonWord(std::string_view s);
    static bool IsLogicalWord(std::string_view s);
    static bool IsFunctionWord(std::string_view s);
    static bool IsConstantWord(std::string_view s);
};

/// True for the empty text, or a letter of the identifier alphabet followed by letters and digits.
bool IsIdentifierText(std::string_view s);

}  // namespace qv
