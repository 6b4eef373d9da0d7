/*
 * Drives the calculator's main window through its widgets and checks what the user sees: keypad
 * and function keys, the expression editor, Execute, Store, Clear, the live preview, settings,
 * dialogs, help, closing, and the evaluation steps dock. Each test gets a fresh window from the
 * MainFormTest fixture, which supplies the editor and result widgets and helpers that set text,
 * select, click by object name and answer modal dialogs. Dialogs are answered by handlers that are
 * set up before the click that opens them. StepsTest adds lookups for the steps dock and its two
 * tables, and helpers that read rows and click cells.
 */
#include "ccmain/TQvelMainForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

#include <fstream>
#include <iterator>

#include "GuiTest/GuiTestSupport.h"
#include "ccmain/MainFormTestSupport.h"
#include "Globals/TMsgBoxDlg.h"
#include "Globals/TSettings.h"
#include "SelUnit/TSelectUnitDlg.h"
#include "ccmain/TAboutBox.h"
#include "ccmain/THelpViewer.h"
#include "ccmain/ExpressionEditor.h"
#include "ccmain/StepsPanel.h"

namespace qv {
namespace {

using testing::AnswerModal;

/// Records the addresses the window asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Each URL handed to Open, in the order the window asked for them.
    QStringList Opened;

public slots:
    // Must be a slot, declared under Q_OBJECT, because QDesktopServices calls it by the name
    // "Open"; this is why the file includes its own moc output at the end.
    void Open(const QUrl& url) { Opened << url.toString(); }
};

using testing::MainFormTest;

// A fresh window has both tab sets in their design order, the Math tab current, the first
// suggested variable name, syntax highlighting on, template mode on, and no unsaved change.
TEST_F(MainFormTest, StartsAsANewCalculationWithEveryPartInPlace) {
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: New Calculation");
    auto* general = m_form->findChild<QTabWidget*>("GeneralPC");
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->tabText(0), "Expression");
    EXPECT_EQ(general->tabText(1), "Variables");
    auto* functions = m_form->findChild<QTabWidget*>("FuncPC");
    ASSERT_NE(functions, nullptr);
    QStringList tabs;
    for (int i = 0; i < functions->count(); ++i) {
        tabs << functions->tabText(i);
    }
    EXPECT_EQ(tabs, (QStringList{"Math", "Units", "Time", "Strings", "Misc"}));
    EXPECT_EQ(functions->currentIndex(), 0);
    EXPECT_EQ(m_form->findChild<QComboBox*>("VarNameCB")->currentText(), "Var1");
    EXPECT_TRUE(Action("SyntaxMI")->isChecked());
    EXPECT_TRUE(m_form->TemplateMode());
    EXPECT_FALSE(m_form->Model().CalcModified());
    // The window is never smaller than its design and never cuts a key's caption.
    EXPECT_GE(m_form->centralWidget()->width(), 395);
    // Only buttons with a caption are measured; "&&" is the escaped form of a literal "&", so it
    // is measured as the single character that is drawn.
    for (QPushButton* key : m_form->findChildren<QPushButton*>()) {
        if (!key->text().isEmpty()) {
            EXPECT_GE(key->width(),
                      key->fontMetrics().horizontalAdvance(key->text().replace("&&", "&")))
                << key->objectName().toStdString();
        }
    }
}

