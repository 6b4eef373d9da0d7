// The calculation model: variables with their name index, the operations on them, and the
// file commands.
#include "ccmain/Calculation.h"

#include <exception>
#include <utility>

#include "Globals/Messages.h"
#include "Globals/TSettings.h"
#include "Globals/Win1251.h"
#include "LexAnGl/TCustomCode.h"
#include "ccmain/History.h"

namespace qv {
namespace {

constexpr const char* kNotIdentifier = "Variable name should be an identifier";
constexpr const char* kSelectVariable = "Select a variable";
constexpr const char* kCantOpen = "Can't open the file ";
constexpr const char* kUnknownFailure = "Unexpected internal failure";
// The highest number DefaultVarName tries before it gives up and returns an empty name.
constexpr int kDefaultNameLimit = 100;
constexpr std::string_view kDependencyCycle = "Dependency cycle: ";

}  // namespace

// Characters from 0 to 32, which include tab, CR and LF, count as blanks. "a\r\n  b" becomes "a
// b", and a leading run becomes a single blank. The cast keeps bytes above 127 from becoming
// negative and being taken for blanks.
std::string CollapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inBlanks = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 32) {
            if (!inBlanks) {
                out += ' ';
            }
            inBlanks = true;
        } else {
            out += c;
            inBlanks = false;
        }
    }
    return out;
}

// For "/home/u/x.clc" the result is "/home/u/"; for "x.clc" it is empty. Only '/' counts as a
// separator.
std::string DirectoryPart(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    return slash == std::string_view::npos ? std::string()
                                           : std::string(fileName.substr(0, slash + 1));
}

Calculation::Calculation() : m_executor(this) {}

Calculation::~Calculation() = default;

// The name is upper-cased to match the index keys, so case is ignored. The index gives a position,
// and the variable is taken from the list at that position.
const TVariable* Calculation::FindVariable(std::string_view name) const {
    const auto found = m_index.find(UpperCase(name));
    return found == m_index.end() ? nullptr : m_content.Variables[found->second].get();
}

// Returns a new value assigned from the stored one rather than the stored value itself, so the
// caller cannot change the variable through it; null for an unknown name.
ValuePtr Calculation::GetVarValue(std::string_view name) const {
    const TVariable* variable = FindVariable(name);
    if (variable == nullptr) {
        return nullptr;
    }
    ValuePtr copy = NewValue("TMainForm.GetVarValue");
    copy->Assign(*variable->Value);
    return copy;
}

void Calculation::SetExprText(std::string text) {
    m_content.ExprText = std::move(text);
    m_calcModified = true;
}

