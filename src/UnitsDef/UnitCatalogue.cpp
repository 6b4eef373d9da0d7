// The unit catalogue: the program's named units, their normal forms and the lookups by name.
// Turning unit text into a normal form lives in TUnitNF.cpp.
#include "UnitsDef/UnitCatalogue.h"

#include <algorithm>
#include <utility>

#include "Globals/Messages.h"
#include "Globals/Win1251.h"

namespace qv {

namespace {

// A base row's single item takes at most this many leading bytes of the row's name.
constexpr std::size_t kMaxItemName = 32;  // an item's name is a short string

// One row of the built-in table. Non-basic rows get their form from the first basic row of the
// same category, with Factor as the multiplier. Basic rows with a Definition get their form by
// parsing that text.
struct CatalogueRow {
    const char* Category;
    const char* Name;
    const char* ShortName;
    bool Basic;
    long double Factor;      // 1 of the unit is Factor of its category's basic unit
    const char* Definition;  // a basic unit through other units; empty for the base units
};

// Factors that are exact by definition are written in full, or computed here in long double
// (pi and the fractions 5/9, 1852/3600, 101325/760), so that a conversion between two such
// units comes out exact at the 15 digits a result shows: 1 revolution is 360 degrees.
constexpr long double kPi = 3.14159265358979323846264338327950288L;
// Equal to 101325/760, about 133.3224; mmHg and torr both use it.
constexpr long double kTorr = 101325.0L / 760.0L;  // a standard atmosphere is 760 torr

// Rows in catalogue order: FindUnit returns the first row that holds a name, so the order
// decides between rows that share one ("M" is the metre, not the mile "mil").
constexpr CatalogueRow kRows[] = {
    {"Quantity", "None", "none", true, 1.0L, ""},
    {"Distance", "centimeter", "cm", false, 0.01L, ""},
    {"Distance", "foot", "ft", false, 0.3048L, ""},
    {"Distance", "inch", "in", false, 0.0254L, ""},
    {"Distance", "kilometer", "Km", false, 1000.0L, ""},
    {"Distance", "meter", "m", true, 1.0L, ""},
    {"Distance", "micrometer", "mkm", false, 1e-6L, ""},
    {"Distance", "mile", "mil", false, 1609.344L, ""},
    {"Distance", "millimeter", "mm", false, 0.001L, ""},
    {"Distance", "yard", "yd", false, 0.9144L, ""},
    {"Mass", "carat", "carat", false, 2e-4L, ""},
    {"Mass", "gram", "g", false, 0.001L, ""},
    {"Mass", "kilogram", "kg", true, 1.0L, ""},
    {"Mass", "microgram", "mkg", false, 1e-9L, ""},
    {"Mass", "milligram", "mg", false, 1e-6L, ""},
    {"Mass", "ounce", "oz", false, 0.028349523125L, ""},
    {"Mass", "ounce_TROY", "ozt", false, 0.0311034768L, ""},
    {"Mass", "pound", "lb", false, 0.45359237L, ""},
    {"Mass", "pound_TROY", "lbt", false, 0.3732417216L, ""},
    {"Mass", "tonne", "T", false, 1000.0L, ""},
    {"Time", "century", "century", false, 3153600000.0L, ""},
    {"Time", "day", "d", false, 86400.0L, ""},
    {"Time", "decade", "decade", false, 315360000.0L, ""},
    {"Time", "hour", "h", false, 3600.0L, ""},
    {"Time", "millisecond", "ms", false, 0.001L, ""},
    {"Time", "minute", "min", false, 60.0L, ""},
    {"Time", "nanosecond", "ns", false, 1e-9L, ""},
    {"Time", "microsecond", "mks", false, 1e-6L, ""},
    {"Time", "second", "s", true, 1.0L, ""},
    {"Temperature", "celsius", "C", false, 1.0L, ""},
    {"Temperature", "fahrenheit", "fahrenheit", false, 5.0L / 9.0L, ""},
    {"Temperature", "kelvin", "K", true, 1.0L, ""},
    {"Temperature", "rankine", "rankine", false, 5.0L / 9.0L, ""},
    {"Amt Of Substance", "kilomole", "kmol", false, 1000.0L, ""},
    {"Amt Of Substance", "micromole", "mkmol", false, 1e-6L, ""},
    {"Amt Of Substance", "millimole", "mmol", false, 0.001L, ""},
    {"Amt Of Substance", "mole", "mol", true, 1.0L, "None"},
    {"Velocity", "knot", "knot", false, 1852.0L / 3600.0L, ""},
    {"Velocity", "mach", "mach", false, 331.46L, ""},
    {"Velocity", "MeterPerSecond", "MpSec", true, 1.0L, "meter/second"},
    {"Velocity", "MilePerHour", "mph", false, 0.44704L, ""},
    {"Angle", "degree", "degree", false, kPi / 180.0L, ""},
    {"Angle", "Angle_Hour", "angle_hour", false, kPi / 12.0L, ""},
    {"Angle", "Angle_Minute", "angle_minute", false, kPi / 10800.0L, ""},
    {"Angle", "radian", "rad", true, 1.0L, "None"},
    {"Angle", "revolution", "revolution", false, 2.0L * kPi, ""},
    {"Angle", "Angle_Second", "Angle_Second", false, kPi / 648000.0L, ""},
    {"Area", "acre", "acre", false, 4046.8564224L, ""},
    {"Area", "hectare", "hectare", false, 10000.0L, ""},
    {"Area", "square_inch", "square_inch", false, 6.4516e-4L, ""},
    {"Area", "square_kilometer", "square_km", false, 1000000.0L, ""},
    {"Area", "square_meter", "m2", true, 1.0L, "meter^2"},
    {"Energy", "calorie", "cal", false, 4.1868L, ""},
    {"Energy", "dyne_centimeter", "dyne_cm", false, 1e-7L, ""},
    {"Energy", "electron_volt", "eV", false, 1.602176634e-19L, ""},
    {"Energy", "erg", "erg", false, 1e-7L, ""},
    {"Energy", "joule", "joule", true, 1.0L, "newton*meter"},
    {"Energy", "kilocalorie", "Kcal", false, 4186.8L, ""},
    {"Energy", "KilowattHour", "KWtH", false, 3600000.0L, ""},
    {"Force", "dyne", "dyne", false, 1e-5L, ""},
    {"Force", "newton", "newton", true, 1.0L, "m*kg*s^-2"},
    {"Power", "kilowatt", "KWt", false, 1000.0L, ""},
    {"Power", "watt", "Wt", true, 1.0L, "joule/second"},
    {"Power", "microwatt", "mkWt", false, 1e-6L, ""},
    {"Power", "milliwatt", "mWt", false, 0.001L, ""},
    {"Power", "megawatt", "MegaWt", false, 1000000.0L, ""},
    {"Pressure", "atmosphere", "atmosphere", false, 101325.0L, ""},
    {"Pressure", "bar", "bar", false, 100000.0L, ""},
    {"Pressure", "KilogramPerCentimeter", "KilogramPerCentimeter", false, 98066.5L, ""},
    {"Pressure", "MillimeterOfMercury", "mmHg", false, kTorr, ""},
    {"Pressure", "pascal", "pascal", true, 1.0L, "newton/meter^2"},
    {"Pressure", "torr", "torr", false, kTorr, ""},
    {"Volume", "CubicCentimeter", "CubicCentimeter", false, 1e-6L, ""},
    {"Volume", "CubicMeter", "M3", true, 1.0L, "meter^3"},
    {"Volume", "gallon", "gallon", false, 0.003785411784L, ""},
    {"Volume", "liter", "l", false, 0.001L, ""},
    {"Volume", "ounce_volume", "oz_vol", false, 2.95735295625e-5L, ""},
    {"Volume", "pint", "pt", false, 4.73176473e-4L, ""},
    {"Volume", "quart_volume", "quart_vol", false, 9.46352946e-4L, ""},
    {"Volume", "tablespoon", "tablespoon", false, 1.478676478125e-5L, ""},
    {"Volume", "teaspoon", "teaspoon", false, 4.92892159375e-6L, ""},
    {"Volume Dry", "barrel", "barrel", false, 115.627123584L, ""},
    {"Volume Dry", "bushel", "bushel", false, 35.23907016688L, ""},
    {"Volume Dry", "liter_dry", "liter_dry", true, 1.0L, "liter"},
    {"Volume Dry", "quart", "quart", false, 1.101220942715L, ""},
    {"Current", "microamper", "mkA", false, 1e-6L, ""},
    {"Current", "milliamper", "mA", false, 0.001L, ""},
    {"Current", "amper", "A", true, 1.0L, ""},
    {"Electric Potencial", "microvolt", "mkV", false, 1e-6L, ""},
    {"Electric Potencial", "millivolt", "mV", false, 0.001L, ""},
    {"Electric Potencial", "volt", "V", true, 1.0L, "m^2*kg*s^-3*A^-1"},
    {"Electric Potencial", "kilovolt", "kV", false, 1000.0L, ""},
    {"Electric Potencial", "megavolt", "MegaV", false, 1000000.0L, ""},
    {"Resistance", "ohm", "ohm", true, 1.0L, "volt/amper"},
    {"Resistance", "kiloohm", "Kohm", false, 1000.0L, ""},
    {"Resistance", "megohm", "Mohm", false, 1000000.0L, ""},
    {"Capacity", "picofarad", "pF", false, 1e-12L, ""},
    {"Capacity", "microfarad", "mkF", false, 1e-6L, ""},
    {"Capacity", "farad", "F", true, 1.0L, " m^-2*kg^-1*s^4*A^2"},
    {"Frequency", "hertz", "Hz", true, 1.0L, "second^-1"},
    {"Frequency", "kilohertz", "kHz", false, 1000.0L, ""},
    {"Frequency", "megahertz", "MHz", false, 1000000.0L, ""},
    {"Frequency", "gigahertz", "GHz", false, 1000000000.0L, ""},
    {"Inductance", "henry", "henry", true, 1.0L, " m^2*kg*s^-2*A^-2"},
    {"Inductance", "millihenry", "millihenry", false, 0.001L, ""},
    {"Inductance", "microhenry", "microhenry", false, 1e-6L, ""},
};

/// Removes row from the rows being normalised when the normalisation ends, however it ends.
class NormalizingGuard {
public:
    // The row is pushed on construction, so it is on the in-progress list for the whole scope.
    NormalizingGuard(std::vector<const TUnit*>& rows, const TUnit& row) : m_rows(rows) {
        m_rows.push_back(&row);
    }
    // Pops the last entry. This is correct because guards nest with the recursion, so the last row
    // pushed is this guard's.
    ~NormalizingGuard() { m_rows.pop_back(); }
    // A copy would pop a second time and remove another row's entry.
    NormalizingGuard(const NormalizingGuard&) = delete;
    NormalizingGuard& operator=(const NormalizingGuard&) = delete;

private:
    std::vector<const TUnit*>& m_rows;
};

}  // namespace

void UnitCatalogue::BuildUnitCatalogue() {
    // Clear resets everything, so a rebuild never keeps rows or categories added earlier.
    Clear();
    for (const CatalogueRow& row : kRows) {
        AddUnit(row.Name, row.ShortName, row.Category, row.Basic, row.Factor, row.Definition);
    }
    (void)NormalizeUnits();

    // Categories are collected from the rows, one per case-insensitive spelling; the first
    // spelling met is kept.
    for (const auto& unit : Units) {
        const bool known = std::any_of(Categories.begin(), Categories.end(), [&](const auto& c) {
            return SameTextIgnoringCase(c, unit->Category);
        });
        if (!known) {
            Categories.push_back(unit->Category);
        }
    }
    // Sorted by the upper-case form, so letter case does not affect the order.
    std::stable_sort(
        Categories.begin(), Categories.end(),
        [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
}

// The new row has no form until NormalizeUnit runs. It is indexed at once, so FindUnit finds it
// straight away. If its name is already taken, lookups still return the earlier row.
void UnitCatalogue::AddUnit(std::string_view name, std::string_view shortName,
                            std::string_view category, bool basic, long double factor,
                            std::string_view definition) {
    auto unit = std::make_unique<TUnit>();
    unit->Name = name;
    unit->ShortName = shortName;
    unit->Category = category;
    unit->Basic = basic;
    unit->Factor = factor;
    unit->Definition = definition;
    Units.push_back(std::move(unit));
    IndexNewRows();
}

// Indexes only the rows appended since the last call; m_indexedRows counts the rows already in
// m_rowOfName.
void UnitCatalogue::IndexNewRows() {
    // More rows indexed than exist means Units shrank outside Clear, so the index is rebuilt from
    // scratch.
    if (m_indexedRows > Units.size()) {
        m_rowOfName.clear();
        m_indexedRows = 0;
        m_longestName = 0;
    }
    if (m_indexedRows < Units.size()) {
        // The revision rises only when there are new rows to index, not on every lookup.
        ++m_revision;
    }
    for (; m_indexedRows < Units.size(); ++m_indexedRows) {
        const TUnit& unit = *Units[m_indexedRows];
        // The long name and the short name are both keys, in upper case, so lookups ignore letter
        // case.
        for (const std::string* name : {&unit.Name, &unit.ShortName}) {
            // emplace keeps an earlier entry: the first row, long name first, wins.
            m_rowOfName.emplace(UpperCase(*name), m_indexedRows);
            // Holds the longest name length, so a longer lookup text is refused without a search.
            m_longestName = std::max(m_longestName, name->size());
        }
    }
}

// Drops every form first, so each row is rebuilt against the rows as they are now, not against
// forms made from rows since changed.
bool UnitCatalogue::NormalizeUnits() {
    ++m_revision;
    for (const auto& unit : Units) {
        unit->NF.reset();
    }
    for (const auto& unit : Units) {
        // Rows are done in table order; rows that an earlier row depends on are built on the way
        // by recursion.
        if (!NormalizeUnit(*unit, false)) {
            ShowError("Can't normalize unit " + unit->Name);
            // Stops at the first row that fails, so rows after it keep no form.
            return false;
        }
    }
    return true;
}

// Builds row's form when it has none. A row that already has a form succeeds at once in either
// mode. In check-only mode nothing is stored, so the row stays without a form.
bool UnitCatalogue::NormalizeUnit(TUnit& row, bool checkOnly) {
    if (row.NF) {
        return true;
    }
    ++m_revision;
    // A base row, e.g. meter, gets the single item (meter) with exponent 1 and the default factor
    // 1.
    if (row.Basic && row.Definition.empty()) {
        if (!checkOnly) {
            auto nf = std::make_unique<TUnitNF>();
            nf->Items.push_back(TUnitNFItem{row.Name.substr(0, kMaxItemName), true, 1, 1});
            row.NF = std::move(nf);
        }
        return true;
    }
    // A definition that leads back to a row under way would never end.
    if (std::find(m_normalizing.begin(), m_normalizing.end(), &row) != m_normalizing.end()) {
        return false;
    }
    NormalizingGuard guard(m_normalizing, row);

    // Example: kilometer takes meter's form "(meter)" with factor 1 × 1000 = 1000.
    if (!row.Basic) {
        // A category without a basic row leaves its rows without a form; the caller names the row.
        TUnit* basic = FindBasicUnit(row.Category);
        // With no basic row in the category, the row fails. NormalizeUnits names it in the
        // message.
        if (basic == nullptr) {
            return false;
        }
        // In check-only mode this leaves basic without a form, so the copy below is made only in a
        // full run, which stores one.
        if (!NormalizeUnit(*basic, checkOnly)) {
            ShowError("Can't normalize basic unit " + basic->Name);
            return false;
        }
        if (!checkOnly) {
            auto nf = std::make_unique<TUnitNF>();
            nf->Assign(*basic->NF);
            nf->Factor = basic->NF->Factor * row.Factor;
            row.NF = std::move(nf);
        }
        return true;
    }

    TUnitNF nf;
    // The definition is parsed against this catalogue rather than the process-wide one, e.g.
    // newton's "m*kg*s^-2" against its own rows.
    if (!ParseUnitText(*this, row.Definition, checkOnly, nf)) {
        return false;
    }
    if (!checkOnly) {
        // The form is stored only after a successful full parse, so a failure leaves the row
        // without one.
        row.NF = std::make_unique<TUnitNF>(std::move(nf));
    }
    return true;
}

// upperName must already be in upper case, because the index keys are. The index is brought up to
// date first, so rows added since the last lookup are found.
TUnit* UnitCatalogue::FindUnitUpper(std::string_view upperName) {
    IndexNewRows();
    if (upperName.size() > m_longestName) {
        return nullptr;
    }
    const auto found = m_rowOfName.find(upperName);
    return found == m_rowOfName.end() ? nullptr : Units[found->second].get();
}

TUnit* UnitCatalogue::FindUnit(std::string_view name) {
    IndexNewRows();
    if (name.size() > m_longestName) {
        return nullptr;
    }
    // Names up to 64 bytes are upper-cased into a stack buffer, so no string is allocated. The
    // longest-name check above runs before this.
    constexpr std::size_t kShortName = 64;
    if (name.size() <= kShortName) {
        char upper[kShortName];
        std::transform(name.begin(), name.end(), upper, UpperChar);
        return FindUnitUpper(std::string_view(upper, name.size()));
    }
    // Longer names are upper-cased into a new string.
    return FindUnitUpper(UpperCase(name));
}

// A linear scan that returns the first basic row in table order whose category matches ignoring
// case, e.g. "quantity" finds None.
TUnit* UnitCatalogue::FindBasicUnit(std::string_view category) {
    for (const auto& unit : Units) {
        if (unit->Basic && SameTextIgnoringCase(unit->Category, category)) {
            return unit.get();
        }
    }
    return nullptr;
}

// The index counters are reset as well, so the next IndexNewRows starts from the first row added
// later.
void UnitCatalogue::Clear() {
    ++m_revision;
    Units.clear();
    Categories.clear();
    m_rowOfName.clear();
    m_indexedRows = 0;
    m_longestName = 0;
}

// A function-local static, built on the first call; every caller shares this one catalogue.
UnitCatalogue& Catalogue() {
    static UnitCatalogue catalogue;
    return catalogue;
}

}  // namespace qv
