// The expression lexer. Each line is upper-cased once when reading reaches it; string
// literals are cut from the line as typed. A lexeme never spans a line break.
#include "LexAnGl/TCustomCode.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "Globals/PlainText.h"
#include "Globals/Win1251.h"

namespace qv {

namespace {

constexpr std::string_view kOperatorChars = "+-*/%><=&";
// The apostrophe, "&" and the double quote are read by earlier rules before this list is used.
constexpr std::string_view kPunctuationChars = "'&.,:\"?\\()[]{}\xB1^";

// Membership in a short set of characters by table: the lexer asks it for almost every lexeme.
class CharSet {
public:
    constexpr explicit CharSet(std::string_view chars) {
        for (const char c : chars) {
            m_has[static_cast<unsigned char>(c)] = true;
        }
    }
    constexpr bool Has(char c) const { return m_has[static_cast<unsigned char>(c)]; }

private:
    bool m_has[256] = {};
};

constexpr CharSet kOperatorSet(kOperatorChars);
constexpr CharSet kPunctuationSet(kPunctuationChars);

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNameChar(char c) {
    return IsIdentifierLetter(c) || IsDigit(c);
}

/// True when word, with one blank before and one after, occurs in list.
bool ListHolds(std::string_view list, std::string_view word) {
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t at = list.find(word, from);
        if (at == std::string_view::npos) {
            return false;
        }
        const std::size_t after = at + word.size();
        if (at > 0 && list[at - 1] == ' ' && after < list.size() && list[after] == ' ') {
            return true;
        }
        from = at + 1;
    }
    return false;
}

/// Class of a name by the first keyword list that holds it; lcIdentifier when none does.
/// A name has no blanks, so "occurs with a blank on each side" is the same as being one of the
/// blank-separated words of the list, and the words can be looked up in one table.
std::uint8_t ClassOfName(std::string_view name) {
    static const std::unordered_map<std::string_view, std::uint8_t> kClassOfWord = [] {
        std::unordered_map<std::string_view, std::uint8_t> table;
        const struct {
            std::string_view list;
            std::uint8_t lexemeClass;
        } lists[] = {{kArithmeticList, lcArithmetic}, {kReservedList, lcReserved},
                     {kComparisonList, lcComparison}, {kLogicalList, lcLogical},
                     {kFunctionList, lcFunction},     {kConstantList, lcConstant}};
        for (const auto& entry : lists) {
            const std::string_view list = entry.list;
            std::size_t start = 0;
            while (start < list.size()) {
                const std::size_t end = list.find(' ', start);
                if (end == std::string_view::npos) {
                    break;  // a last word without a blank after it is in no list
                }
                if (end > start && start > 0) {
                    // The first list that holds a word decides its class.
                    table.emplace(list.substr(start, end - start), entry.lexemeClass);
                }
                start = end + 1;
            }
        }
        return table;
    }();
    const auto found = kClassOfWord.find(name);
    if (found == kClassOfWord.end()) {
        return lcIdentifier;
    }
    return found->second;
}

/// The first non-blank position at or after pos; pos itself when only blanks remain.
std::size_t SkipBlanks(std::string_view line, std::size_t pos) {
    std::size_t at = pos;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    return at < line.size() ? at : pos;
}

/// True when the line has ended at pos or only blanks remain there.
bool AtEndOrBlank(std::string_view line, std::size_t pos) {
    return pos >= line.size() || line[pos] == ' ';
}

/// Reads digits, an optional fraction and an optional exponent after optional blanks, appending
/// them to out. False when nothing was read, or when an "E" ends the line.
bool ReadUnsignedDecimal(std::string_view line, std::size_t& pos, std::string& out) {
    std::size_t at = SkipBlanks(line, pos);
    const std::size_t start = at;
    while (at < line.size() && IsDigit(line[at])) {
        ++at;
    }
    if (at < line.size() && line[at] == '.') {
        ++at;
        while (at < line.size() && IsDigit(line[at])) {
            ++at;
        }
    }
    out.append(line.substr(start, at - start));
    // The exponent letter is the Latin E or the Cyrillic capital Ie, written as the Latin one.
    if (at < line.size() && (line[at] == 'E' || line[at] == '\xC5')) {
        if (at + 1 >= line.size()) {
            out.resize(out.size() - (at - start));
            pos = at;
            return false;
        }
        out += 'E';
        ++at;
        if (line[at] == '+' || line[at] == '-') {
            out += line[at];
            ++at;
        }
        const std::size_t digits = at;
        while (at < line.size() && IsDigit(line[at])) {
            ++at;
        }
        out.append(line.substr(digits, at - digits));
    }
    pos = at;
    return at > start;
}

/// Skips blanks and requires mark there; appends it and moves past it.
bool ReadMark(std::string_view line, std::size_t& pos, char mark, std::string& out) {
    pos = SkipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != mark) {
        return false;
    }
    out += mark;
    ++pos;
    return true;
}

