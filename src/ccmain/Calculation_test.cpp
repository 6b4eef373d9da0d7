/*
 * Tests the Calculation class through the CalculationTest fixture, which drives a
 * ThrowingCalculation and records every message shown. The operations covered are Execute, Store,
 * recalculation, editing, moving and deleting rows, side-effect-free Evaluate, and saving and
 * opening files with the history list. Each test changes the calculation through its public
 * operations, then checks four things: the variable list, the result texts, the modified flag, and
 * the messages read back through Shown(). Failures come from BOOM raising an ErrorException or a
 * std::runtime_error, a file size limit, a missing directory, a damaged or absent file, or a
 * settings path that cannot be written. Tests that check messages clear m_recorder.Shown first,
 * because the setup may already have shown some.
 */
#include "ccmain/Calculation.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTest/CalcTesting.h"
#include "Globals/Messages.h"
#include "Globals/TSettings.h"
#include "Globals/Win1251.h"
#include "ccmain/CalculationTesting.h"

namespace qv {
namespace {

using testing::CalculationTest;
using testing::kExampleFile;
using testing::ReadFileBytes;
using testing::ShownTexts;
using testing::TempDirectory;
using testing::ThrowingCalculation;
using testing::WriteFileBytes;

// A plain Execute puts the same text in ResultValue and ResultText. Clearing the modified flag
// beforehand proves that Execute itself never sets it.
TEST_F(CalculationTest, ExecuteShowsTheResultAndLeavesTheModifiedFlag) {
    m_calc.SetExprText("2 + 3");
    m_calc.SetCalcModified(false);
    EXPECT_TRUE(m_calc.Execute());
    EXPECT_EQ(m_calc.ResultValue().Text, "5");
    EXPECT_EQ(m_calc.ResultText(), "5");
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_FALSE(m_calc.LastResultIsError());
    EXPECT_TRUE(Shown().empty());
}

// The unknown name after a line break is shown once, as an error, with its line breaks kept.
// ResultText gets "#Error# " plus the same report on one line.
TEST_F(CalculationTest, ExecuteShowsAnErrorInFullAndKeepsTheResultOnOneLine) {
    m_calc.SetExprText("1 +\r\n  unknownName");
    EXPECT_TRUE(m_calc.Execute());
    ASSERT_EQ(m_recorder.Shown.size(), 1u);
    EXPECT_TRUE(m_recorder.Shown[0].IsError);
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Error!\r\n\r\n Execution error. Command: +: Second operand isn't "
                           "Numeric\r\n  unknownName <<< \r\n"});
    // Line breaks and runs of blanks become one blank each.
    EXPECT_EQ(m_calc.ResultText(),
              "#Error# Execution error. Command: +: Second operand isn't Numeric unknownName <<< ");
    // ResultValue carries the collapsed one-line text too, not the multi-line report that was
    // shown.
    EXPECT_EQ(m_calc.ResultValue().Text, m_calc.ResultText());
    EXPECT_TRUE(m_calc.LastResultIsError());
}

// Every run of bytes up to 32 becomes one blank and nothing is trimmed. For example, "  a  " gives
// " a ", and the three bytes 1, 31 and 32 between "Ab" and "c" become a single blank.
TEST(CollapseBlanks, TurnsEveryRunOfControlsAndBlanksIntoOneBlank) {
    const struct {
        const char* text;
        const char* collapsed;
    } rows[] = {
        {"a\r\n\tb", "a b"},
        {"  a  ", " a "},
        {"Ab\x01\x1F\x20"
         "c",
         "Ab c"},
        {"", ""},
        {"\xB1\xE0", "\xB1\xE0"},  // bytes above 32 stay, whatever their case
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CollapseBlanks(row.text), row.collapsed);
    }
}

