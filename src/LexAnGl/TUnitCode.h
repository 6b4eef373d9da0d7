// The unit-text lexer: names, "*" "/" "^", signed integers and parentheses.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Token classes of unit text.
enum : std::uint8_t {
    tcInvalid = 0,      // a character no token starts with; Message says which
    tcName = 1,         // a unit name as typed
    tcOperator = 2,     // "*", "/" or "^"
    tcInteger = 3,      // digits, with a leading "-" when there is one
    tcParenthesis = 4,  // "(" or ")"
    tcEnd = 5,          // end of text
};

class TUnitCode {
public:
    std::int32_t Position = 1;  ///< 1-based position of the next character
    std::string Source;
    std::uint8_t TokenClass = tcInvalid;
    std::string TokenText;
    std::string Message;

    void Reset();
    void NextToken();
};

}  // namespace qv
