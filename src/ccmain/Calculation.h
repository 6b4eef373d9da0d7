// The calculation: the expression text, its result and the variables, with the operations the
// front ends offer on them (Execute, Store, Recalculate, files). No user interface here: the
// window and the terminal program show what this model holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Exector/EvaluationTrace.h"
#include "Exector/TExecutor.h"
#include "Gl1/TValue.h"
#include "Gl1/TVariable.h"
#include "ccmain/CalcFile.h"

namespace qv {

/// Every run of characters with codes 0 to 32 becomes one blank; nothing is trimmed.
std::string CollapseBlanks(std::string_view text);

/// The directory part of a file name, with its trailing separator; empty when there is none.
std::string DirectoryPart(std::string_view fileName);

/// One input of a result's deviation budget: a number literal with a deviation, or a variable
/// whose value has one, in the order the evaluation reads them; an input read twice is listed
/// at each place.
struct BudgetInput {
    std::string Text;  ///< the literal as the compiler read it, or the variable's value
    std::string Name;  ///< the variable's name as the list spells it; empty for a literal
    int Line = 0;      ///< 1-based line and column where the input stands in the source
    int Column = 0;
    /// The result when only this input keeps its deviation and every other input its nominal
    /// value (units unchanged), and that result's deviation alone: the tolerance sign and
    /// "0.5" or "(0.1;0.2)"; empty when that result has none.
    std::string Result;
    std::string Deviation;
    long double Width = 0.0L;  ///< that result's upper bound minus its lower bound
    /// Width as a whole percentage of the widest input's, 100 for the widest. Widths of
    /// intervals do not add up, so the shares rank the inputs; they need not sum to 100.
    int Share = 0;
};

/// One calculation and its compiler.
///
/// Messages reach the user through ShowError. Operations that evaluate (Execute, Evaluate,
/// Store, Recalculate, RecalculateAll) catch every exception that escapes an evaluation at their
/// own boundary: an ErrorException has already been shown and ends the operation quietly; any
/// other exception's message is shown once with ShowError. Either way the operation ends where
/// it stood and returns false. A settings file that cannot be written when the history changes
/// (OpenFile, SaveFileAs, OpenHistoryEntry) is shown once too, and the operation keeps its own
/// result: the calculation was opened or saved all the same. No exception leaves the model.
///
/// CalcModified follows the user's edits: SetExprText, Store, Recalculate, RecalculateAll,
/// Delete, ClearAll and ClearExpression set it; New and a successful open or save clear it;
/// Execute and MoveVariable leave it.
///
/// File names are the system's own (UTF-8) bytes; every other text is Windows-1251.
class Calculation : public VariableStore {
public:
    Calculation();
    ~Calculation() override;
    Calculation(const Calculation&) = delete;
    Calculation& operator=(const Calculation&) = delete;

    // The compiler's view of the variables. Both look names up through an index, not a scan.
    const TVariable* FindVariable(std::string_view name) const override;
    ValuePtr GetVarValue(std::string_view name) const override;

    const std::string& ExprText() const { return m_content.ExprText; }
    /// The editor text changed; the calculation is then modified.
    void SetExprText(std::string text);
    /// The value of the last Execute; null after Store, Clear and New.
    const TValue& ResultValue() const { return *m_content.ResultValue; }
    /// What the result box shows: normally the result's text (one line for an error).
    const std::string& ResultText() const { return m_resultText; }
    const std::vector<std::unique_ptr<TVariable>>& Variables() const { return m_content.Variables; }
    /// Everything a calculation file holds.
    const CalculationContent& Content() const { return m_content; }
    /// True when the last evaluation (Execute, or the last variable recalculated) gave an error.
    bool LastResultIsError() const { return m_lastResultIsError; }

    const std::string& CalcFileName() const { return m_calcFileName; }
    const std::string& CalcDir() const { return m_calcDir; }
    bool CalcModified() const { return m_calcModified; }
    void SetCalcModified(bool modified) { m_calcModified = modified; }
    /// When false, opening and saving leave the history of recent files alone (the terminal
    /// program). True by default.
    bool RecordsHistory = true;

