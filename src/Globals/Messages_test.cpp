/*
 * Checks the message routines from the content they build to the presenter that receives it. Table
 * rows feed ErrorContent and compare its flags, label text and line count, and QuestionContent is
 * checked to pass its text through untouched. The other tests install a RecordingMessagePresenter
 * through ScopedMessagePresenter, call the public routines and inspect what was recorded or, for
 * the raising routines, the message carried by ErrorException. One test clears the presenter and
 * captures stderr to see the default printing and its "No" answer.
 */
#include "Globals/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Runs a routine that must end with ErrorException and returns the exception's message.
template <typename Routine>
std::string RaisedMessage(Routine routine) {
    try {
        routine();
    } catch (const ErrorException& e) {
        return e.what();
    }
    // Reached only when the routine returned normally; the empty result then also fails the
    // caller's comparison.
    ADD_FAILURE() << "no ErrorException";
    return {};
}

TEST(Messages, ShowsErrorValuesUnderAnErrorHeading) {
    // For "#Error# Division by zero" the marker is cut, leaving " Division by zero" with its
    // blank. The heading entry "Error!\r\n" goes first, and each of the two entries gets CR LF, so
    // LineCount is 2. A marker elsewhere or in lower case leaves the text as it is, and an empty
    // message gives no entries and zero lines.
    const struct {
        const char* message;
        bool isError;
        const char* label;
        int lines;
    } rows[] = {
        {"#Error# Division by zero", true, "Error!\r\n\r\n Division by zero\r\n", 2},
        {"#Error# Bad unit\r\nx := 5 [QQ]<<<", true,
         "Error!\r\n\r\n Bad unit\r\nx := 5 [QQ]<<<\r\n", 3},
        {"#Error#", true, "Error!\r\n\r\n", 1},
        {"one\r\ntwo\r\nthree", false, "one\r\ntwo\r\nthree\r\n", 3},
        {"one\ntwo\r\n", false, "one\r\ntwo\r\n", 2},
        {"Value #Error# inside", false, "Value #Error# inside\r\n", 1},
        {"#error# lower case", false, "#error# lower case\r\n", 1},
        {"", false, "", 0},
    };
    for (const auto& row : rows) {
        // Names the failing row's message in any failure output.
        SCOPED_TRACE(row.message);
        const MessageContent content = ErrorContent(row.message);
        EXPECT_FALSE(content.IsQuestion);
        EXPECT_EQ(content.IsError, row.isError);
        EXPECT_EQ(content.LabelText, row.label);
        EXPECT_EQ(content.LineCount, row.lines);
    }
}

TEST(Messages, AsksQuestionsWithTheTextUnchanged) {
    const MessageContent content = QuestionContent("Save changes?\r\nFile: a.clc", true);
    EXPECT_TRUE(content.IsQuestion);
    EXPECT_FALSE(content.IsError);
    EXPECT_EQ(content.LabelText, "Save changes?\r\nFile: a.clc");
    EXPECT_EQ(content.LineCount, 2);
    EXPECT_TRUE(content.YesDefault);

    // A question keeps the marker as plain text, because only ErrorContent looks for it.
    const MessageContent marked = QuestionContent("#Error# really?", false);
    EXPECT_FALSE(marked.IsError);
    EXPECT_EQ(marked.LabelText, "#Error# really?");
    EXPECT_EQ(marked.LineCount, 1);
    EXPECT_FALSE(marked.YesDefault);
}

TEST(Messages, RoutinesHandTheContentToTheInstalledPresenter) {
    RecordingMessagePresenter recorder;
    ScopedMessagePresenter guard(recorder);

    ShowError("#Error# Division by zero");
    ASSERT_EQ(recorder.Shown.size(), 1u);
    EXPECT_EQ(recorder.Shown[0].LabelText, "Error!\r\n\r\n Division by zero\r\n");
    EXPECT_FALSE(recorder.Shown[0].IsQuestion);

    recorder.Answer = false;  // the box closed any way but "Yes"
    // The result is the presenter's answer, not yesDefault; the default only travels in the
    // content.
    EXPECT_FALSE(AskYesNo("Save?", true));
    recorder.Answer = true;
    EXPECT_TRUE(AskYesNo("Save?", false));
    ASSERT_EQ(recorder.Shown.size(), 3u);
    EXPECT_TRUE(recorder.Shown[1].IsQuestion);
    EXPECT_TRUE(recorder.Shown[1].YesDefault);
    EXPECT_FALSE(recorder.Shown[2].YesDefault);
}

TEST(Messages, ShowErrorAndRaiseShowsThenThrowsTheMessage) {
    RecordingMessagePresenter recorder;
    ScopedMessagePresenter guard(recorder);
    EXPECT_EQ(RaisedMessage([] { ShowErrorAndRaise("Unit text error: [KM^]"); }),
              "Unit text error: [KM^]");
    ASSERT_EQ(recorder.Shown.size(), 1u);
    EXPECT_EQ(recorder.Shown[0].LabelText, "Unit text error: [KM^]\r\n");
}

TEST(Messages, SystemErrorShowsTheHeadingButThrowsTheMessageAlone) {
    RecordingMessagePresenter recorder;
    ScopedMessagePresenter guard(recorder);
    // Only the message is thrown. The shown text starts with the system heading, which lacks the
    // marker, so IsError stays false and the label counts two lines.
    EXPECT_EQ(RaisedMessage([] { SystemError("?-?-?"); }), "?-?-?");
    ASSERT_EQ(recorder.Shown.size(), 1u);
    EXPECT_EQ(recorder.Shown[0].LabelText, "System Error: Something wrong.\r\n?-?-?\r\n");
    EXPECT_EQ(recorder.Shown[0].LineCount, 2);
    EXPECT_FALSE(recorder.Shown[0].IsError);
}

TEST(Messages, GuardsPutThePreviousPresenterBack) {
    RecordingMessagePresenter outer;
    ScopedMessagePresenter outerGuard(outer);
    {
        RecordingMessagePresenter inner;
        ScopedMessagePresenter innerGuard(inner);
        ShowError("inner");
        EXPECT_EQ(inner.Shown.size(), 1u);
    }
    // The inner guard's destructor made the outer recorder current again, so only "outer" reaches
    // it.
    ShowError("outer");
    ASSERT_EQ(outer.Shown.size(), 1u);
    EXPECT_EQ(outer.Shown[0].LabelText, "outer\r\n");
}

TEST(Messages, WithoutAPresenterQuestionsAreAnsweredNo) {
    SetMessagePresenter(nullptr);
    testing::internal::CaptureStderr();
    const bool answer = AskYesNo("Overwrite \xF4\xE0\xE9\xEB?", true);  // "файл"
    ShowError("#Error# Bad");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer);
    // Each print ends in exactly one LF: the question gets one appended, "No\r\n" becomes "No\n",
    // and the heading's own CR LF plus its entry's CR LF give "Error!\n\n".
    EXPECT_EQ(printed, "Overwrite \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB?\nNo\nError!\n\n Bad\n");
}

}  // namespace
}  // namespace qv
