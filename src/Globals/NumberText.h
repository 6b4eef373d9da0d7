// Reals as text: the one reader and the one writer of numbers, locale-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

/// Reads a real: optional blanks, optional sign, digits with an optional "." and fraction
/// (at least one digit in all), an optional exponent ("E" or "e", optional sign, digits),
/// optional blanks. Nothing else: no hexadecimal, "inf", "nan" or locale. Blanks are spaces.
/// False when the text does not read or the value is out of range (infinite); a value too small
/// to hold reads as zero. The process locale never matters: "." is the only decimal separator.
[[nodiscard]] bool ReadReal(std::string_view text, long double& value);

/// Reads a 32-bit signed decimal integer: optional sign and digits, nothing else.
[[nodiscard]] bool ReadInt32(std::string_view text, std::int32_t& value);

/// Writes a finite real with 15 significant digits in the general format: plain notation for
/// decimal exponents -4 to 14, else "1.5E-7" style; "0", never "-0". The caller makes sure the
/// value is finite (an infinite or not-a-number value must never reach a text).
std::string WriteReal(long double value);
void AppendReal(std::string& out, long double value);

/// Room for the longest text WriteReal makes ("-1.23456789012345E-4951" and more).
inline constexpr std::size_t kRealTextCapacity = 32;
/// Writes the text of WriteReal into `buffer`, without allocating; returns its length.
std::size_t FormatReal(long double value, char (&buffer)[kRealTextCapacity]);

/// True when the value can be written as a number text.
inline bool IsFiniteReal(long double value) {
    return value == value && value - value == 0.0L;
}

/// The reference routines the fast paths are checked against (strtold and snprintf based).
[[nodiscard]] bool ReadRealExact(std::string_view text, long double& value);
std::string WriteRealExact(long double value);

}  // namespace qv
