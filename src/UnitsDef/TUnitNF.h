// The normal form of a unit: basic units with rational exponents and a conversion factor,
// and the parser that turns unit text ("KM/H", "KG*M/S^2") into it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct TUnitNFItem {
    std::string Name;  ///< long name of a basic catalogue unit, at most 32 characters
    bool Positive = true;
    std::uint16_t Num = 1;
    std::uint16_t Den = 1;
};

class TUnitNF {
public:
    std::vector<TUnitNFItem> Items;
    /// 1 of this unit is Factor of the product of the items' basic units.
    long double Factor = 1.0L;

    /// Factor := source's factor; appends copies of its items (items already present remain).
    void Assign(const TUnitNF& source);
    int Count() const { return static_cast<int>(Items.size()); }
    /// Orders the items by Name (byte order, a proper prefix first); stable selection sort.
    void Sort();
    /// The canonical text of the items, e.g. "(meter)*(second^-1)"; the factor is not part of it.
    void GetText(std::string& s) const;
    std::string GetText() const;
};

/// A unit exponent that is not a valid 32-bit integer (such as "-" alone): the integer
/// conversion error of the unit parser.
class UnitConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses unit text (without brackets). CheckOnly: syntax and names only, nf untouched.
/// Otherwise nf receives the normalised form on success and stays unchanged on failure.
/// May show "Can't normalize unit ..." and may raise ErrorException ("Can't calculate the unit
/// dimension factor ") or UnitConvertError.
[[nodiscard]] bool ParseUnitText(std::string_view text, bool checkOnly, TUnitNF& nf);
[[nodiscard]] bool ParseUnitText(std::string_view text, bool checkOnly);

}  // namespace qv
