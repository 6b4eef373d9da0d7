// What the built-in function handlers share: their messages, and the reading and writing of
// quantities. Private to the Processor module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Gl1/Quantity.h"
#include "Gl1/TValue.h"
#include "Processor/EngineMessages.h"
#include "Processor/FunctionTable.h"
#include "UnitsDef/TUnitNF.h"

namespace qv {

/// ReadQuantity for an argument the dispatcher has found numeric; false with the message
/// "Invalid parameter type" when it is no number after all.
[[nodiscard]] bool ReadQuantity(const TValue& value, Quantity& quantity, std::string& message);

/// The normal form of a unit text that a number's own text has already passed. A failure is an
/// internal inconsistency: shown as a system error, which raises ErrorException.
TUnitNF ParseKnownUnits(std::string_view units);

/// Fills message with kIncompatibleUnitsOf and the two normal forms.
void SetIncompatibleUnits(std::string& message, std::string_view left, std::string_view right);

/// Writes a number result. Fails with kOutOfRange when a part is infinite or not a number;
/// a negative deviation (rounding at an interval end) is written as 0.
[[nodiscard]] bool WriteQuantity(TValue& result, std::string_view units, long double value,
                                 long double devPlus, long double devMinus, std::string& message);
/// Writes value with the range [low, high] around it (the ends in either order).
[[nodiscard]] bool WriteRange(TValue& result, std::string_view units, long double value,
                              long double low, long double high, std::string& message);

/// 2^63: the 64-bit signed integers are the reals in [-2^63, 2^63).
inline constexpr long double kInt64Limit = 9223372036854775808.0L;

/// True for a finite whole number.
bool IsWhole(long double x);

/// The text without the characters up to code 32 at its ends.
std::string_view TrimText(std::string_view text);

/// Reads a number that should stand alone: false when the value is no number; otherwise x and
/// whether a deviation or a unit came with it.
[[nodiscard]] bool ReadBareNumber(const TValue& value, long double& x, bool& hasDeviation,
                                  bool& hasUnit);

// Handlers by family; each fills result or returns false with the message.
bool NumericFunction(std::uint8_t code, const TValue& argument, TValue& result,
                     std::string& message);
bool PowerFunction(const TValue& first, const TValue& second, TValue& result, std::string& message);
bool LogNFunction(const TValue& first, const TValue& second, TValue& result, std::string& message);
/// ROUND; digits is absent for the one-argument form.
bool RoundFunction(const TValue& argument, const TValue* digits, TValue& result,
                   std::string& message);
bool RationalPowerFunction(const TValue& base, const TValue& numerator, const TValue& denominator,
                           TValue& result, std::string& message);

bool UnitFunction(std::uint8_t code, const TValue& argument, TValue& result, std::string& message);
bool SetUnitsFunction(const TValue& first, const TValue& second, TValue& result,
                      std::string& message);
bool CompareUnitsFunction(const TValue& first, const TValue& second, TValue& result,
                          std::string& message);

bool DatePartFunction(std::uint8_t code, const TValue& argument, TValue& result,
                      std::string& message);
bool IncrementDateFunction(std::uint8_t code, const TValue& first, const TValue& second,
                           TValue& result, std::string& message);

void TypeTestFunction(std::uint8_t code, const TValue& argument, TValue& result);
bool StringFunction(std::uint8_t code, const TValue& argument, TValue& result,
                    std::string& message);
bool TextLineFunction(std::uint8_t code, const TValue& first, const TValue& second, TValue& result,
                      std::string& message);

}  // namespace qv