// Storing under "X" finds the existing "x" regardless of case. It replaces that variable's formula
// and value but keeps the first spelling. Store leaves the result box empty and ResultValue null.
TEST_F(CalculationTest, StoreKeepsOneVariablePerNameIgnoringCase) {
    StoreAs("x", "2 + 3");
    EXPECT_EQ(m_calc.ResultText(), "");
    EXPECT_TRUE(m_calc.ResultValue().IsNull());
    StoreAs("X", "2 * 3");
    EXPECT_EQ(Names(), std::vector<std::string>{"x"});
    EXPECT_EQ(m_calc.Variables()[0]->Formula, "2 * 3");
    EXPECT_EQ(ValueOf("x"), "6");

    // A name past 32 characters is stored cut and found again by its cut form.
    const std::string longName(40, 'L');
    // Both long names share their first 32 characters. After cutting, the second store is the same
    // name, so it overwrites the value 1 with 2 instead of adding a third variable.
    StoreAs(longName, "1");
    StoreAs(longName + "OtherTail", "2");
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", std::string(32, 'L')}));
    EXPECT_EQ(ValueOf(std::string(32, 'L')), "2");
}

// The names cover four cases: empty, leading digit, a blank, and an operator. Each is refused with
// the same message, and nothing is stored. The flag stays false, so a refused Store is not a
// change.
TEST_F(CalculationTest, StoreRefusesNamesThatAreNotIdentifiers) {
    for (const char* name : {"", "1a", "a b", "x+"}) {
        SCOPED_TRACE(name);
        m_recorder.Shown.clear();
        m_calc.SetExprText("1");
        m_calc.SetCalcModified(false);
        EXPECT_FALSE(m_calc.Store(name));
        EXPECT_EQ(Shown(), std::vector<std::string>{"Variable name should be an identifier\r\n"});
        EXPECT_TRUE(m_calc.Variables().empty());
        EXPECT_FALSE(m_calc.CalcModified());
    }
}

// A formula that fails to parse still creates a variable whose value is the error text, and the
// error is shown once.
TEST_F(CalculationTest, StoreKeepsAnErrorValueLikeAnyOther) {
    StoreAs("e", "1 / ");
    EXPECT_EQ(m_recorder.Shown.size(), 1u);
    EXPECT_EQ(ValueOf("e"), "#Error# Unknown lexeme:/: 1 / <<< ");
}

// With Var1, var2 and VAR4 taken (case ignored), the first free number is 3. The unrelated "x"
// plays no part.
TEST_F(CalculationTest, DefaultVarNameTakesTheFirstFreeNumber) {
    EXPECT_EQ(m_calc.DefaultVarName(), "Var1");
    StoreAs("Var1", "1");
    StoreAs("var2", "1");
    StoreAs("VAR4", "1");
    StoreAs("x", "1");
    EXPECT_EQ(m_calc.DefaultVarName(), "Var3");
    for (int i = 1; i <= 100; ++i) {
        StoreAs("Var" + std::to_string(i), "1");
    }
    // With Var1 to Var100 all taken, no default name is offered.
    EXPECT_EQ(m_calc.DefaultVarName(), "");
}

// After the moves the list is r, q, p, and p becomes 5. RecalculateAll walks the list once, so r
// reads q's old 2 and gives 3 before q becomes 6. The second pass carries 6 into r, giving 7.
TEST_F(CalculationTest, RecalculateAllIsOnePassInListOrder) {
    StoreAs("p", "1");
    StoreAs("q", "p + 1");
    StoreAs("r", "q + 1");
    ASSERT_TRUE(m_calc.MoveVariable(2, 0));  // r, p, q
    ASSERT_TRUE(m_calc.MoveVariable(2, 1));  // r, q, p
    EXPECT_EQ(Names(), (std::vector<std::string>{"r", "q", "p"}));
    StoreAs("p", "5");

    EXPECT_TRUE(m_calc.RecalculateAll());
    EXPECT_EQ(ValueOf("q"), "6");
    EXPECT_EQ(ValueOf("r"), "3");
    EXPECT_TRUE(m_calc.RecalculateAll());
    EXPECT_EQ(ValueOf("r"), "7");
}