// Busy puts back the flag's earlier value rather than false, so a nested Guarded leaves the outer
// evaluation still marked as running. The handlers are tried in order: an ErrorException is caught
// by the first one and never reaches ShowError.
template <typename Operation>
bool Calculation::Guarded(Operation&& operation, std::string* failure) {
    // Marks the evaluation under way for Evaluate, also when an exception ends it.
    struct Busy {
        explicit Busy(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
        ~Busy() { Flag = Was; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        bool& Flag;
        bool Was;
    } busy(m_evaluating);
    std::string message;
    try {
        operation();
        return true;
    } catch (const ErrorException& shown) {
        // Already shown where it was raised.
        message = shown.what();
    } catch (const std::exception& other) {
        message = other.what();
        ShowError(message);
    } catch (...) {
        message = kUnknownFailure;
        ShowError(message);
    }
    if (failure != nullptr) {
        *failure = std::move(message);
    }
    return false;
}

// The executor is reset and the chain emptied before each evaluation, so nothing from the previous
// one carries over.
void Calculation::EvaluateInto(std::string_view source, TValue& target) {
    m_executor.Reset();
    m_chain.clear();
    target.Assign(m_executor.Evaluate(&m_chain, source));
}

// The result is cleared before evaluating, so an exception leaves it empty. m_resultText is set
// only at the end, so after a failure it keeps its earlier text.
bool Calculation::Execute() {
    const std::string source = m_content.ExprText;
    m_content.ResultValue->Clear();
    m_lastSteps.clear();
    return Guarded([&] {
        TValue& result = *m_content.ResultValue;
        if (m_recordsSteps) {
            EvaluateRecorded(source, result);
        } else {
            EvaluateInto(source, result);
        }
        m_lastResultIsError = result.IsError();
        if (m_lastResultIsError) {
            ShowError(result.Text);
            result.Text = CollapseBlanks(result.Text);
        }
        m_resultText = result.Text;
    });
}

// A nested call made while an evaluation is running returns false at once and leaves result
// untouched. A failure turns result into an error value that holds the message.
bool Calculation::Evaluate(std::string_view source, TValue& result) {
    if (m_evaluating) {
        return false;
    }
    std::string failure;
    if (Guarded([&] { EvaluateInto(source, result); }, &failure)) {
        return true;
    }
    result.SetError(failure);
    return false;
}

// The name is checked before Execute runs, so a refused name evaluates nothing. The name is cut to
// kVariableNameLimit before the lookup, so a long name whose first characters match an existing
// name overwrites that variable. A new variable always counts as changed; an existing one counts
// only when its kind or text differs.
bool Calculation::Store(std::string_view name) {
    if (name.empty() || !IsIdentifierText(name)) {
        ShowError(kNotIdentifier);
        return false;
    }
    if (!Execute()) {
        return false;
    }
    const std::string_view storedName = name.substr(0, kVariableNameLimit);
    const auto found = m_index.find(UpperCase(storedName));
    const bool isNew = found == m_index.end();
    TVariable* variable = nullptr;
    if (!isNew) {
        variable = m_content.Variables[found->second].get();
    } else {
        auto created = std::make_unique<TVariable>();
        created->Name = std::string(storedName);
        variable = created.get();
        AppendVariable(std::move(created));
    }
    const std::uint8_t oldKind = variable->Value->Kind;
    const std::string oldText = variable->Value->Text;
    variable->Value->Clear();
    variable->Value->Assign(*m_content.ResultValue);
    variable->Formula = m_content.ExprText;
    NoteComputed(*variable,
                 isNew || variable->Value->Kind != oldKind || variable->Value->Text != oldText);
    m_resultText.clear();
    m_content.ResultValue->Clear();
    m_calcModified = true;
    return true;
}

bool Calculation::IsVariableIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_content.Variables.size();
}

// An invalid index still sets CalcModified, as the code stands.
bool Calculation::Recalculate(int index) {
    if (!IsVariableIndex(index)) {
        ShowError(kSelectVariable);
        m_calcModified = true;
        return false;
    }
    if (!Guarded([&] { RecalculateAt(static_cast<std::size_t>(index)); })) {
        return false;
    }
    m_calcModified = true;
    return true;
}

// Does not catch exceptions itself, so every caller runs it inside Guarded. Kind and text are
// saved first so NoteComputed learns whether the value really changed.
void Calculation::RecalculateAt(std::size_t index) {
    TVariable& variable = *m_content.Variables[index];
    const std::uint8_t oldKind = variable.Value->Kind;
    const std::string oldText = variable.Value->Text;
    EvaluateInto(variable.Formula, *variable.Value);
    m_lastResultIsError = variable.Value->IsError();
    NoteComputed(variable, variable.Value->Kind != oldKind || variable.Value->Text != oldText);
}

// An exception stops the loop at that variable; the ones before it keep their new values.
// CalcModified is set only when every variable has finished.
bool Calculation::RecalculateAll() {
    // Variables are looked up by position each time round: an evaluation reads them but never
    // changes the list.
    const bool completed = Guarded([&] {
        for (std::size_t i = 0; i < m_content.Variables.size(); ++i) {
            RecalculateAt(i);
        }
    });
    if (completed) {
        m_calcModified = true;
    }
    return completed;
}

// The cycle check runs before anything is evaluated, so a cycle changes no value. For example,
// when A names B and B names C, the order is C, B, A, and B is checked only after C has been
// recalculated.
bool Calculation::RecalculateStale() {
    std::vector<std::size_t> order;
    std::string cycle;
    if (!DependencyOrder(order, cycle)) {
        ShowError(std::string(kDependencyCycle) + cycle);
        return false;
    }
    bool recalculated = false;
    // Variables are looked up by position: an evaluation never changes the list.
    const bool completed = Guarded([&] {
        for (const std::size_t index : order) {
            // Checked now: a variable before it in the order may just have changed.
            if (!FindStaleCause(index).empty()) {
                RecalculateAt(index);
                recalculated = true;
            }
        }
    });
    if (recalculated) {
        m_calcModified = true;
    }
    return completed;
}

bool Calculation::EditVariable(int index) {
    if (!IsVariableIndex(index)) {
        ShowError(kSelectVariable);
        return false;
    }
    const TVariable& variable = *m_content.Variables[static_cast<std::size_t>(index)];
    SetExprText(variable.Formula);
    m_resultText = variable.Value->Text;
    return true;
}

// The deletion time is stored under the upper-case name so that formulas still naming it become
// stale. The freshness entry is keyed by pointer and is erased before the variable is destroyed,
// so a later variable that gets the same address cannot inherit it.
bool Calculation::Delete(int index) {
    m_calcModified = true;
    if (!IsVariableIndex(index)) {
        ShowError(kSelectVariable);
        return false;
    }
    const TVariable* deleted = m_content.Variables[static_cast<std::size_t>(index)].get();
    m_deletedAt[UpperCase(deleted->Name)] = ++m_clock;
    m_freshness.erase(deleted);
    m_content.Variables.erase(m_content.Variables.begin() + index);
    // Erasing shifts every later position, so the whole index is rebuilt.
    RebuildIndex();
    return true;
}

// Unlike New, this keeps the file name and marks the calculation modified.
void Calculation::ClearAll() {
    m_content.ExprText.clear();
    m_content.ResultValue->Clear();
    m_resultText.clear();
    m_content.Variables.clear();
    m_index.clear();
    // Nothing is left that could be stale.
    ForgetFreshness();
    m_calcModified = true;
}

void Calculation::ClearExpression() {
    SetExprText(std::string());
    m_content.ResultValue->Clear();
    m_resultText.clear();
}

// The position to counts in the list after the removal. With three variables, moving 0 to 2 leaves
// two, 2 is not below 2, and the variable goes to the end. A negative to becomes 0.
bool Calculation::MoveVariable(int from, int to) {
    if (!IsVariableIndex(from)) {
        return false;
    }
    auto& variables = m_content.Variables;
    std::unique_ptr<TVariable> moved = std::move(variables[static_cast<std::size_t>(from)]);
    variables.erase(variables.begin() + from);
    if (to < 0) {
        to = 0;
    }
    if (static_cast<std::size_t>(to) >= variables.size()) {
        variables.push_back(std::move(moved));
    } else {
        variables.insert(variables.begin() + to, std::move(moved));
    }
    RebuildIndex();
    return true;
}

// The index keys are upper case, so an existing "var1" also rules out Var1.
std::string Calculation::DefaultVarName() const {
    for (int i = 1; i <= kDefaultNameLimit; ++i) {
        if (m_index.find("VAR" + std::to_string(i)) == m_index.end()) {
            return "Var" + std::to_string(i);
        }
    }
    return std::string();
}

// The position recorded is the size before the push, which is where the new variable lands.
// emplace does not replace an existing key, so Store checks that the name is absent first.
void Calculation::AppendVariable(std::unique_ptr<TVariable> variable) {
    m_index.emplace(UpperCase(variable->Name), m_content.Variables.size());
    m_content.Variables.push_back(std::move(variable));
}

void Calculation::RebuildIndex() {
    m_index.clear();
    m_index.reserve(m_content.Variables.size());
    for (std::size_t i = 0; i < m_content.Variables.size(); ++i) {
        // emplace keeps the first position of a name that a loaded file repeats.
        m_index.emplace(UpperCase(m_content.Variables[i]->Name), i);
    }
}

// CalcDir is left as it was, so the next file dialog still opens in the last directory.
void Calculation::New() {
    m_content.ExprText.clear();
    m_content.ResultValue->Clear();
    m_content.Variables.clear();
    m_index.clear();
    m_resultText.clear();
    m_calcFileName.clear();
    m_calcModified = false;
    m_lastResultIsError = false;
    ForgetFreshness();
}

bool Calculation::SaveCalculation(const std::string& fileName, std::string* message) const {
    return WriteCalculationFile(fileName, m_content, message);
}

// The file is read into separate content, so a failed read leaves the current calculation
// untouched. Freshness is forgotten because its keys point to the variables that were replaced.
ReadStatus Calculation::LoadCalculation(const std::string& fileName) {
    CalculationContent loaded;
    const ReadStatus status = ReadCalculationFile(fileName, loaded);
    if (status == ReadStatus::Read) {
        m_content = std::move(loaded);
        m_resultText = m_content.ResultValue->Text;
        m_lastResultIsError = m_content.ResultValue->IsError();
        RebuildIndex();
        ForgetFreshness();
    }
    return status;
}

void Calculation::BecomeCurrentFile(const std::string& fileName) {
    m_calcDir = DirectoryPart(fileName);
    m_calcFileName = fileName;
    m_calcModified = false;
}

// A missing file shows the error and still becomes the current file, and the result is false. Only
// a file that cannot be read fully returns before any state changes.
bool Calculation::OpenFile(const std::string& fileName) {
    const ReadStatus status = LoadCalculation(fileName);
    if (status != ReadStatus::Read) {
        ShowError(kCantOpen + FileNameForMessage(fileName));
    }
    // A damaged file never becomes the current file, so no Save can overwrite it unasked.
    if (status == ReadStatus::Unreadable) {
        return false;
    }
    BecomeCurrentFile(fileName);
    RememberFile(fileName);
    return status == ReadStatus::Read;
}

// CalcModified is cleared only after the write succeeds.
bool Calculation::SaveFile() {
    if (m_calcFileName.empty()) {
        return false;
    }
    std::string message;
    if (!SaveCalculation(m_calcFileName, &message)) {
        ShowError(message);
        return false;
    }
    m_calcModified = false;
    return true;
}

// CalcDir moves to the chosen directory even when the save then fails.
bool Calculation::SaveFileAs(const std::string& fileName) {
    m_calcDir = DirectoryPart(fileName);
    std::string message;
    if (!SaveCalculation(fileName, &message)) {
        ShowError(message);
        return false;
    }
    BecomeCurrentFile(fileName);
    RememberFile(fileName);
    return true;
}

// A settings write that fails is shown, but the entry still counts as opened and true is returned.
bool Calculation::OpenHistoryEntry(int slot) {
    const std::string fileName = Settings().HistorySlot(slot);
    if (fileName.empty() || LoadCalculation(fileName) != ReadStatus::Read) {
        return false;
    }
    BecomeCurrentFile(fileName);
    PromoteHistorySlot(Settings(), slot);
    try {
        SaveSettings();
    } catch (const SettingsIoError& failure) {
        ShowError(failure.what());
    }
    return true;
}

// BecomeCurrentFile is not called, so the calculation stays marked modified and the history is not
// touched. With an empty fileName, CalcDir keeps its old value.
bool Calculation::Recover(const std::string& copyPath, const std::string& fileName) {
    if (LoadCalculation(copyPath) != ReadStatus::Read) {
        return false;
    }
    m_calcFileName = fileName;
    if (!fileName.empty()) {
        m_calcDir = DirectoryPart(fileName);
    }
    m_calcModified = true;
    return true;
}

// When history recording is off, nothing happens. A failed settings write is shown and not passed
// on to the caller.
void Calculation::RememberFile(const std::string& fileName) {
    if (!RecordsHistory) {
        return;
    }
    try {
        AddToHistory(fileName);
    } catch (const SettingsIoError& failure) {
        ShowError(failure.what());
    }
}

}  // namespace qv
