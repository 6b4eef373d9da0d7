// The evaluation engine: the value stack and the executor of one operation at a time.
// The compiler pushes operands, sets an operation code and asks for it to be executed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Gl1/TValue.h"
#include "UnitsDef/TUnitNF.h"

namespace qv {

/// Evaluates the text of a formula value popped by the engine. The compiler that owns the
/// engine provides it, so the engine does not depend on the compiler.
class FormulaEvaluator {
public:
    virtual ~FormulaEvaluator() = default;
    /// Replaces value (a formula) by the formula's current value or by its error value.
    virtual void EvaluateFormula(TValue& value) = 0;
};

/// One operation the engine has executed, as an observer sees it. Everything is borrowed for
/// the duration of the call.
struct ExecutedOperation {
    std::uint8_t Operation = 0;
    std::uint8_t FunctionCode = 0;  ///< for opFunction
    /// The texts of the values the operation popped, in the order popped (the last operand
    /// first); formula values as evaluated.
    std::span<const std::string> Operands;
    bool Failed = false;
    /// The result text, or the engine's message when the operation failed.
    std::string_view Result;
    /// Where the compiler stood when it asked for the operation: TCustomCode::EndOffset of the
    /// lexeme after the last operand. 0 when the engine is driven directly.
    std::int64_t SourceOffset = 0;
    /// Where the operator or the function's name stands: 1-based line and column of the source
    /// being compiled (a formula's own text for the operations of a formula value). 0 when the
    /// engine is driven directly.
    std::int32_t Line = 0;
    std::int32_t Column = 0;
};

/// A variable read by name, as an observer sees it. Everything is borrowed for the call.
struct NameReading {
    std::string_view Name;  ///< as the variable list spells it; as written for an unknown name
    std::int32_t Line = 0;  ///< 1-based line and column of the name in the compiled source
    std::int32_t Column = 0;
    /// The value is a formula: NameRead follows the operations of its evaluation, which
    /// FormulaStarted announces.
    bool Formula = false;
    bool Failed = false;
    /// The value read (a formula's as evaluated), or the message when reading it failed.
    std::string_view Result;
};

/// Watches one engine, for instance to record an evaluation step by step. An engine without an
/// observer does no work for one.
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    virtual void OperationExecuted(const ExecutedOperation& operation) = 0;
    /// A variable whose value is a formula is about to be evaluated; Result is still empty.
    virtual void FormulaStarted(const NameReading& /*reading*/) {}
    /// A variable's value has been read: the stored value, or a formula's evaluated value.
    virtual void NameRead(const NameReading& /*reading*/) {}
};

// Operation codes.
enum : std::uint8_t {
    opNone = 0,           // pushes the null value
    opNegate = 1,         // unary "-"
    opAdd = 2,            // "+"
    opSubtract = 3,       // "-"
    opMultiply = 4,       // "*"
    opDivide = 5,         // "/"
    opDiv = 6,            // "DIV", "/:"
    opMod = 7,            // "MOD", "%"
    opFunction = 8,       // function call; FunctionCode names it
    opEqual = 9,          // "=", "=="
    opLess = 10,          // "<"
    opGreater = 11,       // ">"
    opLessEqual = 12,     // "<="
    opGreaterEqual = 13,  // ">="
    opNotEqual = 14,      // "<>"
    opConcat = 15,        // "&&"
    opAnd = 16,           // "AND"
    opNot = 17,           // "NOT"
    opOr = 18,            // "OR"
};

class TProcessor {
public:
    TProcessor() = default;
    TProcessor(const TProcessor&) = delete;
    TProcessor& operator=(const TProcessor&) = delete;

    std::vector<ValuePtr> Stack;  ///< the last element is the top
    std::uint8_t Operation = 0;
    std::uint8_t FunctionCode = 0;
    bool ErrorFlag = false;
    std::string ErrorText;
    /// Set by the compiler before an operation, and only while an observer watches.
    std::int64_t SourceOffset = 0;
    /// The operator's line and column (1-based), set as SourceOffset is.
    std::int32_t SourceLine = 0;
    std::int32_t SourceColumn = 0;

    /// The evaluator of popped formula values (not owned); without one a formula value is
    /// popped as it is.
    void SetFormulaEvaluator(FormulaEvaluator* evaluator) { m_formulaEvaluator = evaluator; }
    FormulaEvaluator* CurrentFormulaEvaluator() const { return m_formulaEvaluator; }
    /// The observer told of every operation executed (not owned); nullptr for none.
    void SetObserver(EngineObserver* observer) { m_observer = observer; }
    EngineObserver* Observer() const { return m_observer; }

    /// Clears the error state and the work slots; the stack is kept.
    void Reset();
    /// Pushes a copy (kind and text) of value.
    void Push(const TValue& value);
    /// Removes the top value; a formula value is evaluated first. Empty stack: ErrorFlag set,
    /// ErrorText "Stack is empty", nullptr returned.
    ValuePtr Pop();
    /// Pop without formula evaluation.
    ValuePtr PopRaw();
    void Exe();
    /// Exe; on failure also pushes a plain value holding ErrorText. True when ErrorFlag is clear.
    /// The observer, when there is one, is told of the operation.
    bool Execute();
    bool ExecuteOperation(std::uint8_t code);

    /// The aggregates, ROUND, IFF, SUBSTR, RPOWER and the code-0 names: pops its own arguments.
    bool Multyparam(std::uint8_t code, TValue& result, std::string& message);

private:
    /// Removes the call marker of the current call. False (message out) when the top value is
    /// not a marker: the stack is then cleared down to and including the next marker.
    bool PopMarker(std::string& message);
    /// What a failure does with the current call's arguments and marker.
    enum class CallFrame : std::uint8_t { Keep, Drop };
    /// Sets the error state and pushes result as the error value, when it still exists. With
    /// CallFrame::Drop the failed call's remaining arguments and its marker leave the stack first.
    void Fail(const std::string& message, ValuePtr& result, CallFrame frame);
    void ExecuteFunction(ValuePtr& result);
    /// What Pop does beyond PopRaw: evaluates a formula value, tells the observer.
    void FinishPop(TValue& value);
    /// The plain value holding ErrorText that Execute pushes after a failure.
    void PushErrorText();
    /// Execute while an observer watches.
    bool ExecuteObserved();
    /// Keeps the text of a value an operation popped, for the observer.
    void NoteOperand(const TValue& value) { m_operandTexts.push_back(value.Text); }
    void TellObserver();

    // Work slots of the handlers.
    std::vector<ValuePtr> m_arguments;
    std::string m_targetUnits;
    TUnitNF m_targetForm;

    FormulaEvaluator* m_formulaEvaluator = nullptr;
    EngineObserver* m_observer = nullptr;
    std::vector<std::string> m_operandTexts;  ///< filled only while an observer watches
};

}  // namespace qv
