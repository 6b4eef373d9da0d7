// A number as the language writes it: a value with deviations up and down and a unit text.
// Its one reader takes it out of a value's text; TValue::SetQuantity is its one writer. The
// text form is read and written in QuantityText.cpp.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class TValue;

struct Quantity {
    long double Value = 0.0L;
    long double DevPlus = 0.0L;   ///< upward deviation; never negative once read
    long double DevMinus = 0.0L;  ///< downward deviation; never negative once read
    std::string Units;            ///< upper case, without brackets; empty when there is none

    long double Lower() const { return Value - DevMinus; }
    long double Upper() const { return Value + DevPlus; }
    bool IsExact() const { return DevPlus == 0.0L && DevMinus == 0.0L; }

    /// Value and deviations times factor. A negative factor mirrors the interval: the
    /// deviations change places and stay non-negative.
    void Scale(long double factor) {
        // Most quantities are in base units or have none: nothing to do, and no rounding either.
        if (factor != 1.0L) {
            Multiply(factor);
        }
    }
    /// Value and deviations divided by divisor, mirrored as by Scale when it is negative.
    void Unscale(long double divisor) {
        if (divisor != 1.0L) {
            Divide(divisor);
        }
    }

private:
    void Multiply(long double factor);
    void Divide(long double divisor);
    /// After a negative factor: the deviations change places and sign.
    void Mirror();
};

/// The reader of a number: true with its parts when value is a plain value whose text is a
/// number (TValue::IsNumeric); false otherwise, with the deviations and units unchanged. A bare
/// number (digits, point, exponent; no blank, comma, deviation or unit) costs one real read.
[[nodiscard]] bool ReadQuantity(const TValue& value, Quantity& quantity);

/// Takes apart a text that the caller has already found numeric (or at least plain): blanks at
/// the ends are ignored and a unit text the catalogue does not know is dropped. False when the
/// value or the deviation does not read.
[[nodiscard]] bool SplitQuantity(std::string_view text, Quantity& quantity);

}  // namespace qv
