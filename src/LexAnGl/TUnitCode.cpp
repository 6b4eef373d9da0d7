// The unit-text lexer. Reads one token at a time from Source; positions count from 1.
#include "LexAnGl/TUnitCode.h"

#include <cstddef>

#include "Globals/Win1251.h"
#include "LexAnGl/TCustomCode.h"

namespace qv {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void TUnitCode::Reset() {
    TokenClass = tcInvalid;
    TokenText.clear();
    Message.clear();
    Source.clear();
    Position = 1;
}

void TUnitCode::NextToken() {
    Message.clear();
    const std::size_t length = Source.size();
    // A position before the start reads from the first character.
    std::size_t pos = Position > 1 ? static_cast<std::size_t>(Position) - 1 : 0;
    if (pos >= length) {
        TokenClass = tcEnd;
        return;
    }

    // Skip blanks; when only blanks remain the text has ended.
    while (pos < length && Source[pos] == ' ') {
        ++pos;
    }
    if (pos >= length) {
        TokenClass = tcEnd;
        return;
    }

    const std::size_t start = pos;
    const char ch = Source[pos];
    if (IsIdentifierLetter(ch)) {
        ++pos;
        while (pos < length &&
               (IsIdentifierLetter(UpperChar(Source[pos])) || IsDigit(Source[pos]))) {
            ++pos;
        }
        TokenClass = tcName;
    } else if (IsDigit(ch) || ch == '-') {
        // An integer keeps its sign: "-2" is one token, a lone "-" is the text "-".
        ++pos;
        while (pos < length && IsDigit(Source[pos])) {
            ++pos;
        }
        TokenClass = tcInteger;
    } else if (ch == '*' || ch == '/' || ch == '^') {
        ++pos;
        TokenClass = tcOperator;
    } else if (ch == '(' || ch == ')') {
        ++pos;
        TokenClass = tcParenthesis;
    } else {
        TokenClass = tcInvalid;
        Message = "Invalid symbol";
        Message += ch;
        Position = static_cast<std::int32_t>(start + 1);
        TokenText.clear();
        return;
    }
    Position = static_cast<std::int32_t>(pos + 1);
    TokenText.assign(Source, start, pos - start);
}

}  // namespace qv
