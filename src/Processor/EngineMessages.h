// The engine's messages that more than one file writes: the dispatcher, the operators, the
// function handlers and the compiler. A message used in one place stays beside its use.
#pragma once

#include <string_view>

namespace qv {

// The stack and the arguments of a call.
inline constexpr std::string_view kStackEmpty = "Stack is empty";
inline constexpr std::string_view kInvalidParameterType = "Invalid parameter type";
inline constexpr std::string_view kFirstParameterUndefined = "First parameter isn't defined";
inline constexpr std::string_view kSecondParameterUndefined = "Second parameter isn't defined";
inline constexpr std::string_view kThirdParameterUndefined = "Third parameter isn't defined";

// What operands and arguments must be.
inline constexpr std::string_view kFirstOperandNumeric = "First operand should be numeric";
inline constexpr std::string_view kNegativeValues = "Negative values are not allowed";
inline constexpr std::string_view kParameterDimensionless = "Parameter should be dimensionless";
inline constexpr std::string_view kParametersNumeric = "Parameters should be numeric";
inline constexpr std::string_view kFirstPlain = "First operand should be a plain value";
inline constexpr std::string_view kSecondPlain = "Second operand should be a plain value";
/// Followed by the two normal forms, joined by " and ".
inline constexpr std::string_view kIncompatibleUnitsOf = "Incompatible operand units: ";

// Failures the arithmetic of long double or of 64-bit integers would otherwise turn into
// infinities, not-a-number texts or undefined behaviour.
inline constexpr std::string_view kPecularity = "Interval contains pecularity";
inline constexpr std::string_view kDivisionByZero =
    "Division by zero or denominator interval contains zero";
inline constexpr std::string_view kOutOfRange = "Result is out of range";
inline constexpr std::string_view kIntegerRange = "Value is out of the integer range";
inline constexpr std::string_view kExponentRange = "Unit exponent is out of range";
inline constexpr std::string_view kDateOutOfRange = "Date is out of range";

inline constexpr std::string_view kUnknownFunction = "Unknown function code";

/// The system error shown when a unit text that a number's own text has already passed fails
/// to parse: an internal inconsistency, never the user's input.
inline constexpr const char* kUnitInconsistency = "?-?-?";

}  // namespace qv
