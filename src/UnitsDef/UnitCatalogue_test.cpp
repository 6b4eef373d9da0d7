/*
 * Tests the unit catalogue in two ways. Most tests share the program's own catalogue, which is
 * built once on first use and then left unchanged. Small private catalogues built with AddUnit
 * cover cycles, missing basic rows and on-demand normalisation, so the shared rows are never
 * disturbed. Conversions are checked through ParseUnitText. Two unit texts can be converted into
 * each other when their normal-form texts are equal, and their factors give the ratio.
 */
#include "UnitsDef/UnitCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Globals/Messages.h"
#include "Globals/Win1251.h"

namespace qv {
namespace {

// BuildUnitCatalogue replaces all rows, so it runs only while the shared catalogue is empty; every
// later test then sees the same rows and normal forms.
UnitCatalogue& BuiltCatalogue() {
    if (Catalogue().Units.empty()) {
        Catalogue().BuildUnitCatalogue();
    }
    return Catalogue();
}

// Lookup goes through FindUnit, so a long or short name in any case finds the row.
const TUnit& Row(const char* name) {
    const TUnit* unit = BuiltCatalogue().FindUnit(name);
    EXPECT_NE(unit, nullptr) << name;
    return *unit;
}

TEST(UnitCatalogue, HoldsTwentyOneCategoriesEachWithOneBasicRow) {
    UnitCatalogue& catalogue = BuiltCatalogue();
    // The header's stated size: 106 rows spread over the 21 categories below.
    EXPECT_EQ(catalogue.Units.size(), 106u);
    const std::vector<std::string> categories = {"Amt Of Substance",
                                                 "Angle",
                                                 "Area",
                                                 "Capacity",
                                                 "Current",
                                                 "Distance",
                                                 "Electric Potencial",
                                                 "Energy",
                                                 "Force",
                                                 "Frequency",
                                                 "Inductance",
                                                 "Mass",
                                                 "Power",
                                                 "Pressure",
                                                 "Quantity",
                                                 "Resistance",
                                                 "Temperature",
                                                 "Time",
                                                 "Velocity",
                                                 "Volume",
                                                 "Volume Dry"};
    // Categories holds each distinct name once, sorted ignoring case, so the expected list is
    // written in that order.
    EXPECT_EQ(catalogue.Categories, categories);

    std::map<std::string, int> basicRows;
    for (const auto& unit : catalogue.Units) {
        basicRows[unit->Category] += unit->Basic ? 1 : 0;
        // Only a basic row may carry a definition. Every row must already have its normal form,
        // because building the catalogue normalises all rows.
        EXPECT_TRUE(unit->Basic || unit->Definition.empty()) << unit->Name;
        EXPECT_TRUE(unit->NF) << unit->Name;
    }
    for (const auto& category : categories) {
        EXPECT_EQ(basicRows[category], 1) << category;
    }
}

// Each basic row's expected text is a product of base units written as "(name^power)", in name
// order in every row listed. An empty text, as for mole and radian, is a row with no dimension.
TEST(UnitCatalogue, BasicRowsNormaliseToTheBaseUnits) {
    const struct {
        const char* name;
        const char* form;
    } rows[] = {
        {"None", "(None)"},
        {"meter", "(meter)"},
        {"kilogram", "(kilogram)"},
        {"second", "(second)"},
        {"kelvin", "(kelvin)"},
        {"amper", "(amper)"},
        {"mole", ""},
        {"radian", ""},
        {"MeterPerSecond", "(meter)*(second^-1)"},
        {"square_meter", "(meter^2)"},
        {"CubicMeter", "(meter^3)"},
        {"liter_dry", "(meter^3)"},
        {"newton", "(kilogram)*(meter)*(second^-2)"},
        {"joule", "(kilogram)*(meter^2)*(second^-2)"},
        {"watt", "(kilogram)*(meter^2)*(second^-3)"},
        {"pascal", "(kilogram)*(meter^-1)*(second^-2)"},
        {"volt", "(amper^-1)*(kilogram)*(meter^2)*(second^-3)"},
        {"ohm", "(amper^-2)*(kilogram)*(meter^2)*(second^-3)"},
        {"farad", "(amper^2)*(kilogram^-1)*(meter^-2)*(second^4)"},
        {"hertz", "(second^-1)"},
        {"henry", "(amper^-2)*(kilogram)*(meter^2)*(second^-2)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TUnit& unit = Row(row.name);
        EXPECT_TRUE(unit.Basic);
        EXPECT_EQ(unit.NF->GetText(), row.form);
        // liter_dry is the only basic row listed whose normal-form factor is not 1: it is 0.001 of
        // a cubic meter.
        EXPECT_EQ(unit.NF->Factor, unit.Name == "liter_dry" ? 0.001L : 1.0L);
    }
}

// A non-basic row takes its basic row's normal form, and its factor is multiplied by that form's
// factor. For example, barrel gives 0.001 (liter_dry's form) × 115.627.
TEST(UnitCatalogue, OtherRowsTakeTheirBasicRowsFormTimesTheirFactor) {
    const struct {
        const char* name;
        const char* form;
        long double factor;
    } rows[] = {
        {"inch", "(meter)", 0.0254L},
        {"eV", "(kilogram)*(meter^2)*(second^-2)", 1.60219e-19L},
        {"barrel", "(meter^3)", 0.001L * 115.627L},
        {"century", "(second)", 3153600000.0L},
        {"GHz", "(second^-1)", 1000000000.0L},
        {"Kohm", "(amper^-2)*(kilogram)*(meter^2)*(second^-3)", 1000.0L},
        {"fahrenheit", "(kelvin)", 0.555556L},
        {"Angle_Second", "", 4.84814e-6L},
        {"mmol", "", 0.001L},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TUnit& unit = Row(row.name);
        EXPECT_EQ(unit.NF->GetText(), row.form);
        // The comparison is exact on long double, so each expected factor is written as the same
        // product the code forms, such as 0.001L * 115.627L, not as a rounded literal.
        EXPECT_EQ(unit.NF->Factor, row.factor);
    }
}

// Each pair must have the same normal-form text. The ratio of their factors is how many "to" units
// make one "from" unit: GHz 1e9 over Hz 1 gives 1e9, and km/h gives 1000 / 3600 = 1 / 3.6 MpSec.
TEST(UnitCatalogue, ConvertsBetweenUnitsOfOneDimensionByTheirFactors) {
    const struct {
        const char* from;
        const char* to;
        long double ratio;
    } rows[] = {
        {"C", "K", 1.0L},
        {"fahrenheit", "K", 0.555556L},
        {"rankine", "K", 0.555556L},
        {"liter_dry", "l", 1.0L},
        {"quart", "l", 1.10122L},
        {"quart_vol", "l", 0.946353L},
        {"Kohm", "ohm", 1000.0L},
        {"GHz", "Hz", 1e9L},
        {"century", "s", 3153600000.0L},
        {"km/h", "MpSec", 1.0L / 3.6L},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " to " + row.to);
        TUnitNF from;
        TUnitNF to;
        ASSERT_TRUE(ParseUnitText(row.from, false, from));
        ASSERT_TRUE(ParseUnitText(row.to, false, to));
        EXPECT_EQ(from.GetText(), to.GetText());
        const long double ratio = from.Factor / to.Factor;
        // The tolerance is 1e-15 of the expected ratio, close to the limit of double precision
        // once the long double ratio is narrowed.
        EXPECT_NEAR(static_cast<double>(ratio), static_cast<double>(row.ratio),
                    static_cast<double>(row.ratio) * 1e-15);
    }
}

// Lookups ignore case and return the first matching row in catalogue order. Texts that match no
// long or short name, such as an empty string or a plural, give nullptr.
TEST(UnitCatalogue, FindsTheFirstRowByLongOrShortNameIgnoringCase) {
    const struct {
        const char* name;
        const char* row;
    } rows[] = {
        {"KM", "kilometer"},
        {"km", "kilometer"},
        {"kilometer", "kilometer"},
        {"m", "meter"},
        {"M", "meter"},
        {"mil", "mile"},
        {"t", "tonne"},
        {"T", "tonne"},
        {"mm", "millimeter"},
        {"MM", "millimeter"},
        {"min", "minute"},
        {"in", "inch"},
        {"c", "celsius"},
        {"oz_VOL", "ounce_volume"},
        {"none", "None"},
        {"NONE", "None"},
        {"J", nullptr},
        {"", nullptr},
        {"kilometers", nullptr},
        {"KilogramPerCentimeterX", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TUnit* unit = BuiltCatalogue().FindUnit(row.name);
        // Both sides are compared as names, so a wrong match reports which row was found.
        EXPECT_EQ(unit == nullptr ? "(none)" : unit->Name, row.row == nullptr ? "(none)" : row.row);
    }
}

// The name index must answer as a scan of the rows in order would, long name before short.
TEST(UnitCatalogue, IndexAgreesWithAScanInCatalogueOrder) {
    UnitCatalogue& catalogue = BuiltCatalogue();
    // This is the reference answer: a linear scan that tests each row's long name, then its short
    // name.
    const auto scan = [&](const std::string& name) -> const TUnit* {
        for (const auto& unit : catalogue.Units) {
            if (SameTextIgnoringCase(unit->Name, name) ||
                SameTextIgnoringCase(unit->ShortName, name)) {
                return unit.get();
            }
        }
        return nullptr;
    };
    for (const auto& unit : catalogue.Units) {
        // Four spellings per row exercise case folding on both the long name and the short name.
        for (const std::string& name :
             {unit->Name, unit->ShortName, LowerCase(unit->ShortName), UpperCase(unit->Name)}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(catalogue.FindUnit(name), scan(name));
        }
    }

    // Here "alpha" and "beta" are each a long name in one row and a short name in the other. Row 0
    // must win both lookups because it comes first, even when the later row matches by its long
    // name.
    UnitCatalogue own;
    own.AddUnit("alpha", "beta", "X", true, 1.0L, "");
    own.AddUnit("beta", "alpha", "X", false, 2.0L, "");
    own.AddUnit("\xEC\xE5\xF2\xF0", "gamma", "X", false, 3.0L, "");
    EXPECT_EQ(own.FindUnit("BETA"), own.Units[0].get());
    EXPECT_EQ(own.FindUnit("Alpha"), own.Units[0].get());
    EXPECT_EQ(own.FindUnit("\xCC\xC5\xD2\xD0"), own.Units[2].get());  // Cyrillic upper-cased
}

TEST(UnitCatalogue, RowsThatCannotBeNormalisedFailWithAMessage) {
    // Messages shown during the test are collected in messages.Shown, and lastMessage reads the
    // newest label.
    RecordingMessagePresenter messages;
    ScopedMessagePresenter guard(messages);
    const auto lastMessage = [&] {
        return messages.Shown.empty() ? std::string() : messages.Shown.back().LabelText;
    };

    // Definitions that lead back to each other end instead of recursing without end.
    UnitCatalogue circle;
    circle.AddUnit("first", "f", "One", true, 1.0L, "second_unit");
    circle.AddUnit("second_unit", "s", "Two", true, 1.0L, "first*first");
    // "first" leads to "second_unit", whose definition leads back to "first". Normalisation stops
    // at row 0 and leaves it without a normal form.
    EXPECT_FALSE(circle.NormalizeUnits());
    EXPECT_EQ(lastMessage(), ErrorContent("Can't normalize unit first").LabelText);
    EXPECT_FALSE(circle.Units[0]->NF);
    TUnitNF nf;
    // Parsing against that catalogue fails too, because the short name "f" belongs to the row that
    // cannot be normalised.
    EXPECT_FALSE(ParseUnitText(circle, "f", false, nf));

    // A row whose basic row fails names the basic row.
    UnitCatalogue broken;
    broken.AddUnit("base", "b", "Cat", true, 1.0L, "xyz");
    broken.AddUnit("derived", "d", "Cat", false, 2.0L, "");
    messages.Shown.clear();
    // A non-basic row is normalised through its category's basic row. Here that row's definition
    // "xyz" fails, so the message names the basic row, not "derived".
    EXPECT_FALSE(broken.NormalizeUnit(*broken.Units[1], false));
    EXPECT_EQ(lastMessage(), ErrorContent("Can't normalize basic unit base").LabelText);

    // A category without a basic row.
    UnitCatalogue orphan;
    orphan.AddUnit("lost", "l", "Nowhere", false, 2.0L, "");
    messages.Shown.clear();
    // Category "Nowhere" has no basic row, so "lost" has nothing to be normalised through.
    EXPECT_FALSE(orphan.NormalizeUnits());
    EXPECT_EQ(lastMessage(), ErrorContent("Can't normalize unit lost").LabelText);
}

TEST(UnitCatalogue, NormalisesOnDemandAndCheckOnlyBuildsNothing) {
    UnitCatalogue own;
    own.AddUnit("metre", "m", "Distance", true, 1.0L, "");
    own.AddUnit("km", "km", "Distance", false, 1000.0L, "");
    own.AddUnit("area", "a", "Area", true, 1.0L, "km*km");

    // A check-only call succeeds without leaving a normal form on any row, not even on the rows
    // its definition names.
    EXPECT_TRUE(own.NormalizeUnit(*own.Units[2], true));
    for (const auto& unit : own.Units) {
        EXPECT_FALSE(unit->NF) << unit->Name;
    }
    // The definition normalises the rows it names first.
    EXPECT_TRUE(own.NormalizeUnit(*own.Units[2], false));
    EXPECT_EQ(own.Units[2]->NF->GetText(), "(metre^2)");
    // "km*km" becomes metre^2, with the factor 1000 × 1000 = 1000000.
    EXPECT_EQ(own.Units[2]->NF->Factor, 1000000.0L);
    EXPECT_TRUE(own.Units[1]->NF);
}

}  // namespace
}  // namespace qv