// Each row is a key's object name, the text it types, and the hint expected as both tooltip and
// part of the accessible name.
TEST_F(MainFormTest, KeypadKeysTypeTheirTextWithHintsAndColours) {
    const struct {
        const char* key;
        const char* typed;
        const char* hint;
    } rows[] = {
        {"Digit7Btn", "7", "Insert or replace selection with '7'"},
        {"PointBtn", ".", "Insert or replace selection with '.'"},
        {"DeviationBtn", " \xC2\xB1 ", "Insert or replace selection with '\xC2\xB1'"},
        {"ModBtn", " mod ", "Insert or replace selection with 'MOD'"},
        {"NotBtn", " not ", "Insert or replace selection with 'NOT'"},
        {"ConcatBtn", " && ", "String Concatenation"},
        {"LBracketBtn", "[ ", "Insert or replace selection with '['"},
        {"RBracketBtn", " ]", "Insert or replace selection with ']'"},
        {"ColonBtn", "'", "Insert or replace selection with quotation mark"},
        {"NotEqualBtn", " <> ", "Insert or replace selection with '<>'"},
    };
    // Every row starts from "ab" with the caret between the letters, so the typed text must land
    // exactly in the middle.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        SetText("ab");
        Select(1, 0);
        Click(row.key);
        const QString typed = QString::fromUtf8(row.typed);
        EXPECT_EQ(Text(), "a" + typed + "b");
        // The caret ends right after the insertion: " mod " is 5 characters, so the caret moves
        // from 1 to 6.
        EXPECT_EQ(Caret(), 1 + typed.size());
        // Clicking a key must hand focus back to the editor so typing can go on.
        EXPECT_TRUE(m_editor->hasFocus());
        auto* key = m_form->findChild<QPushButton*>(row.key);
        EXPECT_EQ(key->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_TRUE(key->accessibleName().contains(QString::fromUtf8(row.hint)));
    }
    // A key replaces the selection.
    SetText("1 + 2");
    // Selects the "+" at index 2; the key's " * " replaces it, giving "1 " + " * " + " 2", two
    // spaces on each side.
    Select(2, 1);
    Click("AsterBtn");
    EXPECT_EQ(Text(), "1  *  2");

    // Operators, digits, brackets, comparisons and function groups each have their own caption
    // colour, and all of them are bold.
    const struct {
        const char* key;
        QColor colour;
    } colours[] = {{"Digit0Btn", QColor(0, 0, 255)},  {"PlusBtn", QColor(191, 63, 0)},
                   {"LElipBtn", QColor(128, 0, 0)},   {"EqualBtn", QColor(0, 128, 0)},
                   {"SinBtn", QColor(0, 128, 128)},   {"LenBtn", QColor(57, 128, 115)},
                   {"SetUntBtn", QColor(0, 128, 128)}, {"IffBtn", QColor(57, 128, 115)}};
    for (const auto& row : colours) {
        SCOPED_TRACE(row.key);
        auto* key = m_form->findChild<QPushButton*>(row.key);
        EXPECT_EQ(key->palette().color(QPalette::ButtonText), row.colour);
        EXPECT_TRUE(key->font().bold());
    }
}

// A plain click inserts a template and turns template mode on; a Ctrl-click wraps the selection as
// the first argument and turns template mode off.
TEST_F(MainFormTest, FunctionKeysInsertTemplatesOrWrapTheSelectionWithCtrl) {
    const struct {
        const char* key;
        bool ctrl;
        const char* before;
        int start;   // the selection in before
        int length;
        const char* after;  // "|" marks the caret
    } rows[] = {
        {"PowerBtn", true, "( 3 + 4", 0, 7, "POWER(( 3 + 4 , |)"},
        {"PowerBtn", false, "x", 1, 0, "xPOWER( |, )"},
        {"SetUntBtn", false, "", 0, 0, "SetUnits( |, '[]')"},
        {"SetUntBtn", true, "5 [km]", 0, 6, "SetUnits(5 [km] , '[|]')"},
        {"SubstrBtn", false, "", 0, 0, "SubStr( |, , )"},
        {"IffBtn", true, "a > b", 0, 5, "Iff(a > b,| , )"},
        {"PiBtn", false, "1 + x", 4, 1, "1 + PI|"},
        {"NowBtn", true, "x", 0, 1, "Now|"},
        {"SinBtn", false, "", 0, 0, "SIN(|)"},
        {"SinBtn", true, "x + 1", 0, 5, "SIN(x + 1|)"},
        {"LogBtn", false, "", 0, 0, "LOGN( |, )"},
        {"IncMonthBtn", false, "", 0, 0, "IncMonth( |, )"},
        {"AddLinesBtn", true, "t", 0, 1, "AddLines(t , |)"},
    };
    // The "|" in after is only a marker: its index becomes the expected caret and it is removed
    // before the text is compared. For "SIN(|)" the caret is 4 and the text "SIN()".
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + (row.ctrl ? " with Ctrl on " : " on ") + row.before);
        SetText(row.before);
        Select(row.start, row.length);
        row.ctrl ? CtrlClick(row.key) : Click(row.key);
        // Template mode records which kind of press came last.
        EXPECT_EQ(m_form->TemplateMode(), !row.ctrl);
        QString expected = QString::fromUtf8(row.after);
        const int caret = static_cast<int>(expected.indexOf('|'));
        expected.remove('|');
        EXPECT_EQ(Text(), expected);
        EXPECT_EQ(Caret(), caret);
    }
    // Keyboard activation keeps the mode of the last press.
    SetText("y");
    Select(0, 1);
    // The Ctrl-press sets the mode; the Space press on CosBtn that follows carries no modifier,
    // yet it must still wrap "z" rather than insert a template.
    CtrlClick("SqrtBtn");
    SetText("z");
    Select(0, 1);
    auto* cos = m_form->findChild<QPushButton*>("CosBtn");
    cos->setFocus();
    QTest::keyClick(cos, Qt::Key_Space);
    EXPECT_EQ(Text(), "COS(z)");
}

