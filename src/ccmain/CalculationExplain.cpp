// What explains a result: the trace of an evaluation, the deviation budget, and which variables
// are stale. The operations of Calculation that change values live in Calculation.cpp.
#include "ccmain/Calculation.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Gl1/Quantity.h"
#include "Globals/Win1251.h"
#include "LexAnGl/TCustomCode.h"

namespace qv {

namespace {

constexpr std::string_view kCycleArrow = " -> ";

/// The engine's observer for as long as it lives, also when an exception ends the evaluation.
class Watching {
public:
    Watching(TProcessor& processor, EngineObserver& observer) : m_processor(processor) {
        m_processor.SetObserver(&observer);
    }
    ~Watching() { m_processor.SetObserver(nullptr); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    TProcessor& m_processor;
};

/// The compiler's deviation mask for as long as it lives.
class Masking {
public:
    Masking(TExecutor& executor, DeviationMask& mask) : m_executor(executor) {
        m_executor.Mask = &mask;
    }
    ~Masking() { m_executor.Mask = nullptr; }
    Masking(const Masking&) = delete;
    Masking& operator=(const Masking&) = delete;

private:
    TExecutor& m_executor;
};

/// The deviation of a number text as the engine writes it: the tolerance sign and what follows
/// up to the units; empty when there is none.
std::string DeviationText(std::string_view text) {
    const std::size_t start = text.find(kTolerance);
    if (start == std::string_view::npos) {
        return std::string();
    }
    const std::size_t units = text.find(" [", start);
    return std::string(text.substr(start, units == std::string_view::npos ? units : units - start));
}

}  // namespace

bool Calculation::Trace(std::string_view source, TValue& result, std::vector<TraceStep>& steps) {
    steps.clear();
    // Another evaluation under way keeps its compiler as it is: no observer is put on it.
    if (m_evaluating) {
        return false;
    }
    TraceRecorder recorder(steps);
    const Watching watching(m_executor.Processor, recorder);
    return Evaluate(source, result);
}

void Calculation::EvaluateRecorded(std::string_view source, TValue& target) {
    TraceRecorder recorder(m_lastSteps);
    const Watching watching(m_executor.Processor, recorder);
    EvaluateInto(source, target);
}

bool Calculation::Budget(std::string_view source, TValue& result,
                         std::vector<BudgetInput>& inputs) {
    inputs.clear();
    if (m_evaluating) {
        return false;
    }
    DeviationMask mask;
    const Masking masking(m_executor, mask);
    // Listing the inputs leaves every value as it is: this is the result Evaluate gives.
    if (!Evaluate(source, result)) {
        return false;
    }
    Quantity total;
    if (result.IsDateTime() || !ReadQuantity(result, total) || total.IsExact()) {
        return true;
    }
    mask.Listing = false;
    ValuePtr alone = NewValue("Calculation.Budget");
    long double widest = 0.0L;
    for (std::size_t k = 0; k < mask.Inputs.size(); ++k) {
        mask.Keep = k;
        alone->Clear();
        if (!Evaluate(source, *alone)) {
            inputs.clear();
            return false;
        }
        const DeviationMask::Input& listed = mask.Inputs[k];
        BudgetInput& input = inputs.emplace_back();
        input.Text = listed.Text;
        const TVariable* variable = listed.Name.empty() ? nullptr : FindVariable(listed.Name);
        input.Name = variable != nullptr ? variable->Name : listed.Name;
        input.Line = listed.Line;
        input.Column = listed.Column;
        input.Result = alone->Text;
        Quantity quantity;
        if (!alone->IsDateTime() && ReadQuantity(*alone, quantity)) {
            input.Width = quantity.Upper() - quantity.Lower();
            input.Deviation = DeviationText(alone->Text);
        }
        widest = std::max(widest, input.Width);
    }
    for (BudgetInput& input : inputs) {
        input.Share =
            widest > 0.0L ? static_cast<int>(std::lround(100.0L * input.Width / widest)) : 0;
    }
    return true;
}

void Calculation::ForgetFreshness() {
    m_freshness.clear();
    m_deletedAt.clear();
}

void Calculation::NoteComputed(const TVariable& variable, bool changed) {
    Freshness& freshness = m_freshness[&variable];
    freshness.ComputedAt = ++m_clock;
    if (changed) {
        freshness.ChangedAt = m_clock;
    }
}

const std::vector<std::string>& Calculation::FormulaNames(const TVariable& variable) const {
    Freshness& freshness = m_freshness[&variable];
    if (freshness.NamesOf != variable.Formula) {
        freshness.NamesOf = variable.Formula;
        freshness.Names.clear();
        TCustomCode lexer;
        lexer.SetText(variable.Formula);
        for (lexer.NextLexeme(); lexer.LexemeClass != lcEnd && lexer.LexemeClass != lcError;
             lexer.NextLexeme()) {
            if (lexer.LexemeClass == lcIdentifier && lexer.LexemeText != "NULL" &&
                std::find(freshness.Names.begin(), freshness.Names.end(), lexer.LexemeText) ==
                    freshness.Names.end()) {
                freshness.Names.push_back(lexer.LexemeText);
            }
        }
    }
    return freshness.Names;
}

std::uint64_t Calculation::ComputedAt(const TVariable& variable) const {
    const auto found = m_freshness.find(&variable);
    return found == m_freshness.end() ? 0 : found->second.ComputedAt;
}

std::uint64_t Calculation::ChangedAt(std::string_view upperName) const {
    std::uint64_t changed = 0;
    const auto deleted = m_deletedAt.find(std::string(upperName));
    if (deleted != m_deletedAt.end()) {
        changed = deleted->second;
    }
    const TVariable* variable = FindVariable(upperName);
    if (variable != nullptr) {
        const auto found = m_freshness.find(variable);
        if (found != m_freshness.end()) {
            changed = std::max(changed, found->second.ChangedAt);
        }
    }
    return changed;
}

std::string Calculation::FindStaleCause(std::size_t index) const {
    const TVariable& stale = *m_content.Variables[index];
    const std::uint64_t computed = ComputedAt(stale);
    // Every name the formula reads, then the names their formulas read, each once.
    std::vector<std::string> pending = FormulaNames(stale);
    std::unordered_set<std::string> seen(pending.begin(), pending.end());
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        const TVariable* named = FindVariable(name);
        if (ChangedAt(name) > computed) {
            return named != nullptr ? named->Name : name;
        }
        if (named == nullptr) {
            continue;
        }
        for (const std::string& further : FormulaNames(*named)) {
            if (seen.insert(further).second) {
                pending.push_back(further);
            }
        }
    }
    return std::string();
}

bool Calculation::IsStale(int index) const {
    return IsVariableIndex(index) && !FindStaleCause(static_cast<std::size_t>(index)).empty();
}

std::string Calculation::StaleCause(int index) const {
    return IsVariableIndex(index) ? FindStaleCause(static_cast<std::size_t>(index)) : std::string();
}

bool Calculation::DependencyOrder(std::vector<std::size_t>& order, std::string& cycle) const {
    const auto& variables = m_content.Variables;
    enum class Mark : std::uint8_t { Unvisited, Open, Done };
    std::vector<Mark> marks(variables.size(), Mark::Unvisited);
    // The walk's path: a variable's position and how many of its formula's names are done.
    struct Visit {
        std::size_t Index;
        std::size_t NextName;
    };
    std::vector<Visit> path;
    for (std::size_t start = 0; start < variables.size(); ++start) {
        if (marks[start] != Mark::Unvisited || FindStaleCause(start).empty()) {
            continue;
        }
        path.push_back({start, 0});
        marks[start] = Mark::Open;
        while (!path.empty()) {
            Visit& visit = path.back();
            const std::vector<std::string>& names = FormulaNames(*variables[visit.Index]);
            if (visit.NextName == names.size()) {
                marks[visit.Index] = Mark::Done;
                order.push_back(visit.Index);
                path.pop_back();
                continue;
            }
            const auto found = m_index.find(names[visit.NextName++]);
            if (found == m_index.end()) {
                continue;
            }
            const std::size_t next = found->second;
            // A formula that reads its own variable reads its stored value: no order to keep.
            if (next == visit.Index) {
                continue;
            }
            if (marks[next] == Mark::Open) {
                // The cycle is the part of the path from next on, closed by next again.
                auto from = std::find_if(path.begin(), path.end(),
                                         [&](const Visit& open) { return open.Index == next; });
                for (; from != path.end(); ++from) {
                    cycle += variables[from->Index]->Name + std::string(kCycleArrow);
                }
                cycle += variables[next]->Name;
                return false;
            }
            if (marks[next] == Mark::Unvisited) {
                marks[next] = Mark::Open;
                path.push_back({next, 0});
            }
        }
    }
    return true;
}

}  // namespace qv