// The formula reads its own stored value, so each Recalculate adds one: 2, then 3, then 4, with no
// message.
TEST_F(CalculationTest, RecalculateReadsTheVariablesOwnStoredValue) {
    StoreAs("x", "1");
    StoreAs("x", "x + 1");
    EXPECT_EQ(ValueOf("x"), "2");
    EXPECT_TRUE(m_calc.Recalculate(0));
    EXPECT_TRUE(m_calc.Recalculate(0));
    EXPECT_EQ(ValueOf("x"), "4");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CalculationTest, OperationsWithoutASelectionAskForOne) {
    StoreAs("a", "1");
    // With a single variable, -1 and 1 both count as no selection.
    for (const int index : {-1, 1}) {
        SCOPED_TRACE(index);
        m_recorder.Shown.clear();
        EXPECT_FALSE(m_calc.Recalculate(index));
        EXPECT_FALSE(m_calc.EditVariable(index));
        EXPECT_FALSE(m_calc.Delete(index));
        // Recalculate, EditVariable and Delete each refuse with the same message, and the list is
        // left as it was.
        EXPECT_EQ(Shown(), std::vector<std::string>(3, "Select a variable\r\n"));
        EXPECT_EQ(Names(), std::vector<std::string>{"a"});
    }
}

// Each row runs one operation on a fresh calculation holding a and b, with the flag cleared. Only
// Execute, the refused Store and moving a row leave the flag false. Recalculate and Delete set it
// even when their index selects nothing.
TEST_F(CalculationTest, EachOperationSetsOrLeavesTheModifiedFlag) {
    const struct {
        const char* operation;
        std::function<void(Calculation&)> run;
        bool modified;
    } rows[] = {
        {"typing", [](Calculation& c) { c.SetExprText("7"); }, true},
        {"Execute", [](Calculation& c) { (void)c.Execute(); }, false},
        {"Store", [](Calculation& c) { (void)c.Store("c"); }, true},
        {"refused Store", [](Calculation& c) { (void)c.Store("9"); }, false},
        {"Recalculate", [](Calculation& c) { (void)c.Recalculate(0); }, true},
        {"Recalculate without selection", [](Calculation& c) { (void)c.Recalculate(9); }, true},
        {"Recalculate All", [](Calculation& c) { (void)c.RecalculateAll(); }, true},
        {"Delete", [](Calculation& c) { (void)c.Delete(1); }, true},
        {"Delete without selection", [](Calculation& c) { (void)c.Delete(-1); }, true},
        {"Clear All", [](Calculation& c) { c.ClearAll(); }, true},
        {"Clear", [](Calculation& c) { c.ClearExpression(); }, true},
        {"Edit", [](Calculation& c) { (void)c.EditVariable(0); }, true},
        {"moving a row", [](Calculation& c) { (void)c.MoveVariable(0, 1); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        // A new calculation per row keeps one row's variables and flag from reaching the next.
        ThrowingCalculation calc;
        calc.SetExprText("1");
        ASSERT_TRUE(calc.Store("a"));
        ASSERT_TRUE(calc.Store("b"));
        calc.SetCalcModified(false);
        row.run(calc);
        EXPECT_EQ(calc.CalcModified(), row.modified);
    }
    // Typing sets the flag, and New clears it again.
    m_calc.SetExprText("1");
    m_calc.New();
    EXPECT_FALSE(m_calc.CalcModified());
}

TEST_F(CalculationTest, EditAndClearAllFollowTheWorkspace) {
    StoreAs("a", "2 * 3");
    m_calc.SetExprText("9");
    ASSERT_TRUE(m_calc.Execute());
    // EditVariable copies the formula into the expression box and the stored value into
    // ResultText.
    ASSERT_TRUE(m_calc.EditVariable(0));
    EXPECT_EQ(m_calc.ExprText(), "2 * 3");
    EXPECT_EQ(m_calc.ResultText(), "6");
    EXPECT_EQ(m_calc.ResultValue().Text, "9");  // the result itself stays

    // ClearAll empties the expression, both result forms and the variable list, and the name
    // lookup forgets "a" as well.
    m_calc.ClearAll();
    EXPECT_EQ(m_calc.ExprText(), "");
    EXPECT_EQ(m_calc.ResultText(), "");
    EXPECT_TRUE(m_calc.ResultValue().IsNull());
    EXPECT_TRUE(m_calc.Variables().empty());
    EXPECT_EQ(m_calc.FindVariable("a"), nullptr);
}

TEST_F(CalculationTest, NameIndexFollowsMovesAndDeletes) {
    for (const char* name : {"A", "B", "C", "D"}) {
        StoreAs(name, std::string("'") + name + "'");
    }
    // For each variable, check looks it up by a lower-case name and by GetVarValue. Both must
    // agree with the list order, which holds only if the name index is kept in step with every
    // move and delete.
    const auto check = [&](std::vector<std::string> expected) {
        ASSERT_EQ(Names(), expected);
        for (const auto& name : expected) {
            const TVariable* found = m_calc.FindVariable(LowerCase(name));
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(found->Name, name);
            const ValuePtr value = m_calc.GetVarValue(name);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->Text, found->Value->Text);
        }
    };
    ASSERT_TRUE(m_calc.MoveVariable(0, 2));
    check({"B", "C", "A", "D"});
    // A target index past the end moves the row to the last place.
    ASSERT_TRUE(m_calc.MoveVariable(0, 10));
    check({"C", "A", "D", "B"});
    ASSERT_TRUE(m_calc.MoveVariable(3, 0));
    check({"B", "C", "A", "D"});
    // A source index past the end is refused.
    EXPECT_FALSE(m_calc.MoveVariable(4, 0));
    ASSERT_TRUE(m_calc.Delete(1));
    check({"B", "A", "D"});
    EXPECT_EQ(m_calc.FindVariable("C"), nullptr);
    EXPECT_EQ(m_calc.GetVarValue("C"), nullptr);
}

TEST_F(CalculationTest, RepeatedNamesFromAFileFindTheFirst) {
    TempDirectory dir;
    const std::string path = dir.File("twice.clc");
    // The records "n" and "N" share a name when case is ignored. The lookup returns the first one
    // read, value 1. Once index 0 is deleted, the other is found.
    WriteFileBytes(path,
                   "VarName:\r\nFormula:\r\nValue:000300\r\n"
                   "VarName:n\r\nFormula:1\r\nValue:00040031\r\n"
                   "VarName:N\r\nFormula:2\r\nValue:00040032\r\n");
    ASSERT_EQ(m_calc.LoadCalculation(path), ReadStatus::Read);
    EXPECT_EQ(ValueOf("N"), "1");
    ASSERT_TRUE(m_calc.Delete(0));
    EXPECT_EQ(ValueOf("n"), "2");
}

// The variables are set up as follows: a and c each add one to themselves, and b reads BOOM. The
// expression "2 + 3" is executed so the result box shows 5 before the failures.
TEST_F(CalculationTest, AnExceptionEndsTheOperationWhereItStands) {
    StoreAs("BOOM", "0");
    StoreAs("a", "1");
    StoreAs("a", "a + 1");
    StoreAs("b", "BOOM");
    StoreAs("c", "1");
    StoreAs("c", "c + 1");
    m_calc.SetExprText("2 + 3");
    ASSERT_TRUE(m_calc.Execute());

    for (const auto failure :
         {ThrowingCalculation::Failure::Shown, ThrowingCalculation::Failure::Other}) {
        // An ErrorException counts as already shown, so only the other exception produces a
        // message.
        const bool shown = failure == ThrowingCalculation::Failure::Shown;
        SCOPED_TRACE(shown ? "ErrorException" : "other exception");
        const std::vector<std::string> expectedMessages =
            shown ? std::vector<std::string>{} : std::vector<std::string>{"disk on fire\r\n"};
        m_calc.Raise = failure;

        m_recorder.Shown.clear();
        m_calc.SetExprText("BOOM * 2");
        m_calc.SetCalcModified(false);
        EXPECT_FALSE(m_calc.Execute());
        // The failed Execute nulls ResultValue but keeps the text the result box already showed.
        EXPECT_TRUE(m_calc.ResultValue().IsNull());
        EXPECT_EQ(m_calc.ResultText(), "5");  // the result box keeps what it showed
        EXPECT_EQ(Shown(), expectedMessages);

        m_recorder.Shown.clear();
        // Storing "BOOM * 2" fails both for a new name and for an existing one. Neither the list
        // nor c's formula changes, and the flag stays false.
        EXPECT_FALSE(m_calc.Store("d"));
        EXPECT_FALSE(m_calc.Store("c"));
        EXPECT_EQ(m_calc.FindVariable("d"), nullptr);
        EXPECT_EQ(m_calc.FindVariable("c")->Formula, "c + 1");
        EXPECT_FALSE(m_calc.CalcModified());

        m_recorder.Shown.clear();
        const std::string a = ValueOf("a");
        const std::string c = ValueOf("c");
        // RecalculateAll stops at b. Variable a, before b, has already gone up by one, while c,
        // after it, is untouched. The flag stays false.
        EXPECT_FALSE(m_calc.RecalculateAll());
        EXPECT_EQ(ValueOf("a"), std::to_string(std::stoi(a) + 1));  // before the failure
        EXPECT_EQ(ValueOf("c"), c);                                 // after it: untouched
        EXPECT_FALSE(m_calc.CalcModified());
        EXPECT_EQ(Shown(), expectedMessages);

        // Index 2 is b, which reads BOOM, so a single Recalculate fails the same way.
        EXPECT_FALSE(m_calc.Recalculate(2));
        EXPECT_FALSE(m_calc.CalcModified());
    }
    // With raising off, BOOM reads its stored 0 and the expression gives 1.
    m_calc.Raise = ThrowingCalculation::Failure::None;
    m_calc.SetExprText("BOOM + 1");
    EXPECT_TRUE(m_calc.Execute());
    EXPECT_EQ(m_calc.ResultText(), "1");
}

// The preview and the terminal program's --batch evaluate without touching the calculation.
TEST_F(CalculationTest, EvaluateChangesNothingAndShowsNothing) {
    StoreAs("a", "2");
    m_calc.SetExprText("a + 1");
    ASSERT_TRUE(m_calc.Execute());
    m_calc.SetCalcModified(false);
    m_recorder.Shown.clear();

    // Evaluate writes into a value the caller owns. Unlike ResultText, an error keeps the whole
    // multi-line report. The calculation's expression, result, flag and messages all stay as they
    // were.
    ValuePtr result = NewValue("test");
    EXPECT_TRUE(m_calc.Evaluate("a * 10", *result));
    EXPECT_EQ(result->Text, "20");
    EXPECT_TRUE(m_calc.Evaluate("1 +\r\n", *result));
    EXPECT_TRUE(result->IsError());
    EXPECT_NE(result->Text.find("\r\n"), std::string::npos);  // the whole report, not one line
    EXPECT_EQ(m_calc.ExprText(), "a + 1");
    EXPECT_EQ(m_calc.ResultText(), "3");
    EXPECT_EQ(m_calc.ResultValue().Text, "3");
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_FALSE(m_calc.LastResultIsError());
    EXPECT_TRUE(Shown().empty());

    // An exception leaves an error value with its message, shown as Execute would show it.
    for (const auto failure :
         {ThrowingCalculation::Failure::Shown, ThrowingCalculation::Failure::Other}) {
        // When the evaluation throws, Evaluate returns false and the value becomes "#Error# " plus
        // the exception's message. Only the std::runtime_error is shown.
        m_calc.Raise = failure;
        m_recorder.Shown.clear();
        StoreAs("BOOM", "0");
        m_recorder.Shown.clear();
        EXPECT_FALSE(m_calc.Evaluate("BOOM + 1", *result));
        const bool shown = failure == ThrowingCalculation::Failure::Shown;
        EXPECT_EQ(result->Text, shown ? "#Error# already shown" : "#Error# disk on fire");
        EXPECT_EQ(Shown(), shown ? std::vector<std::string>{}
                                 : std::vector<std::string>{"disk on fire\r\n"});
    }
}

// A message box opened in the middle of an evaluation runs a nested event loop; a timer that
// asks for a preview there must not start a second evaluation on the same compiler.
TEST_F(CalculationTest, EvaluateRefusesToRunInsideAnotherEvaluation) {
    // When a message is shown, this presenter calls Evaluate and records whether it was refused
    // and left its value null.
    class Reentering : public MessagePresenter {
    public:
        explicit Reentering(Calculation& calc) : m_calc(calc) {}
        void ShowMessage(const MessageContent&) override {
            ValuePtr inner = NewValue("test");
            Refused = !m_calc.Evaluate("1 + 1", *inner) && inner->IsNull();
        }
        bool AskQuestion(const MessageContent&) override { return false; }
        bool Refused = false;

    private:
        Calculation& m_calc;
    } reentering(m_calc);
    // While scope lives, the messages go to reentering, so the "disk on fire" message arrives
    // during Execute's own evaluation.
    ScopedMessagePresenter scope(reentering);
    m_calc.Raise = ThrowingCalculation::Failure::Other;
    StoreAs("BOOM", "0");
    m_calc.SetExprText("BOOM");
    EXPECT_FALSE(m_calc.Execute());  // shows "disk on fire" while the evaluation is under way
    EXPECT_TRUE(reentering.Refused);
    // The guard is released when Execute ends, even on failure, so a later Evaluate runs normally.
    m_calc.Raise = ThrowingCalculation::Failure::None;
    ValuePtr after = NewValue("test");
    EXPECT_TRUE(m_calc.Evaluate("1 + 1", *after));
    EXPECT_EQ(after->Text, "2");
}

// MakeExample builds the calculation whose saved form is kExampleFile. MakeOther replaces it with
// a different, modified calculation, which an open must discard.
class CalculationFiles : public CalculationTest {
protected:
    // The example calculation: "2 + 3" executed, Var1 = 2 * 3.
    void MakeExample() {
        StoreAs("Var1", "2 * 3");
        m_calc.SetExprText("2 + 3");
        ASSERT_TRUE(m_calc.Execute());
    }
    // Another calculation, modified, as the user would have it before opening a file.
    void MakeOther() {
        m_calc.New();
        StoreAs("keep", "41 + 1");
        m_calc.SetExprText("'unsaved'");
    }

    TempDirectory m_dir;
};

// SaveFileAs writes kExampleFile byte for byte and makes the path current, with CalcDir as its
// directory plus a slash. It clears the flag and puts the path in history slot 1.
TEST_F(CalculationFiles, SaveWritesTheExampleAndOpenReadsItBack) {
    MakeExample();
    const std::string path = m_dir.File("example.clc");
    ASSERT_TRUE(m_calc.SaveFileAs(path));
    EXPECT_EQ(ReadFileBytes(path), kExampleFile);
    EXPECT_EQ(m_calc.CalcFileName(), path);
    EXPECT_EQ(m_calc.CalcDir(), m_dir.Path() + "/");
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_EQ(Settings().HistorySlot(1), path);

    MakeOther();
    // Opening replaces everything MakeOther built. Because the path is already in the history, no
    // second entry is added.
    ASSERT_TRUE(m_calc.OpenFile(path));
    EXPECT_EQ(m_calc.ExprText(), "2 + 3");
    EXPECT_EQ(m_calc.ResultValue().Text, "5");
    EXPECT_EQ(m_calc.ResultText(), "5");
    EXPECT_EQ(Names(), std::vector<std::string>{"Var1"});
    EXPECT_EQ(m_calc.FindVariable("keep"), nullptr);
    EXPECT_EQ(m_calc.CalcFileName(), path);
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_EQ(Settings().HistoryCount, 1);
    EXPECT_TRUE(Shown().empty());
}

// The file cut to 60 bytes is not a readable calculation.
TEST_F(CalculationFiles, DamagedFileLeavesTheCalculationAndItsName) {
    MakeExample();
    const std::string current = m_dir.File("current.clc");
    ASSERT_TRUE(m_calc.SaveFileAs(current));
    m_calc.SetExprText("'unsaved'");
    const std::string damaged = m_dir.File("damaged.clc");
    WriteFileBytes(damaged, std::string(kExampleFile).substr(0, 60));

    // The failed open shows one message and changes nothing: not the contents, the current name,
    // the flag or the history.
    EXPECT_FALSE(m_calc.OpenFile(damaged));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Can't open the file " + damaged + "\r\n"});
    EXPECT_EQ(m_calc.ExprText(), "'unsaved'");
    EXPECT_EQ(Names(), std::vector<std::string>{"Var1"});
    EXPECT_EQ(m_calc.CalcFileName(), current);
    EXPECT_TRUE(m_calc.CalcModified());
    EXPECT_EQ(Settings().HistorySlot(1), current);

    // A later Save goes to the current file, never to the damaged one.
    ASSERT_TRUE(m_calc.SaveFile());
    // The save went to current.clc, so the damaged bytes are still there.
    EXPECT_EQ(ReadFileBytes(damaged), std::string(kExampleFile).substr(0, 60));
}

// A missing file fails with the same message, yet becomes the current file and heads the history,
// with the flag cleared. The next SaveFile creates it with the unchanged variable "keep".
TEST_F(CalculationFiles, MissingFileStillBecomesTheCurrentFile) {
    MakeOther();
    const std::string missing = m_dir.File("new.clc");
    EXPECT_FALSE(m_calc.OpenFile(missing));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Can't open the file " + missing + "\r\n"});
    EXPECT_EQ(Names(), std::vector<std::string>{"keep"});
    EXPECT_EQ(m_calc.CalcFileName(), missing);
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_EQ(Settings().HistorySlot(1), missing);
    ASSERT_TRUE(m_calc.SaveFile());
    EXPECT_NE(ReadFileBytes(missing).find("VarName:keep\r\n"), std::string::npos);
}

TEST_F(CalculationFiles, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
    MakeExample();
    const std::string path = m_dir.File("calc.clc");
    ASSERT_TRUE(m_calc.SaveFileAs(path));
    m_calc.SetExprText(std::string(5000, '1'));

    bool saved = true;
    {
        // The 5000-character expression cannot fit under the 1000-byte limit, which applies only
        // inside this block.
        const testing::FileSizeLimit limit(1000);
        saved = m_calc.SaveFile();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Can't save the file " + path + "\r\n"});
    EXPECT_TRUE(m_calc.CalcModified());
    // The failed save leaves the earlier file's bytes whole.
    EXPECT_EQ(ReadFileBytes(path), kExampleFile);

    // Save As into a directory that does not exist: the current file stays.
    m_recorder.Shown.clear();
    // An unwritable target shows one message, keeps the current file name and flag, and adds
    // nothing to the history.
    EXPECT_FALSE(m_calc.SaveFileAs(m_dir.File("no/such/dir.clc")));
    EXPECT_EQ(m_calc.CalcFileName(), path);
    EXPECT_TRUE(m_calc.CalcModified());
    EXPECT_EQ(Settings().HistoryCount, 1);
    EXPECT_EQ(m_recorder.Shown.size(), 1u);

    // Without a file name Save does nothing: the caller asks for one.
    m_calc.New();
    // After New there is no file name, so SaveFile returns false without a message.
    m_recorder.Shown.clear();
    EXPECT_FALSE(m_calc.SaveFile());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CalculationFiles, ValueTooLargeFailsTheSaveByName) {
    MakeExample();
    const std::string path = m_dir.File("calc.clc");
    ASSERT_TRUE(m_calc.SaveFileAs(path));
    // The 65533 x's inside quotes make Huge's value too large to store. The save fails naming
    // Huge, the file on disk keeps its earlier bytes, and the flag stays set.
    m_calc.SetExprText("'" + std::string(65533, 'x') + "'");
    ASSERT_TRUE(m_calc.Store("Huge"));
    EXPECT_FALSE(m_calc.SaveFile());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Can't save the file " + path +
                                                ": the value of the variable Huge is too large "
                                                "to be stored\r\n"});
    EXPECT_EQ(ReadFileBytes(path), kExampleFile);
    EXPECT_TRUE(m_calc.CalcModified());
}