// The typed sequence "+/-" collapses to the single deviation sign as soon as the "-" is typed: "2
// +/-" becomes "2 ±", three characters, with the caret at 3.
TEST_F(MainFormTest, TypedPlusSlashMinusBecomesTheDeviationSign) {
    m_editor->setFocus();
    TypeSlowly("2 +/-");
    EXPECT_EQ(Text(), QString::fromUtf8("2 ±"));
    EXPECT_EQ(Caret(), 3);
    TypeSlowly(" 0.1");
    EXPECT_EQ(Text(), QString::fromUtf8("2 ± 0.1"));
    // Undo takes back the typed "-" together with its replacement: no "+/-" ever comes back.
    for (int step = 0; step < 3 && m_editor->document()->isUndoAvailable(); ++step) {
        m_editor->undo();
        QApplication::processEvents();
        EXPECT_FALSE(Text().contains("+/-")) << Text().toStdString();
    }
    // Pasted text is replaced all through, the caret after the last sign.
    QApplication::clipboard()->setText("a +/- b +/- c");
    SetText("");
    m_editor->paste();
    QApplication::processEvents();
    EXPECT_EQ(Text(), QString::fromUtf8("a ± b ± c"));
    // In "a ± b ± c" the second sign is at index 6, so the caret right after it is at 7.
    EXPECT_EQ(Caret(), 7);
}

// Execute puts the value in the result field and its tooltip and leaves the expression as it is.
TEST_F(MainFormTest, ExecuteShowsTheResultAndAnErrorFirstInTheMessageBox) {
    SetText("2 + 3");
    Click("ExeBtn");
    EXPECT_EQ(m_result->text(), "5");
    EXPECT_EQ(m_result->toolTip(), "5");
    EXPECT_EQ(Text(), "2 + 3");

    SetText("1 +\n(2");
    // Set up before the click so the message box it opens is captured; shown holds its text once
    // answered.
    auto shown = ExpectMessage();
    Click("ExeBtn");
    EXPECT_TRUE(shown->contains("Error!")) << shown->toStdString();
    EXPECT_TRUE(m_result->text().startsWith("#Error# ")) << m_result->text().toStdString();
    // A multi-line error is flattened into one line in the result field.
    EXPECT_FALSE(m_result->text().contains('\n'));
    EXPECT_EQ(Text(), "1 +\n(2");

    // Ctrl+Return executes from the editor; Return alone breaks the line.
    SetText("6 * 7");
    // Ctrl+Return evaluates without inserting a line break, so the text stays "6 * 7".
    QTest::keyClick(m_editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_result->text(), "42");
    EXPECT_EQ(Text(), "6 * 7");
}

// With a selection, Clear removes only that (" +" here) and keeps the result; with none it empties
// both the editor and the result value.
TEST_F(MainFormTest, ClearDeletesTheSelectionOrEverything) {
    SetText("2 + 3");
    Click("ExeBtn");
    Select(1, 2);
    Click("ClearBtn");
    EXPECT_EQ(Text(), "2 3");
    EXPECT_EQ(m_result->text(), "5");
    Click("ClearBtn");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_result->text(), "");
    EXPECT_TRUE(m_form->Model().ResultValue().IsNull());
    // Clear is an editor edit, so undo restores the text as it was before that Clear.
    m_editor->undo();  // an accidental Clear can be taken back
    EXPECT_EQ(Text(), "2 3");
}

