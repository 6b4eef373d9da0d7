// The normal form of a unit: basic units with rational exponents and a conversion factor,
// and the parser that turns unit text ("KM/H", "KG*M/S^2") into it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class UnitCatalogue;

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
    void GetItem(int index, TUnitNFItem& item) const { item = Items.at(ToIndex(index)); }
    TUnitNFItem& ItemPtr(int index) { return Items.at(ToIndex(index)); }
    void SetItem(int index, const TUnitNFItem& item) { Items.at(ToIndex(index)) = item; }
    /// Appends a copy; returns its index.
    int AddItem(const TUnitNFItem& item);
    void DeleteItem(int index);
    /// Orders the items by Name (byte order, a proper prefix first) by selection sort.
    void Sort();
    /// The canonical text of the items, e.g. "(meter)*(second^-1)"; the factor is not part of it.
    void GetText(std::string& s) const;
    std::string GetText() const;

private:
    static std::size_t ToIndex(int index) { return static_cast<std::size_t>(index); }
};

/// A unit exponent that is not a valid 32-bit integer (such as "-" alone): the integer
/// conversion error of the unit parser.
class UnitConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parentheses in unit text nest at most this deep; deeper text is not a unit.
inline constexpr int kMaxUnitNesting = 200;

/// Parses unit text (without brackets) against the process-wide catalogue. CheckOnly: syntax,
/// names and exponents only (no factor is computed), nf untouched. Otherwise nf receives the
/// normalised form on success and stays unchanged on failure. Text after a complete product is not
/// examined ("M S" reads as "M"). Exponents whose numerator or denominator do not fit 16 bits make
/// the text invalid. May show "Can't normalize unit ..." and may raise ErrorException ("Can't
/// calculate the unit dimension factor ") or UnitConvertError.
[[nodiscard]] bool ParseUnitText(std::string_view text, bool checkOnly, TUnitNF& nf);
[[nodiscard]] bool ParseUnitText(std::string_view text, bool checkOnly);
/// ParseUnitText against the given catalogue instead of the process-wide one.
[[nodiscard]] bool ParseUnitText(UnitCatalogue& catalogue, std::string_view text, bool checkOnly,
                                 TUnitNF& nf);
/// The factor and the text (GetText) of text's normal form, as ParseUnitText(text, false, nf)
/// gives them, without copying a kept form. False when the text does not parse.
[[nodiscard]] bool ParseUnitFactor(std::string_view text, long double& factor,
                                   std::string& canonical);

}  // namespace qv
