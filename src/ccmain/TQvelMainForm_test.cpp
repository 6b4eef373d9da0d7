#include "ccmain/TQvelMainForm.h"

#include <gtest/gtest.h>

#include "GuiTest/GuiTestSupport.h"

namespace qv {
namespace {

TEST(TQvelMainForm, Placeholder) {
    TQvelMainForm form;
    EXPECT_EQ(form.windowTitle(), "Quorvel: New Calculation");
}

}  // namespace
}  // namespace qv