// Store evaluates, records the variable, lists its name, suggests the next name and leaves the
// result field empty.
TEST_F(MainFormTest, StoreKeepsTheVariableAndTheListInsertsItsName) {
    auto* name = m_form->findChild<QComboBox*>("VarNameCB");
    auto* list = m_form->findChild<QListWidget*>("VarListBox");
    SetText("2 * 3");
    Click("StoreBtn");
    EXPECT_EQ(m_form->Model().Variables().size(), 1u);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Var1");
    EXPECT_EQ(name->currentText(), "Var2");
    EXPECT_EQ(m_result->text(), "");
    EXPECT_TRUE(m_form->Model().CalcModified());

    // A name that starts with a digit is rejected with a message and nothing is added to the list.
    name->setEditText("1x");
    auto shown = ExpectMessage();
    Click("StoreBtn");
    EXPECT_TRUE(shown->contains("Variable name should be an identifier"));
    EXPECT_EQ(list->count(), 1);

    // A double-click on a name types it at the caret; with nothing selected nothing happens.
    SetText("1 + ");
    Select(4, 0);
    list->setCurrentRow(0);
    const QPoint onItem = list->visualItemRect(list->item(0)).center();
    // A single click first makes the item current and selected; the double-click then types its
    // name at the caret.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onItem);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onItem);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_TRUE(list->currentItem()->isSelected());
    EXPECT_EQ(Text(), "1 + Var1");
    list->clearSelection();
    // Emitting the signal with no item selected must not insert anything.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(Text(), "1 + Var1");
}

// Pasted text that has a character outside the editor's allowed set is refused as a whole, and the
// message names that character's code point.
TEST_F(MainFormTest, TheEditorRefusesCharactersOutsideWindows1251) {
    SetText("1 + ");
    Select(4, 0);
    QApplication::clipboard()->setText(QString::fromUtf8("'中'"));
    auto shown = ExpectMessage();
    m_editor->paste();
    EXPECT_TRUE(shown->contains("U+4E2D")) << shown->toStdString();
    EXPECT_EQ(Text(), "1 + ");

    // Cyrillic and the deviation sign are welcome.
    QApplication::clipboard()->setText(QString::fromUtf8("'Привет' ± 1"));
    m_editor->paste();
    EXPECT_EQ(Text(), QString::fromUtf8("1 + 'Привет' ± 1"));
}

// The preview evaluates while typing but never touches the result field or the model's result.
TEST_F(MainFormTest, PreviewShowsWhatExecuteWouldGiveAndTouchesNothing) {
    SetText("");
    // Cleared so the later checks start from an unmodified calculation.
    m_form->Model().SetCalcModified(false);
    QTest::keyClicks(m_editor, "2 + 3");
    // QTRY_* only return from the test when they fail: GoogleTest must see the failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form->PreviewText() == "5"; }, 3000))
        << m_form->PreviewText().toStdString();
    EXPECT_EQ(m_result->text(), "");
    EXPECT_TRUE(m_form->Model().ResultValue().IsNull());

    // An error shows on one line, and no message box opens.
    QTest::keyClicks(m_editor, " +");
    // The preview updates after a delay, so the test waits up to 3 seconds for it.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_form->PreviewText().startsWith("#Error# "); }, 3000));
    EXPECT_FALSE(m_form->PreviewText().contains('\n'));
    // A failed preview must not open any modal message box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A very long text is not evaluated while typing.
    SetText(QString("1 + ").repeated(TQvelMainForm::kPreviewLimit / 4 + 1) + "1");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_form->PreviewText().startsWith("No preview"); }, 3000));
}

