// The unit tests run without the start-up function, which lives in a higher module: this builds
// the catalogue once before the first test, as start-up does. Tests that rebuild it put it back.
#include <gtest/gtest.h>

#include "UnitsDef/UnitCatalogue.h"

namespace qv {
namespace {

class CatalogueEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Catalogue().BuildUnitCatalogue(); }
};

const ::testing::Environment* const kCatalogue =
    ::testing::AddGlobalTestEnvironment(new CatalogueEnvironment);

}  // namespace
}  // namespace qv