/// Reads a number with its optional deviation and unit, without the blanks between the parts.
/// False on malformed syntax; pos is then where reading stopped.
bool ReadNumber(std::string_view line, std::size_t& pos, std::string& out) {
    if (!ReadUnsignedDecimal(line, pos, out)) {
        return false;
    }
    pos = SkipBlanks(line, pos);
    if (AtEndOrBlank(line, pos)) {
        return true;
    }
    if (line[pos] == kTolerance) {
        ++pos;
        out += kTolerance;
        pos = SkipBlanks(line, pos);
        if (AtEndOrBlank(line, pos)) {
            return false;
        }
        if (line[pos] == '(') {
            // An asymmetric deviation: (upward;downward), the line going on after the ";".
            ++pos;
            out += '(';
            if (!ReadUnsignedDecimal(line, pos, out) || !ReadMark(line, pos, ';', out) ||
                pos >= line.size() || !ReadUnsignedDecimal(line, pos, out) ||
                !ReadMark(line, pos, ')', out)) {
                return false;
            }
        } else if (!ReadUnsignedDecimal(line, pos, out)) {
            return false;
        }
    }
    pos = SkipBlanks(line, pos);
    if (AtEndOrBlank(line, pos) || line[pos] != '[') {
        // Any other character ends the number and begins the next lexeme.
        return true;
    }
    // The unit is taken as it stands, blanks included, up to the next "]" on the line.
    ++pos;
    out += '[';
    if (line.size() - pos < 2) {
        return false;
    }
    const std::size_t close = line.find(']', pos);
    if (close == std::string_view::npos) {
        return false;
    }
    out.append(line.substr(pos, close - pos));
    out += ']';
    pos = close + 1;
    return true;
}

}  // namespace

void TCustomCode::Reset() {
    LexemeClass = lcError;
    LexemeText.clear();
    Message.clear();
    LineIndex = 0;
    Column = 1;
    LexemeLine = 0;
    LexemeColumn = 0;
    Lines.clear();
    ForgetLines();
}

void TCustomCode::SetText(std::string_view text) {
    Reset();
    AppendTextLines(text, Lines);
}

void TCustomCode::SetLines(std::vector<std::string> lines) {
    Reset();
    Lines = std::move(lines);
}

void TCustomCode::SetLine(std::string_view line) {
    Reset();
    Lines.emplace_back(line);
}

void TCustomCode::ForgetLines() {
    m_upperIndex = kNoLine;
    m_upperSource = nullptr;
    m_offsetLines = 0;
    m_offsetSum = 0;
    m_offsetOwner = nullptr;
}

const std::string& TCustomCode::UpperLine(std::size_t index) {
    const std::string& source = Lines[index];
    if (index != m_upperIndex || source.data() != m_upperSource ||
        source.size() != m_upperLine.size()) {
        m_upperLine.assign(source);
        UpperCaseInPlace(m_upperLine);
        m_upperIndex = index;
        m_upperSource = source.data();
    }
    return m_upperLine;
}

void TCustomCode::NextLexeme() {
    if (LineIndex < 0) {
        LineIndex = 0;
    }
    if (LineIndex == 0 && Column <= 1) {
        // Reading from the start: the lines may be a new text given without Reset.
        ForgetLines();
    }
    std::size_t pos = Column > 1 ? static_cast<std::size_t>(Column) - 1 : 0;
    const std::size_t lineCount = Lines.size();
    if (static_cast<std::size_t>(LineIndex) >= lineCount) {
        LexemeClass = lcEnd;
        return;
    }
    const std::string* line = &UpperLine(static_cast<std::size_t>(LineIndex));
    while (line->empty()) {
        ++LineIndex;
        pos = 0;
        if (static_cast<std::size_t>(LineIndex) >= lineCount) {
            LexemeClass = lcEnd;
            return;
        }
        line = &UpperLine(static_cast<std::size_t>(LineIndex));
    }
    Message.clear();

    // Find the next non-blank character, passing over blank and empty lines.
    for (;;) {
        pos = SkipBlanks(*line, pos);
        if (!AtEndOrBlank(*line, pos)) {
            break;
        }
        if (static_cast<std::size_t>(LineIndex) + 1 >= lineCount) {
            LexemeClass = lcEnd;
            return;
        }
        ++LineIndex;
        pos = 0;
        line = &UpperLine(static_cast<std::size_t>(LineIndex));
    }

    LexemeLine = LineIndex;
    LexemeColumn = static_cast<std::int32_t>(pos + 1);
    ReadLexeme(*line, pos);

    if (pos >= line->size()) {
        pos = 0;
        ++LineIndex;
    }
    Column = static_cast<std::int32_t>(pos + 1);
}