    /// Evaluates the expression text into ResultValue. An error value is shown with ShowError
    /// and then kept as one line. False when an exception ended the evaluation: ResultValue is
    /// then null and ResultText keeps its previous text.
    bool Execute();
    /// Evaluates source the way Execute does into result, and nothing else: the expression
    /// text, ResultValue, CalcModified and LastResultIsError stay, and an error value is not
    /// shown. When an exception ends the evaluation, result is an error value with its message.
    /// False then, and false without evaluating while another evaluation of this calculation
    /// is under way (a message box of that evaluation runs a nested event loop, whose timers
    /// may call here).
    bool Evaluate(std::string_view source, TValue& result);
    /// Evaluate, and steps receives one step per operation, function call and variable read,
    /// in the order they were done, a formula's steps one level deeper under its name. The
    /// result is the one Evaluate gives; the steps of a failed evaluation end with the failing
    /// one. steps is emptied first.
    bool Trace(std::string_view source, TValue& result, std::vector<TraceStep>& steps);
    /// Evaluate, and when the result is a number with a deviation, inputs receives its
    /// budget: each input with a deviation and what it alone gives the result. Each input costs
    /// one more evaluation of source with the deviations of the others taken away in the
    /// compiler; those evaluations change nothing either. Dates, inputs without a deviation
    /// and the inputs inside a formula value (its variable is the input) are not listed; an
    /// error or a result without a deviation has an empty budget. inputs is emptied first.
    bool Budget(std::string_view source, TValue& result, std::vector<BudgetInput>& inputs);
    /// While on, Execute (and so Store) records the steps of its evaluation, as Trace gives
    /// them, into LastSteps. Off by default: Execute then records nothing and costs nothing
    /// more, and LastSteps stays empty.
    void SetRecordsSteps(bool on) { m_recordsSteps = on; }
    bool RecordsSteps() const { return m_recordsSteps; }
    /// The steps of the last Execute while recording; emptied by every Execute, and only
    /// partly filled when an exception ended it.
    const std::vector<TraceStep>& LastSteps() const { return m_lastSteps; }
    /// Executes the expression and keeps text and result under name (compared ignoring case,
    /// after cutting it to 32 characters). Refuses a name that is empty or not an identifier
    /// with "Variable name should be an identifier". False when refused or ended early.
    bool Store(std::string_view name);
    /// Re-evaluates the formula of variable index (from 0) into its value. An index that
    /// names no variable shows "Select a variable".
    bool Recalculate(int index);
    /// Re-evaluates every formula once, first to last: a formula sees the new values of the
    /// variables above it and the old values of those below.
    bool RecalculateAll();
    /// Puts the formula of variable index into the expression text and its value's text into
    /// the result box; ResultValue stays. "Select a variable" without such a variable.
    bool EditVariable(int index);
    /// Removes variable index; "Select a variable" without such a variable.
    bool Delete(int index);
    /// Empties the expression, the result and the variables.
    void ClearAll();
    /// Empties the expression and the result (the Clear key without a selection).
    void ClearExpression();
    /// Takes variable from out of the list and puts it back at position to, or at the end
    /// when to lies past the variables left. False when from names no variable.
    bool MoveVariable(int from, int to);
    /// "Var" + i for the smallest i from 1 to 100 that no variable is named; empty when none.
    std::string DefaultVarName() const;

    // Stale variables. A variable is stale when a variable that its formula names, directly or
    // through the formulas of the variables named there, got a new value (Store, Recalculate,
    // Recalculate All) or was removed (Delete) after the stale one was last computed. A new
    // value is one whose text or kind differs from the old. New and loading a file forget it
    // all: a loaded calculation is taken as it stands. None of it is written to a file.

    /// True when variable index is stale; false for an index that names no variable.
    bool IsStale(int index) const;
    /// The name of a variable whose change made variable index stale, as the list spells it (in
    /// capitals when the variable was deleted); empty when it is not stale.
    std::string StaleCause(int index) const;
    /// Recalculates the stale variables in the order of their formulas' names, each after the
    /// variables it names, including those a recalculation before it has just made stale: no
    /// variable is left stale. A dependency cycle among the formulas reachable from a stale
    /// variable is shown ("Dependency cycle: A -> B -> A") and nothing is recalculated. False
    /// then, or when an exception ended it; CalcModified is set when a variable was recalculated.
    bool RecalculateStale();