TEST_F(CalculationFiles, HistoryEntriesOpenAndMoveToTheTop) {
    MakeExample();
    std::vector<std::string> paths;
    // Saving a, b and c in turn leaves c, b, a in slots 1 to 3.
    for (const char* name : {"a.clc", "b.clc", "c.clc"}) {
        paths.push_back(m_dir.File(name));
        ASSERT_TRUE(m_calc.SaveFileAs(paths.back()));
    }
    MakeOther();
    // Opening slot 3 moves a.clc to the top and shifts the rest down to give a, c, b. The settings
    // file on disk already holds that order.
    ASSERT_TRUE(m_calc.OpenHistoryEntry(3));  // a.clc
    EXPECT_EQ(m_calc.CalcFileName(), paths[0]);
    EXPECT_EQ(Names(), std::vector<std::string>{"Var1"});
    EXPECT_FALSE(m_calc.CalcModified());
    EXPECT_EQ(Settings().HistorySlot(1), paths[0]);
    EXPECT_EQ(Settings().HistorySlot(2), paths[2]);
    EXPECT_EQ(Settings().HistorySlot(3), paths[1]);
    EXPECT_EQ(TSettings::FromRecord(ReadFileBytes(SettingsPath())).HistorySlot(1), paths[0]);

    // A file that is gone or damaged: nothing happens and nothing is shown.
    std::filesystem::remove(paths[2]);
    // Slot 2 (c.clc) is removed and slot 3 (b.clc) is damaged.
    WriteFileBytes(paths[1], "VarName:\r\n");
    MakeOther();
    // Slot 6 is past the three entries. All three opens fail with no message and leave MakeOther's
    // calculation, whose New left no file name.
    EXPECT_FALSE(m_calc.OpenHistoryEntry(2));
    EXPECT_FALSE(m_calc.OpenHistoryEntry(3));
    EXPECT_FALSE(m_calc.OpenHistoryEntry(6));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"keep"});
    EXPECT_EQ(m_calc.CalcFileName(), "");
    EXPECT_EQ(Settings().HistorySlot(1), paths[0]);
}

