#include "ccmain/ExprHighlighter.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "GuiTest/GuiTestSupport.h"

namespace qv {
namespace {

TEST(ExprHighlighter, Placeholder) {
    QPlainTextEdit editor;
    ExprHighlighter highlighter(editor.document());
    editor.setPlainText("(1)");
    EXPECT_TRUE(highlighter.Enabled());
}

}  // namespace
}  // namespace qv
