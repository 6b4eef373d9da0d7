// The evaluation trace: an engine observer that keeps one step per operation, function call
// and variable read, with formula evaluations nested under the name that caused them.
// Showing the steps is left to the front ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Processor/TProcessor.h"

namespace qv {

enum class TraceStepKind : std::uint8_t {
    Operation,  ///< an operator, unary minus or NOT; Action is its text ("+", "NOT")
    Function,   ///< a built-in function call; Action is its name ("SQRT")
    Variable,   ///< a variable's stored value read by name; Action is the name
    Formula,    ///< a variable whose value is a formula; its own steps follow, one level deeper
};

/// One step of an evaluation. Texts are Windows-1251, as the engine has them.
struct TraceStep {
    TraceStepKind Kind = TraceStepKind::Operation;
    /// 0 for the evaluated text itself, 1 for the steps of a formula it reads, and so on.
    int Depth = 0;
    /// 1-based line and column of the operator, function name or variable name, in the text
    /// evaluated at this depth (a formula's steps stand in the formula's text).
    int Line = 0;
    int Column = 0;
    std::string Action;
    /// The operands in the order they are written (the first argument first); empty for a
    /// variable read.
    std::vector<std::string> Operands;
    /// The result's text, or the message when the step failed.
    std::string Result;
    bool Failed = false;
};

/// The text of an operation code as the trace shows it: "+", "DIV", "NOT", "-" for negation.
std::string_view OperationText(std::uint8_t operation);

/// Appends the steps of every evaluation on the engines it watches to a list. It keeps the
/// depth of the formula evaluations under way, so one recorder watches one evaluation at a time.
class TraceRecorder : public EngineObserver {
public:
    explicit TraceRecorder(std::vector<TraceStep>& steps) : m_steps(steps) {}

    void OperationExecuted(const ExecutedOperation& operation) override;
    void FormulaStarted(const NameReading& reading) override;
    void NameRead(const NameReading& reading) override;

private:
    TraceStep& Append(TraceStepKind kind, std::int32_t line, std::int32_t column);

    std::vector<TraceStep>& m_steps;
    /// The Formula steps whose evaluation is under way, innermost last.
    std::vector<std::size_t> m_openFormulas;
};

}  // namespace qv
