// The one-pass compiler: parses an expression by recursive descent and has the engine evaluate
// each operation as soon as its operands are complete. No syntax tree, no stored program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Gl1/TVariable.h"
#include "LexAnGl/TCustomCode.h"
#include "Processor/TProcessor.h"

namespace qv {

/// Where the compiler looks names up; the calculation implements it.
class VariableStore {
public:
    virtual ~VariableStore() = default;
    /// First variable whose name equals name ignoring case; nullptr when none.
    virtual const TVariable* FindVariable(std::string_view name) const = 0;
    /// A new value holding a copy of that variable's value; nullptr when none.
    virtual ValuePtr GetVarValue(std::string_view name) const = 0;
};

/// How many parse levels (a parenthesis, a function's argument list, a unary minus, a NOT)
/// may be open at once, counted over all compilers of the thread, the nested ones of formula
/// values included. Deeper text ends with kNestingTooDeep instead of exhausting the stack.
constexpr int kExpressionNestingLimit = 1000;
/// How many formula values may be under evaluation at once (a variable's formula value, or one
/// that the engine pops). Deeper nesting ends with kFormulaTooDeep.
constexpr int kFormulaNestingLimit = 64;
constexpr std::string_view kNestingTooDeep = "Expression nesting too deep";
constexpr std::string_view kFormulaTooDeep = "Formula nesting too deep";

/// The inputs of one evaluation that carry a deviation, and which of them keep it. The deviation
/// budget evaluates an expression once while listing them, then once per input with only that
/// one keeping its deviation and every other at its nominal value (units unchanged). Inputs are
/// the number literals and the variable values of the compiled text itself, counted in the
/// order they are read: a variable counts as one input, whatever its formula reads. Dates and
/// values without a deviation are no inputs.
struct DeviationMask {
    struct Input {
        std::string Text;       ///< the literal as read, or the variable's value
        std::string Name;       ///< the variable's name; empty for a literal
        std::int32_t Line = 0;  ///< 1-based line and column where it stands
        std::int32_t Column = 0;
    };
    /// True: inputs are listed and left alone. False: all but Inputs[Keep] lose their deviation.
    bool Listing = true;
    std::vector<Input> Inputs;
    std::size_t Keep = 0;
    std::size_t Seen = 0;  ///< inputs met so far in this evaluation; Reset sets it to 0
};

/// The compiler is also its engine's evaluator of popped formula values: such a value is
/// evaluated by a fresh compiler over the same variables, without a loop check, nesting bounded
/// by kFormulaNestingLimit. The engine's observer, when set, watches the nested compilers too.
class TExecutor : public TCustomCode, private FormulaEvaluator {
public:
    /// store may be nullptr: then every name but NULL is unknown.
    explicit TExecutor(const VariableStore* store);
    ~TExecutor() override;
    TExecutor(const TExecutor&) = delete;
    TExecutor& operator=(const TExecutor&) = delete;

    std::unique_ptr<TExecutor> Child;  ///< made on the first formula value, then reused
    TProcessor Processor;
    bool Failed = false;
    ValuePtr Result;
    std::vector<std::string>* EvalChain = nullptr;  ///< borrowed; may be absent
    /// Borrowed; nullptr (the normal case) leaves every input as it is. Nested compilers of
    /// formula values never see it.
    DeviationMask* Mask = nullptr;

    /// Lexer and engine back to the start, result cleared, no chain.
    void Reset();
    /// Evaluates source; the result stays owned by the compiler until the next evaluation.
    /// chain, when given, lists the formula variables being evaluated, for the loop check.
    const TValue& Evaluate(std::vector<std::string>* chain, std::string_view source);

private:
    /// A 1-based line and column of the source.
    struct SourcePlace {
        std::int32_t Line;
        std::int32_t Column;
    };

    // Parse levels, lowest precedence first. Each returns true with its value pushed and the
    // next lexeme current, or false after an error was reported.
    bool Run();
    bool Disjunction();
    bool Conjunction();
    bool Negation();
    bool Relation();
    bool Sum();
    bool Product();
    bool Term();
    bool StandFunction();

    /// The value a name stands for; nullptr when an error was reported and parsing must stop.
    ValuePtr EvaluateName(const std::string& name, SourcePlace at);
    /// The variable named name, or nullptr after reporting it as unknown.
    const TVariable* CheckName(const std::string& name);
    /// Makes Result the error value for message, followed by the engine's message when the engine
    /// failed, and the current position; Message becomes the whole report. Always false.
    bool ReportError(std::string_view message);
    /// ReportError with the message the lexer left when it could not read a lexeme.
    bool ReportLexicalError();
    /// Where the current lexeme begins.
    SourcePlace Here() const { return {LexemeLine + 1, LexemeColumn}; }
    /// Has the engine execute operation code, telling it where the compiler stands and where
    /// the operator (at) stands when an observer watches.
    bool ExecuteOperation(std::uint8_t code, SourcePlace at);
    /// Lists or masks value as an input of the deviation budget (Mask is set).
    void MaskInput(TValue& value, std::string_view name, SourcePlace at);
    /// Tells the observer, when there is one, of a variable read at place at: value, or failure
    /// (the message) when value is an error.
    void TellNameRead(std::string_view name, SourcePlace at, bool formula, const TValue& value,
                      std::string_view failure);

    void EvaluateFormula(TValue& value) override;

    bool AtPunctuation(char c) const;

    const VariableStore* m_store;
};

}  // namespace qv