// Turning the highlight off is saved at once to the settings file and clears the editor's formats.
TEST_F(MainFormTest, SyntaxHighlightSwitchIsStoredInTheSettings) {
    SetText("(1)");
    QAction* item = Action("SyntaxMI");
    m_form->Model().SetCalcModified(false);
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(Settings().SyntaxHighlight);
    // The switch counts as a change to the calculation.
    EXPECT_TRUE(m_form->Model().CalcModified());
    // The file is read raw and must be exactly one settings record long, then parsed back to check
    // the stored flag.
    std::ifstream file(SettingsPath(), std::ios::binary);
    const std::string record((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    ASSERT_EQ(record.size(), kSettingsRecordSize);
    EXPECT_FALSE(TSettings::FromRecord(record).SyntaxHighlight);
    // No format ranges on the first block means nothing is highlighted.
    EXPECT_TRUE(m_editor->document()->firstBlock().layout()->formats().isEmpty());
    item->trigger();
    EXPECT_TRUE(Settings().SyntaxHighlight);
    EXPECT_FALSE(m_editor->document()->firstBlock().layout()->formats().isEmpty());
}

TEST_F(MainFormTest, UnitsKeyInsertsTheChosenUnitInBracketsUnlessOneIsOpen) {
    // Walks the unit tree from its first top-level item to the "Distance" group and picks "meter"
    // in it, then accepts the dialog.
    const auto chooseMeter = [](TSelectUnitDlg& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>("UnitsTV");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == "Distance") {
                root->child(i)->setExpanded(true);
                for (int j = 0; j < root->child(i)->childCount(); ++j) {
                    if (root->child(i)->child(j)->text(0) == "meter") {
                        tree->setCurrentItem(root->child(i)->child(j));
                    }
                }
            }
        }
        dialog.accept();
    };
    // An open "[" right before the caret suppresses both brackets ("5 [" gives "5 [meter"); "[x"
    // still gets a full pair because the character before the caret is "x".
    const struct {
        const char* before;
        int caret;
        const char* after;
    } rows[] = {{"", 0, "[meter]"}, {"5 ", 2, "5 [meter]"}, {"5 [", 3, "5 [meter"},
                {"[x", 2, "[x[meter]"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        SetText(row.before);
        Select(row.caret, 0);
        // Set up before the click that opens the unit dialog.
        AnswerModal<TSelectUnitDlg>(chooseMeter);
        Click("UnitNameBtn");
        EXPECT_EQ(Text(), row.after);
        // The caret always ends after the inserted text, at the end of after.
        EXPECT_EQ(Caret(), static_cast<int>(QString(row.after).size()));
    }
    // Cancelled: nothing is inserted.
    SetText("5 ");
    // A rejected dialog must leave the text untouched.
    AnswerModal<TSelectUnitDlg>([](TSelectUnitDlg& dialog) { dialog.reject(); });
    Click("UnitNameBtn");
    EXPECT_EQ(Text(), "5 ");
}

// Index 2 is the Time tab; selecting it resets the picker to today.
TEST_F(MainFormTest, InsertKeyTypesThePickedDateAndTheTimeTabResetsIt) {
    auto* picker = m_form->findChild<QDateTimeEdit*>("DateDT");
    auto* functions = m_form->findChild<QTabWidget*>("FuncPC");
    functions->setCurrentIndex(2);
    EXPECT_EQ(picker->date(), QDate::currentDate());
    picker->setDate(QDate(2024, 3, 5));
    SetText("");
    Click("InsDateBtn");
    // The picked date is typed as a quoted string with a two-digit day and month, day first,
    // separated by dots.
    EXPECT_EQ(Text(), "'05.03.2024'");
    functions->setCurrentIndex(0);
    // Leaving and re-entering the Time tab resets the picker again, discarding the picked date.
    functions->setCurrentIndex(2);
    EXPECT_EQ(picker->date(), QDate::currentDate());
}

TEST_F(MainFormTest, AboutBoxNamesTheProgramAndItsVersion) {
    QApplication::setApplicationName("Quorvel");
    QApplication::setApplicationVersion("2.1");
    // Shared so the copy of the lambda kept by AnswerModal and the test both see the same list
    // after the box is answered.
    auto texts = std::make_shared<QStringList>();
    AnswerModal<TAboutBox>([texts](TAboutBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            *texts << label->text();
        }
        // Closing through the OK button ensures the box's own button dismisses it.
        box.findChild<QPushButton*>("OKButton")->click();
    });
    Action("AboutAction")->trigger();
    EXPECT_TRUE(texts->contains("Quorvel"));
    EXPECT_TRUE(texts->contains("Version 2.1"));
    EXPECT_TRUE(texts->contains("General purpose expression calculator"));
}