void TCustomCode::ReadLexeme(const std::string& line, std::size_t& pos) {
    const char ch = line[pos];
    LexemeText.clear();

    if (IsIdentifierLetter(ch)) {
        const std::size_t start = pos;
        while (pos < line.size() && IsNameChar(line[pos])) {
            ++pos;
        }
        LexemeText.assign(line, start, pos - start);
        LexemeClass = ClassOfName(LexemeText);
        return;
    }

    if (IsDigit(ch)) {
        if (ReadNumber(line, pos, LexemeText)) {
            LexemeClass = lcNumber;
        } else {
            LexemeClass = lcError;
            Message = "Invalid numeric syntax";
        }
        return;
    }

    if (kOperatorSet.Has(ch)) {
        LexemeText += ch;
        LexemeClass = lcArithmetic;
        ++pos;
        if (pos < line.size()) {
            const char next = line[pos];
            if ((ch == '<' && (next == '=' || next == '>')) || (ch == '>' && next == '=') ||
                (ch == '=' && next == '=') || (ch == '/' && next == ':') ||
                (ch == '&' && next == '&')) {
                LexemeText += next;
                ++pos;
            } else if (ch == '&') {
                LexemeClass = lcPunctuation;
            }
        }
        if (kComparisonList.find(LexemeText) != std::string_view::npos) {
            LexemeClass = lcComparison;
        }
        return;
    }

    if (ch == '\'' || ch == '"') {
        // The literal is cut from the line as typed; two quotes in a row stand for one.
        const std::string& typed = Lines[static_cast<std::size_t>(LineIndex)];
        std::size_t at = pos + 1;
        bool closed = false;
        while (at < typed.size()) {
            const std::size_t quote = typed.find(ch, at);
            if (quote == std::string::npos) {
                break;
            }
            LexemeText.append(typed, at, quote - at);
            if (quote + 1 < typed.size() && typed[quote + 1] == ch) {
                LexemeText += ch;
                at = quote + 2;
                continue;
            }
            at = quote;
            closed = true;
            break;
        }
        if (!closed) {
            LexemeText.clear();
            LexemeClass = lcError;
            Message = "Unterminated string";
            if (pos + 1 < line.size()) {
                pos = line.size();
            }
            return;
        }
        LexemeClass = lcString;
        pos = at + 1;
        return;
    }

    if (kPunctuationSet.Has(ch)) {
        LexemeText += ch;
        LexemeClass = lcPunctuation;
        ++pos;
        return;
    }

    LexemeClass = lcError;
    Message = "Unknown symbol:";
    Message += ch;
}

std::int64_t TCustomCode::EndOffset() const {
    const std::size_t lineCount = Lines.size();
    const std::size_t before =
        LineIndex < 0 ? 0 : std::min(static_cast<std::size_t>(LineIndex), lineCount);
    if (m_offsetOwner != Lines.data() || m_offsetLines > before) {
        m_offsetOwner = Lines.data();
        m_offsetLines = 0;
        m_offsetSum = 0;
    }
    while (m_offsetLines < before) {
        m_offsetSum += static_cast<std::int64_t>(Lines[m_offsetLines].size()) + 2;
        ++m_offsetLines;
    }
    return m_offsetSum + (before >= lineCount ? 1 : Column);
}

bool TCustomCode::IsArithmeticWord(std::string_view s) {
    return ListHolds(kArithmeticList, s);
}
bool TCustomCode::IsReservedWord(std::string_view s) {
    return ListHolds(kReservedList, s);
}
bool TCustomCode::IsComparisonWord(std::string_view s) {
    return ListHolds(kComparisonList, s);
}
bool TCustomCode::IsLogicalWord(std::string_view s) {
    return ListHolds(kLogicalList, s);
}
bool TCustomCode::IsFunctionWord(std::string_view s) {
    return ListHolds(kFunctionList, s);
}
bool TCustomCode::IsConstantWord(std::string_view s) {
    return ListHolds(kConstantList, s);
}

bool IsIdentifierText(std::string_view s) {
    if (s.empty()) {
        return true;
    }
    if (!IsIdentifierLetter(UpperChar(s.front()))) {
        return false;
    }
    return std::all_of(s.begin() + 1, s.end(), [](char c) { return IsNameChar(UpperChar(c)); });
}

}  // namespace qv
