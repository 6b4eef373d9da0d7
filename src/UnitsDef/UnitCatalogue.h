// The unit catalogue: 106 named units in 21 categories, each with its cached normal form.
#pragma once

#include <memory>
#include <string>
#include <string_view>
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
    std::vector<std::unique_ptr<TUnit>> Units;
    std::vector<std::string> Categories;

    void BuildUnitCatalogue();
    void AddUnit(std::string_view name, std::string_view shortName, std::string_view category,
                 bool basic, long double factor, std::string_view definition);
    bool NormalizeUnits();
    bool NormalizeUnit(TUnit& row, bool checkOnly);
    /// First row whose long or short name equals name ignoring case; nullptr when none.
    TUnit* FindUnit(std::string_view name);
    TUnit* FindBasicUnit(std::string_view category);
    void Clear();
};

/// The process-wide catalogue (built by the start-up function).
UnitCatalogue& Catalogue();

}  // namespace qv
