// The expression lexer: turns the lines of an expression into classified lexemes one at a time.
// The compiler derives from it; the window keeps a second one for syntax highlighting.
#pragma once

#include <cstddef>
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

/// Letters of names: underscore, the Latin capitals, then the Cyrillic capitals without Yo.
inline constexpr std::string_view kIdentifierAlphabet =
    "_ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
    "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDC\xDB\xDA\xDD\xDE\xDF";

/// True when c occurs in kIdentifierAlphabet (no upper-casing).
constexpr bool IsIdentifierLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '_' || (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDF);
}

// Keyword lists. A word belongs to a list when the word with one blank before and one after
// occurs in the list's string. A name is classified by the first list, in this order, that
// holds it.
inline constexpr std::string_view kArithmeticList = " + - * / DIV /: MOD % IN $ := && ";
inline constexpr std::string_view kReservedList =
    " BEGIN END IF THEN ELSE ENDIF PROCEDURE FUNCTION QUERY FOREACH FOR TO ENDDO WHILE VAR CONST "
    "OF  FIND TOP BOTTOM RANDOM ALL STATES OBJECTS WITHIN CONTENT HISTORY LIST EVERYTHING "
    "CONDITION FOR_ALL_STATES NONBOOLEAN ACTUAL ";
/// Also searched as plain text: an operator is a comparison when its text occurs anywhere here.
inline constexpr std::string_view kComparisonList = " > < =  == <> >= <= IN $ ";
/// AND, I, OR, ILI, NOT, NE (the Russian words in Windows-1251).
inline constexpr std::string_view kLogicalList = " AND \xC8 OR \xC8\xCB\xC8 NOT \xCD\xC5 ";
inline constexpr std::string_view kFunctionList =
    " SETUNITS COMPAREUNITS GETUNITS GETNUMBER SIGN ABS ROUND TRUNC EXP LN POWER RPOWER LOGN SIN "
    "COS TAN COTAN ARCSIN ARCCOS ARCTAN SINH COSH TANH SQRT PI NOW ORIGIN DATE TIME DAY MONTH "
    "YEAR HOURS MINUTES SECONDS INCYEAR INCMONTH INCDAY INCHOURS INCMINUTES INCSECONDS LEN SUBSTR "
    "UPPER LOWER AT TRIM LTRIM RTRIM LINECOUNT ADDLINES DELETELINES INSERTLINES IFF ISNULL "
    "ISNUMERIC ISINTEGER ISREAL ISDATETIME ISBOOLEAN ISERROR ISTEXT ISSTRING ISCALCULATED ISQUERY "
    "ISFUNCTION ISPOCEDURE ISFORMULA ISAUTOFORMULA ISLINK ISOBJECT ISARRAY ISIDENTIFIER "
    "ISPARAMETER ISUNIT OBJECT ACTUALSTATE CONTENTOF HISTORYOF SUM MEAN MAX MIN COUNT EXECUTE "
    "GLOBALVAR LEN ";
/// TRUE, FALSE, ISTINA, LOZH, YES, DA, NET, NO (the Russian words in Windows-1251).
inline constexpr std::string_view kConstantList =
    " TRUE FALSE \xC8\xD1\xD2\xC8\xCD\xC0 \xCB\xCE\xC6\xDC YES \xC4\xC0 \xCD\xC5\xD2 NO + -";

class TCustomCode {
public:
    TCustomCode() = default;
    virtual ~TCustomCode() = default;
    TCustomCode(const TCustomCode&) = default;
    TCustomCode& operator=(const TCustomCode&) = default;

    std::int32_t LineIndex = 0;  ///< 0-based line being read
    std::int32_t Column = 1;     ///< 1-based position of the next character in that line
    std::uint8_t LexemeClass = lcError;
    std::int32_t LexemeLine = 0;    ///< 0-based line where the current lexeme begins
    std::int32_t LexemeColumn = 0;  ///< 1-based column where it begins; 0 before the first
    std::string LexemeText;
    std::string Message;

    /// Back to the start: no lexeme, no message, position 1 of line 0, no lines.
    void Reset();
    /// Reset, then the lines of text (split at CR LF, CR or LF) are what is read.
    void SetText(std::string_view text);
    /// Reset, then lines are what is read.
    void SetLines(std::vector<std::string> lines);
    /// Reset, then the one line is what is read (the highlighter reads a line at a time).
    void SetLine(std::string_view line);
    /// The lines being read.
    const std::vector<std::string>& SourceLines() const { return Lines; }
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

protected:
    /// The source lines. Filled only through Reset and the Set functions (the compiler fills
    /// them in place after Reset), so the upper-cased copy of the current line kept between
    /// lexemes never outlives its text.
    std::vector<std::string> Lines;

private:
    /// The line at index, upper-cased; kept until another line is asked for or Reset.
    const std::string& UpperLine(std::size_t index);
    void ReadLexeme(const std::string& line, std::size_t& pos);
    /// Drops what is kept of the lines: the upper-cased line and the running offset.
    void ForgetLines();

    static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
    std::string m_upperLine;
    std::size_t m_upperIndex = kNoLine;
    const char* m_upperSource = nullptr;

    // Sum of (length + 2) over the first m_offsetLines lines, so that EndOffset after each
    // lexeme costs only the lines passed since the last call.
    mutable std::size_t m_offsetLines = 0;
    mutable std::int64_t m_offsetSum = 0;
    mutable const std::string* m_offsetOwner = nullptr;
};

/// True for the empty text, or a letter of the identifier alphabet followed by letters and digits.
bool IsIdentifierText(std::string_view s);

}  // namespace qv
