// A named variable: its name, its value and the expression it was computed from.
#pragma once

#include <string>

#include "Gl1/TValue.h"

namespace qv {

constexpr std::size_t kVariableNameLimit = 32;

class TVariable {
public:
    TVariable() : Value(NewValue("TVariable.Create")) {}

    std::string Name;  ///< at most 32 characters
    ValuePtr Value;
    std::string Formula;
};

}  // namespace qv
