// The unit-text lexer: names, "*" "/" "^", signed integers and parentheses.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

class TUnitCode {
public:
    std::int32_t Position = 1;  ///< 1-based position of the next character
    std::string Source;
    std::uint8_t TokenClass =
        0;  ///< 0 invalid symbol, 1 name, 2 operator, 3 integer, 4 parenthesis, 5 end
    std::string TokenText;
    std::string Message;

    void Reset();
    void NextToken();
};

}  // namespace qv
