#include "SelUnit/TSelectUnitDlg.h"

#include <gtest/gtest.h>

#include "GuiTest/GuiTestSupport.h"

namespace qv {
namespace {

TEST(TSelectUnitDlg, CancelYieldsNoUnit) {
    TSelectUnitDlg dialog(nullptr);
    testing::AnswerModal<TSelectUnitDlg>([](TSelectUnitDlg& shown) { shown.reject(); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedUnit(), "");
}

}  // namespace
}  // namespace qv
