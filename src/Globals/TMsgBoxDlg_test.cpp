/*
 * Drives the message box through ShowError, SystemError and AskYesNo and checks what it shows,
 * where it stands and what it returns. Most tests pass AnswerModal a callback before the call that
 * opens the box; the callback runs while the box is open, records a Shown or Fit snapshot or sends
 * keys and clicks, then closes the box so the modal call can return. The fixture builds one
 * TMsgBoxDlg with no parent and holds a ScopedMessagePresenter over it for the whole test. Child
 * finds widgets by object name, so renaming OKBtn, CancelBtn, Label1, Image1 or Image2 breaks
 * every test.
 */
#include "Globals/TMsgBoxDlg.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

#include <cmath>
#include <functional>
#include <string>

#include "GuiTest/GuiTestSupport.h"

namespace qv {
namespace {

using testing::AnswerModal;

/// What the box showed while it was open.
struct Shown {
    QString Title;
    QString Text;
    // Whether Image1, the information picture, was visible; QuestionPicture records the same for
    // Image2.
    bool InfoPicture = false;
    bool QuestionPicture = false;
    // Size of the whole box, compared with a width of 467 and a height derived from LineHeight.
    QSize Size;
    QString OkCaption;
    bool OkDefault = false;
    QString CancelCaption;  ///< empty when the button is hidden
    bool CancelDefault = false;
    bool CaptionsWhole = false;  ///< every visible button at least as large as its caption needs
    bool ButtonsApart = false;   ///< the visible buttons do not overlap
};

// Finds a descendant of the given type by object name. When it is missing, the failure is recorded
// and an exception is thrown, so the caller stops instead of dereferencing null.
template <typename Widget>
Widget& Child(QWidget& parent, const char* name) {
    auto* child = parent.findChild<Widget*>(name);
    if (child == nullptr) {
        ADD_FAILURE() << "no child " << name;
        throw std::logic_error(name);
    }
    return *child;
}

// Must run while the box is still open and before the callback closes it, because isVisible is
// false for every widget once the box has closed.
Shown Snapshot(TMsgBoxDlg& box) {
    auto& ok = Child<QPushButton>(box, "OKBtn");
    auto& cancel = Child<QPushButton>(box, "CancelBtn");
    Shown shown;
    shown.Title = box.windowTitle();
    shown.Text = Child<QPlainTextEdit>(box, "Label1").toPlainText();
    shown.InfoPicture = Child<QLabel>(box, "Image1").isVisible();
    shown.QuestionPicture = Child<QLabel>(box, "Image2").isVisible();
    shown.Size = box.size();
    shown.OkCaption = ok.text();
    shown.OkDefault = ok.isDefault();
    // A hidden No button reads as an empty caption, which the message tests expect.
    shown.CancelCaption = cancel.isVisible() ? cancel.text() : QString();
    shown.CancelDefault = cancel.isDefault();
    // sizeHint is the width the caption needs; a button narrower than that would clip its text.
    shown.CaptionsWhole = ok.width() >= ok.sizeHint().width() &&
                          (!cancel.isVisible() || cancel.width() >= cancel.sizeHint().width());
    // Only checked when both buttons show, as they do for a question.
    shown.ButtonsApart = !cancel.isVisible() || !ok.geometry().intersects(cancel.geometry());
    return shown;
}

/// The height of one line of the box: 1.5 times the height of a line of text, rounded.
int LineHeight(const QWidget& box) {
    // With a font 13 pixels high this gives lround(19.5) = 20, so a two-line message expects a box
    // 20 * 2 + 128 = 168 pixels high.
    return static_cast<int>(std::lround(1.5 * QFontMetrics(box.font()).height()));
}

/// Makes the open box the active window, so that keys reach the focused button as they would
/// from the user.
void Activate(QWidget& box) {
    box.activateWindow();
    // Key clicks go to QApplication::focusWidget, which is the box's button only once the box's
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
}

// Sends the key to whichever widget holds the focus now, so a test follows focus moves such as Tab
// instead of naming the target.
void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

class MsgBox : public ::testing::Test {
protected:
    // m_box is built before m_presenter, which takes it by reference, and destroyed after it;
    // swapping the two declarations would hand the presenter a box not yet constructed.
    TMsgBoxDlg m_box{nullptr};
    ScopedMessagePresenter m_presenter{m_box};
};

TEST_F(MsgBox, LaysOutAMessageByItsLinesUnderTheInformationPicture) {
    const struct {
        const char* name;
        std::function<void()> show;
        QString text;
        int lines;  // what the box is sized for
    } rows[] = {
        {"an error value: heading, empty line, the message with its blank",
         [] { ShowError("#Error# Division by zero"); }, "Error!\n\n Division by zero", 2},
        {"three lines", [] { ShowError("one\r\ntwo\r\nthree"); }, "one\ntwo\nthree", 3},
        {"the marker later in the text is no heading", [] { ShowError("Value #Error# later"); },
         "Value #Error# later", 1},
        {"markup and mnemonics are shown as written", [] { ShowError("<b>x</b> & y <<<"); },
         "<b>x</b> & y <<<", 1},
        {"an internal failure, raised with its message alone",
         [] {
             try {
                 // The box is shown and answered before SystemError throws, so the row's checks
                 // still see its text. The exception's message is the bare text, without the
                 // heading the box adds.
                 SystemError("?-?-?");
             } catch (const ErrorException& error) {
                 EXPECT_STREQ(error.what(), "?-?-?");
                 return;
             }
             // Reached only when SystemError returns without throwing.
             ADD_FAILURE() << "no ErrorException";
         },
         "System Error: Something wrong.\n?-?-?", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shown shown;
        // Set up before row.show(), which opens the box modally and returns only after the
        // callback clicks OK.
        auto answered = AnswerModal<TMsgBoxDlg>([&](TMsgBoxDlg& box) {
            shown = Snapshot(box);
            Child<QPushButton>(box, "OKBtn").click();
        });
        row.show();
        ASSERT_TRUE(*answered);
        EXPECT_EQ(shown.Title, "Message Box");
        EXPECT_EQ(shown.Text, row.text);
        EXPECT_TRUE(shown.InfoPicture);
        EXPECT_FALSE(shown.QuestionPicture);
        // The width stays at 467 for short lines; the height grows by one LineHeight per counted
        // line above a 128-pixel base.
        EXPECT_EQ(shown.Size, QSize(467, LineHeight(m_box) * row.lines + 128));
        EXPECT_EQ(shown.OkCaption, "OK");
        EXPECT_TRUE(shown.OkDefault);
        EXPECT_EQ(shown.CancelCaption, "");
        EXPECT_TRUE(shown.CaptionsWhole);
        EXPECT_EQ(Child<QPlainTextEdit>(m_box, "Label1").toPlainText(), "")
            << "the label is emptied afterwards";
    }
}

TEST_F(MsgBox, AnswersAQuestionYesOnlyByTheYesButtonOrTheDefaultYes) {
    // Return presses the default button, so it answers Yes only when Yes is the default; Escape
    // and the window's close button answer No whatever the default.
    enum class Way { Return, Escape, CloseButton, ClickYes, ClickNo };
    const struct {
        const char* name;
        bool yesDefault;
        Way way;
        bool yes;
    } rows[] = {
        {"Return with Yes the default", true, Way::Return, true},
        {"Return with No the default", false, Way::Return, false},
        {"the window's close button, Yes the default", true, Way::CloseButton, false},
        {"Escape, Yes the default", true, Way::Escape, false},
        {"Yes clicked, No the default", false, Way::ClickYes, true},
        {"No clicked, Yes the default", true, Way::ClickNo, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shown shown;
        auto answered = AnswerModal<TMsgBoxDlg>([&](TMsgBoxDlg& box) {
            shown = Snapshot(box);
            Activate(box);
            switch (row.way) {
                case Way::Return:
                    KeyToFocus(Qt::Key_Return);
                    break;
                case Way::Escape:
                    KeyToFocus(Qt::Key_Escape);
                    break;
                case Way::CloseButton:
                    box.close();
                    break;
                case Way::ClickYes:
                    QTest::mouseClick(&Child<QPushButton>(box, "OKBtn"), Qt::LeftButton);
                    break;
                case Way::ClickNo:
                    QTest::mouseClick(&Child<QPushButton>(box, "CancelBtn"), Qt::LeftButton);
                    break;
            }
            // If the action left the box open, reject closes it so AskYesNo returns and the
            // remaining rows can run.
            if (box.isVisible()) {
                ADD_FAILURE() << "the box stayed open";
                box.reject();
            }
        });
        // The \r\n in the question is shown as a single line break, as the expected text further
        // down shows.
        EXPECT_EQ(AskYesNo("Save changes\r\nto the calculation?", row.yesDefault), row.yes);
        ASSERT_TRUE(*answered);
        EXPECT_EQ(shown.Text, "Save changes\nto the calculation?");
        EXPECT_FALSE(shown.InfoPicture);
        EXPECT_TRUE(shown.QuestionPicture);
        EXPECT_EQ(shown.Size, QSize(467, LineHeight(m_box) * 2 + 128));
        EXPECT_EQ(shown.OkCaption, "Yes");
        EXPECT_EQ(shown.CancelCaption, "No");
        // Exactly one of the two buttons is the default, chosen by yesDefault.
        EXPECT_EQ(shown.OkDefault, row.yesDefault);
        EXPECT_EQ(shown.CancelDefault, !row.yesDefault);
        EXPECT_TRUE(shown.CaptionsWhole);
        EXPECT_TRUE(shown.ButtonsApart);
    }
}

TEST_F(MsgBox, MessageAndQuestionHaveTwoDistinctPicturesInOnePlace) {
    const auto& info = Child<QLabel>(m_box, "Image1");
    const auto& question = Child<QLabel>(m_box, "Image2");
    // Both pictures share the 32-by-32 square at (8, 8) and only one shows at a time, so their
    // pixmaps must differ for a message and a question to be told apart.
    EXPECT_EQ(info.geometry(), QRect(8, 8, 32, 32));
    EXPECT_EQ(question.geometry(), QRect(8, 8, 32, 32));
    const QImage infoImage = info.pixmap().toImage();
    const QImage questionImage = question.pixmap().toImage();
    EXPECT_FALSE(infoImage.isNull());
    EXPECT_FALSE(questionImage.isNull());
    EXPECT_NE(infoImage, questionImage);
}

/// How a message of one size showed: the box on the screen and its scroll bars.
struct Fit {
    QRect Geometry;
    bool HorizontalBar = false;
    bool VerticalBar = false;
    bool EndReachable = false;  ///< scrolled to the far right and bottom, the text's end shows
    QString Text;
};

// Reads the scroll bars' visibility before moving them, then scrolls both to their maximum and
// checks that the cursor rectangle at the document's end lies inside the viewport. The text is
// left scrolled to the end.
Fit Measure(TMsgBoxDlg& box) {
    auto& text = Child<QPlainTextEdit>(box, "Label1");
    Fit fit;
    fit.Geometry = box.geometry();
    fit.HorizontalBar = text.horizontalScrollBar()->isVisible();
    fit.VerticalBar = text.verticalScrollBar()->isVisible();
    text.horizontalScrollBar()->setValue(text.horizontalScrollBar()->maximum());
    text.verticalScrollBar()->setValue(text.verticalScrollBar()->maximum());
    QTextCursor end(text.document());
    end.movePosition(QTextCursor::End);
    fit.EndReachable = text.viewport()->rect().contains(text.cursorRect(end));
    fit.Text = text.toPlainText();
    return fit;
}

TEST_F(MsgBox, GrowsForLongLinesAndScrollsWhatTheScreenCannotHold) {
    std::string manyLines;
    for (int line = 0; line < 3000; ++line) {
        manyLines += "line " + std::to_string(line) + "\r\n";
    }
    // An error report as the engine writes it: the message, then the expression up to the
    // failure and its marker.
    const std::string longReport =
        "#Error# Unknown identifier\r\n" + std::string(100000, 'x') + "<<<";
    // A line about halfway between the narrowest box and the screen's width.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // For a screen 1920 wide: (467 + 1920) / 2 - 100 = 1093 pixels; with a 'w' 10 pixels wide that
    // is 109 characters. This is wider than the 467-pixel box but short of the screen, so no
    // horizontal bar is expected.
    const int wideCount = ((467 + screen.width()) / 2 - 100) /
                          QFontMetrics(m_box.font()).horizontalAdvance(QLatin1Char('w'));
    const std::string wideLine(static_cast<std::size_t>(wideCount), 'w');
    const struct {
        const char* name;
        std::string message;
        bool wider;
        bool horizontalBar;
        bool verticalBar;
        QString lastLine;  // shown whole at the end of the text
    } rows[] = {
        {"a short line", "short", false, false, false, "short"},
        {"a line wider than the box", wideLine, true, false, false,
         QString::fromStdString(wideLine)},
        {"100,000 characters on one line", longReport, true, true, false,
         QString(100000, 'x') + "<<<"},
        // Wider by the room of the vertical scroll bar.
        {"3,000 lines", manyLines, true, false, true, "\nline 2999"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fit fit;
        auto answered = AnswerModal<TMsgBoxDlg>([&](TMsgBoxDlg& box) {
            fit = Measure(box);
            box.accept();
        });
        ShowError(row.message);
        ASSERT_TRUE(*answered);
        // Even the 100,000-character line must leave the box inside the available screen area,
        // with the excess scrolled instead.
        EXPECT_TRUE(screen.contains(fit.Geometry))
            << "on a screen of " << screen.width() << "x" << screen.height();
        // 467 is the narrowest box; whether the box grew past it must match the row exactly.
        EXPECT_EQ(fit.Geometry.width() > 467, row.wider) << fit.Geometry.width();
        EXPECT_EQ(fit.HorizontalBar, row.horizontalBar);
        EXPECT_EQ(fit.VerticalBar, row.verticalBar);
        EXPECT_TRUE(fit.EndReachable);
        EXPECT_TRUE(fit.Text.endsWith(row.lastLine));
    }
}

TEST_F(MsgBox, TextCanBeSelectedAndCopiedByMouseAndKeyboard) {
    // The text the box shows for the report given to ShowError below: the #Error# marker becomes
    // an Error! heading and a blank line, and the message keeps its leading space.
    const QString shownText = "Error!\n\n Unknown identifier\n" + QString(100000, 'x') + "<<<";
    QClipboard& clipboard = *QGuiApplication::clipboard();
    QString onButton, selectedAll, dragged;
    auto answered = AnswerModal<TMsgBoxDlg>([&](TMsgBoxDlg& box) {
        auto& text = Child<QPlainTextEdit>(box, "Label1");
        Activate(box);
        // Cleared first so that text left on the clipboard cannot satisfy the comparison.
        clipboard.clear();
        // Ctrl+C while the button has the focus copies the whole message.
        KeyToFocus(Qt::Key_C, Qt::ControlModifier);
        onButton = clipboard.text();
        // Dragging over the start of the heading selects it; Ctrl+C copies the selection.
        const QFontMetrics metrics(text.font());
        const int margin = static_cast<int>(text.document()->documentMargin());
        // At the left edge of the first line, half a line below the document margin, where Error!
        // starts.
        const QPoint from(margin, margin + metrics.height() / 2);
        // One pixel past the end of Error, so the drag covers those five letters and perhaps the
        // next character; the size check below allows for that.
        const QPoint to(from.x() + metrics.horizontalAdvance("Error") + 1, from.y());
        QTest::mousePress(text.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(text.viewport(), to);
        QTest::mouseRelease(text.viewport(), Qt::LeftButton, {}, to);
        KeyToFocus(Qt::Key_C, Qt::ControlModifier);
        dragged = clipboard.text();
        // Tab reaches the text from the button; there Ctrl+A and Ctrl+C copy it all.
        Child<QPushButton>(box, "OKBtn").setFocus();
        // Focus goes to OK first so that Tab moves from a known widget to the text.
        KeyToFocus(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &text);
        clipboard.clear();
        KeyToFocus(Qt::Key_A, Qt::ControlModifier);
        KeyToFocus(Qt::Key_C, Qt::ControlModifier);
        selectedAll = clipboard.text();
        box.accept();
    });
    ShowError("#Error# Unknown identifier\r\n" + std::string(100000, 'x') + "<<<");
    ASSERT_TRUE(*answered);
    EXPECT_EQ(onButton, shownText);
    EXPECT_EQ(selectedAll, shownText);
    EXPECT_TRUE(dragged.startsWith("Error")) << dragged.toStdString();
    EXPECT_LT(dragged.size(), 8) << dragged.toStdString();
}

TEST_F(MsgBox, AMessageArrivingWhileTheBoxIsOpenGetsABoxOfItsOwn) {
    QString first, second;
    bool firstStillOpen = false;
    auto answered = AnswerModal<TMsgBoxDlg>([&](TMsgBoxDlg& box) {
        first = Child<QPlainTextEdit>(box, "Label1").toPlainText();
        // Set up inside the first callback while the first box is open, so it answers the box
        // opened by the nested ShowError.
        auto secondAnswered = AnswerModal<TMsgBoxDlg>([&](TMsgBoxDlg& other) {
            EXPECT_NE(&other, &box);
            second = Child<QPlainTextEdit>(other, "Label1").toPlainText();
            other.accept();
        });
        ShowError("second");
        EXPECT_TRUE(*secondAnswered);
        // Read before accepting: the first box must still be open after the second one has closed.
        firstStillOpen = box.isVisible();
        box.accept();
    });
    ShowError("first");
    ASSERT_TRUE(*answered);
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, "second");
    EXPECT_TRUE(firstStillOpen);
}

// Builds its own parented TMsgBoxDlg and presenter instead of using a fixture, so the box has a
// main window to centre on.
TEST(MsgBoxPlacement, CentredOnTheMainWindowAndKeptOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The second row's window hangs over the screen's right edge, where centring would push the
    // wide box off the screen, so only containment is checked for it.
    const struct {
        const char* name;
        QRect mainWindow;
        std::string message;
        bool centred;
    } rows[] = {
        {"a message over the window", QRect(200, 150, 600, 400), "short", true},
        {"a wide message over a window at the screen's right edge",
         QRect(screen.right() - 300, 100, 400, 300), std::string(150, 'w'), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget mainWindow;
        mainWindow.setGeometry(row.mainWindow);
        // The main window must be shown and active before the message appears.
        ASSERT_TRUE(testing::ShowActive(mainWindow));
        TMsgBoxDlg box(&mainWindow);
        ScopedMessagePresenter presenter(box);
        QRect geometry;
        auto answered = AnswerModal<TMsgBoxDlg>([&](TMsgBoxDlg& shown) {
            geometry = shown.geometry();
            shown.accept();
        });
        ShowError(row.message);
        ASSERT_TRUE(*answered);
        EXPECT_TRUE(screen.contains(geometry));
        if (row.centred) {
            const QPoint offset = geometry.center() - mainWindow.geometry().center();
            // Allows 2 pixels of x and y offset together, for rounding when odd sizes are halved.
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
        }
    }
}

}  // namespace
}  // namespace qv