// The guide is compiled in: help needs neither a browser nor the network.
TEST_F(MainFormTest, HelpShowsTheGuideAtTheSectionOfTheTabInUse) {
    // F1 on the Expression tab opens the viewer with the cursor on "The window" section.
    m_form->findChild<QTabWidget*>("GeneralPC")->setCurrentIndex(0);
    QTest::keyClick(m_form.get(), Qt::Key_F1);
    auto* viewer = m_form->findChild<THelpViewer*>("HelpViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->isVisible(); }, 3000));
    QTextBrowser& browser = viewer->Browser();
    EXPECT_TRUE(browser.toPlainText().contains("Deviations"));
    EXPECT_EQ(browser.textCursor().block().text(), "The window");
    // Every picture of the guide is there.
    for (const char* picture : {"window-expression.png", "window-variables.png", "window-steps.png",
                                "dialog-units.png"}) {
        // Each picture must be found among the browser document's image resources by its file
        // name.
        EXPECT_FALSE(
            browser.document()->resource(QTextDocument::ImageResource, QUrl(picture)).isNull())
            << picture;
    }
    viewer->hide();

    // On the Variables tab, help opens at the variables.
    SetText("1");
    Click("StoreBtn");
    m_form->findChild<QTabWidget*>("GeneralPC")->setCurrentIndex(1);
    Action("HelpContentsAction")->trigger();
    // The same viewer is reused; the cursor now sits on the "Variables" section.
    EXPECT_EQ(browser.textCursor().block().text(), "Variables");
    EXPECT_TRUE(Action("HelpContentsAction")->isEnabled());
    viewer->hide();
}

TEST_F(MainFormTest, HomePageOpensTheProductAddress) {
    UrlRecorder recorder;
    // Routes every https URL to the recorder's Open slot instead of a browser; it is undone right
    // after the trigger so no other test is affected.
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    Action("HomePageAction")->trigger();
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(recorder.Opened, QStringList{TQvelMainForm::kHomePage});
}

// Closing a modified calculation asks first; "Yes" that ends in a cancelled save must keep the
// window open.
TEST_F(MainFormTest, ClosingAsksAndStaysOpenWhenTheWantedSaveDidNotHappen) {
    SetText("1 + 1");
    // Typing made the calculation modified, which is what makes close ask.
    ASSERT_TRUE(m_form->Model().CalcModified());
    // "Yes", then the Save As dialog is cancelled: the work stays.
    AnswerModal<TMsgBoxDlg>([](TMsgBoxDlg& box) { box.accept(); });
    AnswerModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // close() returns false because the window ignored the close event.
    EXPECT_FALSE(m_form->close());
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(Text(), "1 + 1");
    // "No" closes without saving.
    AnswerModal<TMsgBoxDlg>([](TMsgBoxDlg& box) { box.reject(); });
    EXPECT_TRUE(m_form->close());
}

/// The steps dock of the fixture's window, shown by View > "Evaluation Steps".
class StepsTest : public testing::MainFormTest {
protected:
    // Looks the widgets up by object name; a missing one stays nullptr, which the first test
    // checks.
    StepsTest() {
        m_dock = m_form->findChild<QDockWidget*>("StepsDock");
        m_steps = m_form->findChild<QTableWidget*>("StepTable");
        m_budget = m_form->findChild<QTableWidget*>("BudgetTable");
    }
    // Triggers only when the state differs, because triggering toggles; events are then processed
    // so the dock's show or hide has taken effect.
    void ShowSteps(bool on) {
        QAction* item = Action("StepsMI");
        if (item->isChecked() != on) {
            item->trigger();
        }
        QApplication::processEvents();
    }
    /// Every row of table as its cells joined by " | ", leading blanks kept.
    static QStringList Rows(const QTableWidget* table) {
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                cells << table->item(row, column)->text();
            }
            rows << cells.join(" | ");
        }
        return rows;
    }
    // The table's tab is made current first so its cells have a real on-screen rectangle; the
    // click lands in the centre of column 1.
    void ClickRow(QTableWidget* table, int row) {
        auto* tabs = m_form->findChild<QTabWidget*>("StepsPanel");
        tabs->setCurrentWidget(table);
        QApplication::processEvents();
        const QRect cell = table->visualItemRect(table->item(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QString Selected() const {
        // QTextCursor returns line breaks in a selection as U+2029, so they are turned back into
        // "\n" for comparison.
        return m_editor->textCursor().selectedText().replace(QChar(0x2029), '\n');
    }
    int SelectionStart() const { return m_editor->textCursor().selectionStart(); }

    QDockWidget* m_dock = nullptr;
    QTableWidget* m_steps = nullptr;
    QTableWidget* m_budget = nullptr;
};

// The deviation sign as a single code point, used to build texts and expected rows.
const QString kPlusMinus = QString(QChar(0xB1));

TEST_F(StepsTest, ViewShowsTheStepsOfEachExecuteBesideTheFixedWindow) {
    ASSERT_NE(m_dock, nullptr);
    ASSERT_NE(m_steps, nullptr);
    // Kept to prove that showing the dock does not resize the main window.
    const QSize size = m_form->size();
    EXPECT_FALSE(m_dock->isVisible());
    ShowSteps(true);
    EXPECT_TRUE(m_dock->isVisible());
    EXPECT_TRUE(m_dock->isFloating());
    EXPECT_EQ(m_form->size(), size);
    // Beside the window, not over it.
    EXPECT_GE(m_dock->geometry().left(), m_form->frameGeometry().right() - 1);

    SetText("2 " + kPlusMinus + " 0.1 [km] * 3 * ((1 + 2) * 3)");
    Click("ExeBtn");
    // Rows are step number, operator, operands joined by "; ", and result, in evaluation order.
    // Step 1: 2 ± 0.1 km times 3 is 6000 ± 300 meter; steps 2 and 3 give (1 + 2) * 3 = 9; step 4:
    // 6000 * 9 = 54000 and 300 * 9 = 2700.
    EXPECT_EQ(Rows(m_steps), (QStringList{
                                 "1 | * | 2" + kPlusMinus + "0.1[KM]; 3 | 6000 " + kPlusMinus +
                                     "300 [(meter)]",
                                 "2 | + | 1; 2 | 3",
                                 "3 | * | 3; 3 | 9",
                                 "4 | * | 6000 " + kPlusMinus + "300 [(meter)]; 9 | 54000 " +
                                     kPlusMinus + "2700 [(meter)]",
                             }));
    // One input: the budget's only, so its largest.
    ASSERT_EQ(m_budget->rowCount(), 1);
    // Column 3 holds the note on each input's share of the deviation.
    EXPECT_TRUE(m_budget->item(0, 3)->text().contains("largest"));

    // A click on a step selects its operator in the editor, on any line.
    const struct {
        const char* text;
        int row;
        int start;
        const char* selected;
    } clicks[] = {
        {"2 * 3 * ((1 + 2) * 3)", 1, 12, "+"},
        {"2 * 3 * ((1 + 2) * 3)", 3, 6, "*"},
        {"7 -\n  -2 div 2", 0, 6, "-"},
        {"7 -\n  -2 div 2", 1, 9, "div"},
        {"7 -\n  -2 div 2", 2, 2, "-"},
        {"sqrt(\n 16) + 1", 0, 0, "sqrt"},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.text);
        SetText(click.text);
        Click("ExeBtn");
        // Asserted so ClickRow never asks for an item in a row that does not exist.
        ASSERT_GT(m_steps->rowCount(), click.row);
        ClickRow(m_steps, click.row);
        EXPECT_EQ(Selected(), click.selected);
        EXPECT_EQ(SelectionStart(), click.start);
        // Clicking a step only selects; it never edits the expression.
        EXPECT_EQ(Text(), click.text);
    }
}

// A formula variable read in the expression shows as its own step with name, no operands and its
// value.
TEST_F(StepsTest, FormulaStepsStandIndentedAndAFailedStepIsMarked) {
    ShowSteps(true);
    SetText("1 + 2");
    m_form->findChild<QComboBox*>("VarNameCB")->setEditText("f");
    Click("StoreBtn");
    SetText("10 *\n f");
    Click("ExeBtn");
    // In "10 *\n f" the "f" sits at index 6, after the line break and a space.
    EXPECT_EQ(Rows(m_steps), (QStringList{"1 | f |  | 3", "2 | * | 10; 3 | 30"}));
    ClickRow(m_steps, 0);
    EXPECT_EQ(Selected(), "f");
    EXPECT_EQ(SelectionStart(), 6);

    // A formula value's own steps stand indented under the name that read it, in the
    // formula's text: a click on one of them selects that name.
    auto* panel = m_form->findChild<StepsPanel*>("StepsPanel");
    ASSERT_NE(panel, nullptr);
    // Shows steps made by hand to check the layout: the step read inside the formula lands as an
    // indented row under the formula's row.
    panel->Show({{TraceStepKind::Formula, 0, 2, 2, "F", {}, "3", false},
                 {TraceStepKind::Operation, 1, 1, 3, "-", {"4", "1"}, "3", false},
                 {TraceStepKind::Operation, 0, 1, 4, "*", {"10", "3"}, "30", false}},
                {});
    EXPECT_EQ(Rows(m_steps), (QStringList{"1 | F |  | 3", "2 |     - | 4; 1 | 3",
                                          "3 | * | 10; 3 | 30"}));
    // The nested step has a position in the formula's text, not the editor's, so the click selects
    // the name "f" that read the formula, at 6.
    ClickRow(m_steps, 1);
    EXPECT_EQ(Selected(), "f");
    EXPECT_EQ(SelectionStart(), 6);

    // The steps up to the failure, the failing one marked; no budget for an error.
    SetText("1 " + kPlusMinus + " 0.5 + 4 / 0");
    auto shown = ExpectMessage();
    // The division by zero fails after the deviation was read, so some steps are shown before the
    // failing one.
    Click("ExeBtn");
    EXPECT_FALSE(shown->isEmpty());
    ASSERT_GE(m_steps->rowCount(), 1);
    const QTableWidgetItem* last = m_steps->item(m_steps->rowCount() - 1, 3);
    // The last step's result starts with a failure mark and is painted red.
    EXPECT_TRUE(last->text().startsWith(QChar(0x2716))) << last->text().toStdString();
    EXPECT_EQ(last->foreground().color(), QColor(Qt::red));
    // An error produces no budget, even though the input had a deviation.
    EXPECT_EQ(m_budget->rowCount(), 0);
}

// Each input with a deviation gets a budget row with its location; the largest contributor is bold
// and its note says "largest".
TEST_F(StepsTest, BudgetMarksTheDominantInputAndAClickSelectsIt) {
    ShowSteps(true);
    SetText("3 " + kPlusMinus + " 0.2");
    m_form->findChild<QComboBox*>("VarNameCB")->setEditText("a");
    Click("StoreBtn");
    // In this text "5" is at 16 (the line break is at 14, then a space) and "a" is at 28.
    const QString text = "10 " + kPlusMinus + " 0.1 [m] +\n 5 " + kPlusMinus + " 2 [m] * a";
    SetText(text);
    Click("ExeBtn");
    // Three inputs: the two literals with deviations and the stored variable a.
    ASSERT_EQ(m_budget->rowCount(), 3);
    const struct {
        int row;
        const char* where;
        bool dominant;
        int start;
        // For the dominant row: 5 ± 2 times a = 3 gives 2 * 3 = 6, against 0.2 * 5 = 1 from a and
        // 0.1 from the first literal.
        QString selected;
    } inputs[] = {
        {0, "line 1, col 1", false, 0, "10 " + kPlusMinus + " 0.1"},
        {1, "line 2, col 2", true, 16, "5 " + kPlusMinus + " 2"},
        {2, "a", false, 28, "a"},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.row);
        EXPECT_EQ(m_budget->item(input.row, 1)->text(), input.where);
        EXPECT_EQ(m_budget->item(input.row, 0)->font().bold(), input.dominant);
        EXPECT_EQ(m_budget->item(input.row, 3)->text().contains("largest"), input.dominant);
        ClickRow(m_budget, input.row);
        EXPECT_EQ(Selected(), input.selected);
        EXPECT_EQ(SelectionStart(), input.start);
    }
    // Clicking budget rows, like step rows, leaves the text unchanged.
    EXPECT_EQ(Text(), text);

    // No deviation: an empty budget.
    SetText("2 * 3");
    Click("ExeBtn");
    EXPECT_EQ(m_budget->rowCount(), 0);
}

