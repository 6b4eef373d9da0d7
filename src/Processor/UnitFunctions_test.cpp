// The unit functions through the compiler: reading, converting and comparing units.
#include <gtest/gtest.h>

#include "CoreTest/EngineTesting.h"

namespace qv {
namespace {

using enginetest::ExpectShown;
using enginetest::Row;

TEST(UnitFunctions, GetUnitsAndGetNumberTakeANumberApart) {
    const Row rows[] = {
        {"GETUNITS(3 [km/h])", "KM/H"},
        {"GETUNITS(3 +/-1 [m/s])", "M/S"},
        {"GETUNITS(5)", ""},
        {"GETUNITS(3 [none])", ""},
        {"ISNULL(GETUNITS(5))", "True"},
        {"GETUNITS('x')", "#Error# Invalid parameter type"},
        // A literal keeps its compact text; a computed number has the written form.
        {"GETNUMBER(3 +/-0.1 [km])", "3+/-0.1"},
        {"GETNUMBER(SETUNITS(3 +/-0.1, 'km'))", "3 +/-0.1"},
        {"GETNUMBER(5 +/-(1;2) [m])", "5+/-(1;2)"},
        {"GETNUMBER(5)", "5"},
    };
    ExpectShown(rows);
}

TEST(UnitFunctions, SetUnitsConvertsOrAttachesTheUnitAsWritten) {
    const Row rows[] = {
        {"SETUNITS(5 [km], 'm')", "5000 [m]"},
        {"SETUNITS(5, '[km]')", "5 [km]"},
        {"SETUNITS(5 +/-(0.1;0.2) [km], 'm')", "5000 +/-(100;200) [m]"},
        {"SETUNITS(5 [km/h], 'm/s')", "1.38888888888889 [m/s]"},
        // Blanks inside the brackets stay, as typed.
        {"SETUNITS(5 [km], ' [ m ] ')", "5000 [ m ]"},
        {"GETUNITS(SETUNITS(5 [km], '[ m ]')) = ' M '", "True"},
        {"SETUNITS(5, '')", "5"},
    };
    ExpectShown(rows);
}

// Units whose ratio is exact by definition convert exactly at the 15 digits a result shows.
TEST(UnitFunctions, ConversionsExactByDefinitionComeOutExact) {
    const Row rows[] = {
        {"SETUNITS(1 [revolution], 'degree')", "360 [degree]"},
        {"SETUNITS(1 [angle_hour], 'degree')", "15 [degree]"},
        {"SETUNITS(1 [Angle_Minute], 'Angle_Second')", "60 [Angle_Second]"},
        {"SETUNITS(1 [revolution], 'Angle_Second')", "1296000 [Angle_Second]"},
        {"SETUNITS(1 [tablespoon], 'teaspoon')", "3 [teaspoon]"},
        {"SETUNITS(9 [fahrenheit], 'K')", "5 [K]"},
        {"SETUNITS(5 [K], 'rankine')", "9 [rankine]"},
        {"SETUNITS(1 [mil], 'km')", "1.609344 [km]"},
        {"SETUNITS(1 [mil], 'ft')", "5280 [ft]"},
        {"SETUNITS(1 [mph], 'mil/h')", "1 [mil/h]"},
        {"SETUNITS(1 [knot], 'km/h')", "1.852 [km/h]"},
        {"SETUNITS(1 [lb], 'g')", "453.59237 [g]"},
        {"SETUNITS(1 [lb], 'oz')", "16 [oz]"},
        {"SETUNITS(1 [lbt], 'ozt')", "12 [ozt]"},
        {"SETUNITS(1 [gallon], 'quart_vol')", "4 [quart_vol]"},
        {"SETUNITS(1 [gallon], 'pt')", "8 [pt]"},
        {"SETUNITS(1 [oz_vol], 'tablespoon')", "2 [tablespoon]"},
        {"SETUNITS(1 [bushel], 'quart')", "32 [quart]"},
        {"SETUNITS(1 [acre], 'm2')", "4046.8564224 [m2]"},
        {"SETUNITS(760 [torr], 'atmosphere')", "1 [atmosphere]"},
        {"SETUNITS(1 [mmHg], 'torr')", "1 [torr]"},
        {"SETUNITS(1 [eV], 'joule')", "1.602176634E-19 [joule]"},
        {"1 [gallon] = 4 [quart_vol]", "True"},
        {"TAN(45 [degree])", "1"},
        {"SIN(30 [degree])", "0.5"},
        {"COS(180 [degree])", "-1"},
        // 180 degrees is pi rounded to extended precision, so the sine is the same residue
        // that SIN(PI) leaves, about 5E-20: zero to 19 decimal places, but not a zero that
        // significant digits could show.
        {"SIN(180 [degree])", "-5.01655761266833E-20"},
        {"SIN(PI)", "-5.01655761266833E-20"},
        {"ROUND(SIN(180 [degree]), 15)", "0"},
    };
    ExpectShown(rows);
}

TEST(UnitFunctions, SetUnitsRefusesWhatCannotBeConverted) {
    const Row rows[] = {
        {"SETUNITS(5 [km], 's')", "#Error# Incompatible units:(meter) and (second)"},
        {"SETUNITS('a', 'm')", "#Error# First operand is to be Numeric."},
        {"SETUNITS(5 [km], 'xyz')", "#Error# Invalid result unit"},
        {"SETUNITS(5 [m], 5)", "#Error# Invalid result unit"},
        {"SETUNITS(5, '[ ]')", "#Error# Invalid result unit"},
        {"SETUNITS(5 [km], 'm^-')", "#Error# Invalid result unit"},
        // Text that would end or split the number text is no unit.
        {"SETUNITS(5 [km], 'm] x [')", "#Error# Invalid result unit"},
        {"SETUNITS(5 [km], 'm +/-1')", "#Error# Invalid result unit"},
    };
    ExpectShown(rows);
}

TEST(UnitFunctions, CompareUnitsComparesDimensions) {
    const Row rows[] = {
        {"COMPAREUNITS(1 [km], 1 [m])", "TRUE"},
        {"COMPAREUNITS(1 [km], 1 [s])", "FALSE"},
        {"COMPAREUNITS(1 [newton], 1 [kg*m/s^2])", "TRUE"},
        {"COMPAREUNITS(1, 2)", "TRUE"},
        {"COMPAREUNITS(1 [m/m], 2)", "TRUE"},
        {"COMPAREUNITS('a', 2)", "#Error# Parameters should be numeric"},
        {"COMPAREUNITS(2, 'a')", "#Error# Parameters should be numeric"},
    };
    ExpectShown(rows);
}

}  // namespace
}  // namespace qv
