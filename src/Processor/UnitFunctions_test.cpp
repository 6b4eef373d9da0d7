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