// Steps are recorded only while the dock is shown; with it hidden the model records nothing at
// all.
TEST_F(StepsTest, NothingIsRecordedWhileTheDockIsHidden) {
    Calculation& calc = m_form->Model();
    EXPECT_FALSE(calc.RecordsSteps());
    SetText("1 + 2 * 3");
    Click("ExeBtn");
    EXPECT_TRUE(calc.LastSteps().empty());

    ShowSteps(true);
    EXPECT_TRUE(calc.RecordsSteps());
    Click("ExeBtn");
    // "1 + 2 * 3" has two operations, so two steps are recorded and shown.
    EXPECT_EQ(calc.LastSteps().size(), 2u);
    EXPECT_EQ(m_steps->rowCount(), 2);
    // Store executes too: the panel shows its steps.
    SetText("4 - 1");
    m_form->findChild<QComboBox*>("VarNameCB")->setEditText("x");
    Click("StoreBtn");
    // The steps of the earlier Execute are replaced by those of the Store.
    EXPECT_EQ(Rows(m_steps), QStringList{"1 | - | 4; 1 | 3"});

    // Closed by its own button as by the menu: recording stops, the menu item follows.
    m_dock->close();
    QApplication::processEvents();
    EXPECT_FALSE(Action("StepsMI")->isChecked());
    EXPECT_FALSE(calc.RecordsSteps());
    Click("ExeBtn");
    EXPECT_TRUE(calc.LastSteps().empty());
}

}  // namespace
}  // namespace qv

#include "TQvelMainForm_test.moc"
