// The operation handlers the dispatcher calls. Each fills result or returns false with a message.
#pragma once

#include <cstdint>
#include <string>

#include "Gl1/TValue.h"

namespace qv {

// Quantity arithmetic: "+" "-" "*" "/" (codes 2 to 5) and unary minus.
bool Arithmetic(std::uint8_t operation, const TValue& left, const TValue& right, TValue& result,
                std::string& message);
/// Fails with "Operand isn't numeric" unless the operand is a number.
bool Negate(const TValue& operand, TValue& result, std::string& message);

// Integer, logical and comparison operators.
bool IntegerOperation(std::uint8_t code, const TValue& left, const TValue& right, TValue& result,
                      std::string& message);
bool Logic(std::uint8_t code, const TValue& left, const TValue* right, TValue& result,
           std::string& message);
void Equality(std::uint8_t code, const TValue& left, const TValue& right, TValue& result);
bool Compare(std::uint8_t code, const TValue& left, const TValue& right, TValue& result,
             std::string& message);

// Built-in functions by dispatch group.
bool UnaryFunction(std::uint8_t code, const TValue& argument, TValue& result, std::string& message);
bool BinaryFunction(std::uint8_t code, const TValue& first, const TValue& second, TValue& result,
                    std::string& message);

/// The result text of PI.
constexpr const char* kPiText = "3.1415926535897932384626433832795";

}  // namespace qv