    /// A new, empty calculation with no file name; CalcDir stays.
    void New();
    /// Writes the calculation to fileName. False, with the message for the user, when nothing
    /// was written; an old file of that name is then untouched.
    [[nodiscard]] bool SaveCalculation(const std::string& fileName,
                                       std::string* message = nullptr) const;
    /// Reads fileName. The calculation is replaced only by a completely read file; otherwise
    /// it stays as it was.
    [[nodiscard]] ReadStatus LoadCalculation(const std::string& fileName);

    /// Opens a file chosen by the user. A missing file shows "Can't open the file " + name and
    /// still becomes the current file (a later Save writes it); a file that cannot be read
    /// completely shows the same message and changes nothing. True when the file was read.
    bool OpenFile(const std::string& fileName);
    /// Saves under CalcFileName. False without a file name (the caller asks for one with
    /// SaveFileAs) and when the write fails, which shows "Can't save the file " + name and
    /// leaves CalcModified set.
    bool SaveFile();
    /// Saves under fileName, which then becomes the current file.
    bool SaveFileAs(const std::string& fileName);
    /// Opens the file of history slot 1 to 8 and moves it to slot 1. A file that cannot be
    /// read changes nothing and shows nothing.
    bool OpenHistoryEntry(int slot);
    /// Takes the calculation kept in a recovery copy: it becomes the current calculation under
    /// fileName (empty: a new calculation), marked modified, and the history stays as it is.
    /// False, with nothing changed, when the copy cannot be read completely.
    bool Recover(const std::string& copyPath, const std::string& fileName);

private:
    /// Runs operation; an exception that escapes it ends it here (see the class comment), and
    /// failure, when given, receives its message.
    template <typename Operation>
    bool Guarded(Operation&& operation, std::string* failure = nullptr);
    void EvaluateInto(std::string_view source, TValue& target);
    /// EvaluateInto with the steps recorded into m_lastSteps.
    void EvaluateRecorded(std::string_view source, TValue& target);
    /// Puts fileName first in the history; a settings file that cannot be written is shown.
    void RememberFile(const std::string& fileName);
    bool IsVariableIndex(int index) const;
    void AppendVariable(std::unique_ptr<TVariable> variable);
    void RebuildIndex();
    void BecomeCurrentFile(const std::string& fileName);

    /// When each variable was last computed and last changed, on m_clock, and the names its
    /// formula reads (upper case), read again when the formula is no longer the one they came
    /// from. A variable not in m_freshness was loaded and is taken as computed at 0.
    struct Freshness {
        std::uint64_t ComputedAt = 0;
        std::uint64_t ChangedAt = 0;
        std::string NamesOf;  ///< the formula Names were read from
        std::vector<std::string> Names;
    };
    /// Evaluates the formula of variable index into its value and notes the change.
    void RecalculateAt(std::size_t index);
    /// Notes that variable was computed now, and whether that gave it a new value.
    void NoteComputed(const TVariable& variable, bool changed);
    /// The names the formula of variable reads.
    const std::vector<std::string>& FormulaNames(const TVariable& variable) const;
    std::uint64_t ComputedAt(const TVariable& variable) const;
    /// When the variable found under upperName last changed, or the name was deleted; 0 when
    /// never since the calculation was new or loaded.
    std::uint64_t ChangedAt(std::string_view upperName) const;
    /// What StaleCause returns, for a valid index.
    std::string FindStaleCause(std::size_t index) const;
    /// Fills order with the positions of the variables reachable from the stale ones through
    /// their formulas' names, each after those it names. False with the names of a cycle.
    bool DependencyOrder(std::vector<std::size_t>& order, std::string& cycle) const;
    void ForgetFreshness();

    mutable std::unordered_map<const TVariable*, Freshness> m_freshness;
    std::unordered_map<std::string, std::uint64_t> m_deletedAt;  ///< by upper-case name
    std::uint64_t m_clock = 0;
    bool m_recordsSteps = false;
    std::vector<TraceStep> m_lastSteps;

    CalculationContent m_content;
    // First position of each upper-cased name; kept in step with every change of the list.
    std::unordered_map<std::string, std::size_t> m_index;
    std::string m_resultText;
    std::string m_calcFileName;
    std::string m_calcDir;
    bool m_calcModified = false;
    bool m_lastResultIsError = false;
    bool m_evaluating = false;
    TExecutor m_executor;
    std::vector<std::string> m_chain;
};

}  // namespace qv
