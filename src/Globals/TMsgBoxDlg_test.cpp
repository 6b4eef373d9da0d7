#include "Globals/TMsgBoxDlg.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "GuiTest/GuiTestSupport.h"

namespace qv {
namespace {

TEST(TMsgBoxDlg, OkClosesAMessage) {
    TMsgBoxDlg box(nullptr);
    auto answered = testing::AnswerModal<TMsgBoxDlg>(
        [](TMsgBoxDlg& dialog) { dialog.findChild<QPushButton*>("OKBtn")->click(); });
    ShowError("hello");
    (void)answered;
}

}  // namespace
}  // namespace qv
