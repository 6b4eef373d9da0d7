// The unit catalogue: 106 named units in 21 categories, each with its cached normal form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UnitsDef/TUnitNF.h"

namespace qv {

class TUnit {
public:
    std::string Name;
    std::string ShortName;
    std::string Category;
    bool Basic = false;
    long double Factor = 1.0L;
    std::string Definition;
    std::unique_ptr<TUnitNF> NF;  ///< built on demand, then kept
};

class UnitCatalogue {
public:
    /// Rows in the order of addition; add them with AddUnit, which keeps the name index.
    std::vector<std::unique_ptr<TUnit>> Units;
    /// Distinct category names, sorted ignoring case.
    std::vector<std::string> Categories;

    /// Replaces the rows by the program's catalogue, normalises them and fills Categories.
    void BuildUnitCatalogue();
    void AddUnit(std::string_view name, std::string_view shortName, std::string_view category,
                 bool basic, long double factor, std::string_view definition);
    /// Rebuilds every row's normal form; false (after a message) at the first row that fails.
    bool NormalizeUnits();
    /// Gives the row its normal form unless it has one; builds nothing when checkOnly.
    /// A definition that comes back to a row still being normalised fails.
    bool NormalizeUnit(TUnit& row, bool checkOnly);
    /// First row whose long or short name equals name ignoring case; nullptr when none.
    TUnit* FindUnit(std::string_view name);
    /// FindUnit for a name that is already upper case.
    TUnit* FindUnitUpper(std::string_view upperName);
    TUnit* FindBasicUnit(std::string_view category);
    void Clear();
    /// Changes whenever rows are added, removed or given a normal form: what was derived from
    /// the catalogue (such as parsed unit texts) holds while the revision stays the same.
    std::uint64_t Revision() const { return m_revision; }

private:
    void IndexNewRows();

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Upper-cased long and short names to the first row that holds them; each row's long name
    // is entered before its short name, so the first match in catalogue order wins.
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> m_rowOfName;
    std::size_t m_indexedRows = 0;
    std::size_t m_longestName = 0;
    std::vector<const TUnit*> m_normalizing;  // rows whose normal form is being built
    std::uint64_t m_revision = 0;
};

/// The process-wide catalogue (built by the start-up function).
UnitCatalogue& Catalogue();

}  // namespace qv