TEST_F(CalculationFiles, TerminalUseLeavesTheHistoryAlone) {
    // With RecordsHistory off, neither save nor open adds to the history.
    m_calc.RecordsHistory = false;
    MakeExample();
    ASSERT_TRUE(m_calc.SaveFileAs(m_dir.File("quiet.clc")));
    ASSERT_TRUE(m_calc.OpenFile(m_dir.File("quiet.clc")));
    EXPECT_EQ(Settings().HistoryCount, 0);
}

// Opening or saving succeeds even when the history cannot be written to the settings file: the
// failure is shown once and the file is the current one.
TEST_F(CalculationFiles, UnwritableSettingsAreShownAndTheFileStillOpensAndSaves) {
    // SettingsPathGuard restores the settings path when the test ends, even after a failed
    // assertion.
    MakeExample();
    const std::string path = m_dir.File("kept.clc");
    ASSERT_TRUE(m_calc.SaveFileAs(path));
    WriteFileBytes(m_dir.File("plain-file"), "x");
    struct SettingsPathGuard {
        std::string Previous = SettingsPath();
        ~SettingsPathGuard() { SetSettingsPath(Previous); }
    } guard;
    // The settings path lies under a plain file, so the settings file cannot be written.
    SetSettingsPath(m_dir.File("plain-file/config.qvd"));  // its directory is a file
    m_recorder.Shown.clear();

    // The save still succeeds and changes the current file. The history failure shows exactly one
    // message.
    EXPECT_TRUE(m_calc.SaveFileAs(m_dir.File("other.clc")));
    EXPECT_EQ(m_calc.CalcFileName(), m_dir.File("other.clc"));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].rfind("Can't write the settings file ", 0), 0u) << Shown()[0];

    m_recorder.Shown.clear();
    MakeOther();
    // Opening by path and by history entry each succeed too, and each shows one settings message.
    EXPECT_TRUE(m_calc.OpenFile(path));
    EXPECT_EQ(Names(), std::vector<std::string>{"Var1"});
    EXPECT_EQ(Shown().size(), 1u);

    m_recorder.Shown.clear();
    EXPECT_TRUE(m_calc.OpenHistoryEntry(2));
    EXPECT_EQ(Shown().size(), 1u);
}

}  // namespace
}  // namespace qv
