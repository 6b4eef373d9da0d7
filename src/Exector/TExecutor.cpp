// The compiler's parse levels, name lookup and error report, and the evaluator that the engine
// calls for a formula value it pops.
#include "Exector/TExecutor.h"

#include <algorithm>
#include <utility>

#include "Gl1/Quantity.h"
#include "Globals/PlainText.h"
#include "Globals/Win1251.h"
#include "Processor/EngineMessages.h"
#include "Processor/FunctionTable.h"

namespace qv {

namespace {

// Messages of the compiler.
constexpr std::string_view kUnexpectedLexeme = "Unexpected lexeme";
constexpr std::string_view kExecutionError = "Execution error. Command: ";
constexpr std::string_view kParenthesisExpected = "Error in expression:  )  expected.";
constexpr std::string_view kUnknownLexeme = "Unknown lexeme:";
constexpr std::string_view kOpenExpected = "Standard function call error: ( expected";
constexpr std::string_view kTooManyParameters = "Too many actual parameters";
constexpr std::string_view kNotEnoughParameters = "Not enough actual parameters";
constexpr std::string_view kCloseExpected = "Standard function call error: ) expected";
constexpr std::string_view kFunctionFailed = "Standard function execution error";
constexpr std::string_view kEmptySource = "Empty source code";
constexpr std::string_view kUnknownIdentifier = "Unknown identifier: ";
constexpr std::string_view kLoopReference = "Loop reference. Parameter:";
constexpr std::string_view kUndeclaredIdentifier = "Undeclared identifier: \r\n";

// Words of the logical operators: OR, AND, NOT and their Russian forms ILI, I, NE.
constexpr std::string_view kOrWord = "OR";
constexpr std::string_view kOrWordRu = "\xC8\xCB\xC8";
constexpr std::string_view kAndWord = "AND";
constexpr std::string_view kAndWordRu = "\xC8";
constexpr std::string_view kNotWord = "NOT";
constexpr std::string_view kNotWordRu = "\xCD\xC5";

/// Operator texts handled by Product; any class-3 text found inside this string belongs there
/// (so does a "&" that ends a line, being part of "&&").
constexpr std::string_view kProductOperators = "MOD DIV * / /: % &&";

/// True when text is non-empty and occurs anywhere in list: the operator tests look at the
/// text alone, as plain substrings.
bool OccursIn(std::string_view text, std::string_view list) {
    return !text.empty() && list.find(text) != std::string_view::npos;
}

struct OperatorCode {
    std::string_view Text;
    std::uint8_t Code;
};

// Operation codes of the two-operand operators, one small table per parse level, in the order
// they are tried. A text the level accepts that is not in its table ("IN", "$", ":=" in a sum,
// a "&" that ends a line in a product) executes opNone; in a comparison it is an error.
constexpr OperatorCode kSumCodes[] = {{"+", opAdd}, {"-", opSubtract}};
constexpr OperatorCode kProductCodes[] = {
    {"*", opMultiply}, {"/", opDivide}, {"MOD", opMod},   {"%", opMod},
    {"DIV", opDiv},    {"/:", opDiv},   {"&&", opConcat},
};
constexpr OperatorCode kComparisonCodes[] = {
    {"=", opEqual},   {"==", opEqual}, {">=", opGreaterEqual}, {"<=", opLessEqual},
    {">", opGreater}, {"<", opLess},   {"<>", opNotEqual},
};

/// The operation code of an operator text in a level's table; opNone for a text not in it.
template <std::size_t N>
std::uint8_t OperationOf(const OperatorCode (&table)[N], std::string_view text) {
    for (const OperatorCode& entry : table) {
        if (entry.Text == text) {
            return entry.Code;
        }
    }
    return opNone;
}

// The parse levels open on this thread, over all compilers, and the formula values under
// evaluation. The counters keep nested compilers within the stack's reach.
thread_local int t_nestingDepth = 0;
thread_local int t_formulaDepth = 0;

/// One open parse level for as long as it lives.
class NestingLevel {
public:
    NestingLevel() { ++t_nestingDepth; }
    ~NestingLevel() { --t_nestingDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool TooDeep() const { return t_nestingDepth > kExpressionNestingLimit; }
};

/// One formula value under evaluation for as long as it lives.
class FormulaLevel {
public:
    FormulaLevel() { ++t_formulaDepth; }
    ~FormulaLevel() { --t_formulaDepth; }
    FormulaLevel(const FormulaLevel&) = delete;
    FormulaLevel& operator=(const FormulaLevel&) = delete;
    static bool Full() { return t_formulaDepth >= kFormulaNestingLimit; }
};

/// A name on the evaluation chain for as long as it lives; nothing without a chain.
class ChainEntry {
public:
    ChainEntry(std::vector<std::string>* chain, const std::string& name) : m_chain(chain) {
        if (m_chain != nullptr) {
            m_chain->push_back(name);
        }
    }
    ~ChainEntry() {
        if (m_chain != nullptr) {
            m_chain->pop_back();
        }
    }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;

private:
    std::vector<std::string>* m_chain;
};

}  // namespace

TExecutor::TExecutor(const VariableStore* store)
    : Result(NewValue("TExecutor.Create")), m_store(store) {
    Processor.SetFormulaEvaluator(this);
}

TExecutor::~TExecutor() = default;

void TExecutor::Reset() {
    TCustomCode::Reset();
    Processor.Reset();
    // Values that a failed evaluation left below its result never count again; dropping them
    // keeps a long-lived compiler from accumulating them.
    Processor.Stack.clear();
    Result->Clear();
    Failed = false;
    EvalChain = nullptr;
    if (Mask != nullptr) {
        Mask->Seen = 0;
    }
}

const TValue& TExecutor::Evaluate(std::vector<std::string>* chain, std::string_view source) {
    Reset();
    // Lines is empty now; filled in place, its vector keeps its memory between evaluations.
    AppendTextLines(source, Lines);
    EvalChain = chain;
    Run();
    return *Result;
}

void TExecutor::EvaluateFormula(TValue& value) {
    if (FormulaLevel::Full()) {
        value.Clear();
        value.SetError(kFormulaTooDeep);
        return;
    }
    const FormulaLevel level;
    // A fresh compiler: this one is in the middle of its own evaluation.
    TExecutor compiler(m_store);
    compiler.Processor.SetObserver(Processor.Observer());
    const std::string source = value.Text;
    const TValue& result = compiler.Evaluate(nullptr, source);
    value.Clear();
    value.Assign(result);
}

bool TExecutor::ExecuteOperation(std::uint8_t code, SourcePlace at) {
    if (Processor.Observer() != nullptr) {
        Processor.SourceOffset = EndOffset();
        Processor.SourceLine = at.Line;
        Processor.SourceColumn = at.Column;
    }
    return Processor.ExecuteOperation(code);
}

bool TExecutor::AtPunctuation(char c) const {
    return LexemeClass == lcPunctuation && LexemeText.size() == 1 && LexemeText[0] == c;
}

bool TExecutor::Run() {
    NextLexeme();
    if (LexemeClass == lcError) {
        return ReportLexicalError();
    }
    // A leading "=" is allowed and ignored.
    if (LexemeClass == lcComparison && LexemeText == "=") {
        NextLexeme();
    }
    if (!Disjunction()) {
        return false;
    }
    if (LexemeClass != lcEnd) {
        return ReportError(kUnexpectedLexeme);
    }
    const ValuePtr value = Processor.Pop();
    if (!value) {
        return ReportError(kStackEmpty);
    }
    Result->TakeFrom(*value);
    return true;
}

bool TExecutor::Disjunction() {
    if (!Conjunction()) {
        return false;
    }
    while (LexemeClass == lcLogical && (LexemeText == kOrWord || LexemeText == kOrWordRu)) {
        const SourcePlace at = Here();
        NextLexeme();
        if (LexemeClass == lcError) {
            return ReportLexicalError();
        }
        if (!Conjunction()) {
            return false;
        }
        if (!ExecuteOperation(opOr, at)) {
            // The engine's message alone says what went wrong.
            return ReportError("");
        }
    }
    return true;
}

bool TExecutor::Conjunction() {
    if (!Negation()) {
        return false;
    }
    while (LexemeClass == lcLogical && (LexemeText == kAndWord || LexemeText == kAndWordRu)) {
        const SourcePlace at = Here();
        NextLexeme();
        if (LexemeClass == lcError) {
            return ReportLexicalError();
        }
        if (!Negation()) {
            return false;
        }
        if (!ExecuteOperation(opAnd, at)) {
            return ReportError("");
        }
    }
    return true;
}

bool TExecutor::Negation() {
    if (LexemeClass != lcLogical || (LexemeText != kNotWord && LexemeText != kNotWordRu)) {
        return Relation();
    }
    const NestingLevel level;
    if (level.TooDeep()) {
        return ReportError(kNestingTooDeep);
    }
    const SourcePlace at = Here();
    NextLexeme();
    if (!Negation()) {
        return false;
    }
    if (!ExecuteOperation(opNot, at)) {
        return ReportError("");
    }
    return true;
}

bool TExecutor::Relation() {
    if (!Sum()) {
        return false;
    }
    if (LexemeClass == lcEnd) {
        return true;
    }
    // Whatever its class, a lexeme whose text occurs in the comparison list starts a comparison.
    const std::string op = LexemeText;
    if (!OccursIn(op, kComparisonList)) {
        return true;
    }
    const SourcePlace at = Here();
    NextLexeme();
    if (!Sum()) {
        return false;
    }
    const std::uint8_t code = OperationOf(kComparisonCodes, op);
    if (code == opNone) {
        // A text that only happens to occur in the list, such as the name N inside " IN ".
        return ReportError("");
    }
    if (!ExecuteOperation(code, at)) {
        return ReportError(std::string(kExecutionError) + op);
    }
    return true;
}

bool TExecutor::Sum() {
    if (!Product()) {
        return false;
    }
    while (LexemeClass == lcArithmetic) {
        const std::string op = LexemeText;
        const SourcePlace at = Here();
        NextLexeme();
        if (LexemeClass == lcError) {
            // As at every level, the operands read so far stay on the stack: the report does
            // not look at them and the next evaluation starts with an empty stack.
            return ReportLexicalError();
        }
        if (!Product()) {
            return false;
        }
        if (!ExecuteOperation(OperationOf(kSumCodes, op), at)) {
            return ReportError(std::string(kExecutionError) + op);
        }
    }
    return true;
}

bool TExecutor::Product() {
    if (!Term()) {
        return false;
    }
    while (LexemeClass == lcArithmetic && OccursIn(LexemeText, kProductOperators)) {
        const std::string op = LexemeText;
        const SourcePlace at = Here();
        NextLexeme();
        if (LexemeClass == lcError) {
            return ReportLexicalError();
        }
        if (!Term()) {
            return false;
        }
        if (!ExecuteOperation(OperationOf(kProductCodes, op), at)) {
            return ReportError(std::string(kExecutionError) + op);
        }
    }
    return true;
}

bool TExecutor::Term() {
    const NestingLevel level;
    if (level.TooDeep()) {
        return ReportError(kNestingTooDeep);
    }
    switch (LexemeClass) {
        case lcArithmetic:
            if (LexemeText == "-") {
                const SourcePlace at = Here();
                NextLexeme();
                if (!Term()) {
                    return false;
                }
                if (!ExecuteOperation(opNegate, at)) {
                    return ReportError(std::string(kExecutionError) + "-");
                }
                return true;
            }
            break;
        case lcNumber:
        case lcString:
        case lcConstant: {
            // The literal goes onto the stack as it was read: a number in its compact form,
            // a string without its quotes, a constant word in capitals.
            ValuePtr literal = NewValue("TExecutor.Term");
            literal->Text = LexemeText;
            if (Mask != nullptr && LexemeClass == lcNumber) {
                MaskInput(*literal, {}, Here());
            }
            Processor.Stack.push_back(std::move(literal));
            NextLexeme();
            return true;
        }
        case lcFunction:
            return StandFunction();
        case lcIdentifier: {
            const SourcePlace at = Here();
            ValuePtr value = EvaluateName(LexemeText, at);
            if (!value) {
                return false;
            }
            if (Mask != nullptr) {
                MaskInput(*value, LexemeText, at);
            }
            Processor.Stack.push_back(std::move(value));
            NextLexeme();
            return true;
        }
        case lcPunctuation:
            if (AtPunctuation('(')) {
                NextLexeme();
                if (!Disjunction()) {
                    return false;
                }
                if (!AtPunctuation(')')) {
                    return ReportError(kParenthesisExpected);
                }
                NextLexeme();
                return true;
            }
            break;
        default:
            break;
    }
    // At the end of the text LexemeText still holds the last lexeme read.
    return ReportError(std::string(kUnknownLexeme) + LexemeText);
}

bool TExecutor::StandFunction() {
    const FunctionInfo& function = FunctionNamed(LexemeText);
    const SourcePlace at = Here();
    // The marker tells the engine where this call's arguments begin.
    ValuePtr marker = NewValue("TExecutor.StandFunction");
    marker->SetCallMarker(LexemeText);
    Processor.Stack.push_back(std::move(marker));

    NextLexeme();
    if (AtPunctuation('(')) {
        int arguments = 0;
        for (;;) {
            NextLexeme();
            if (AtPunctuation(')')) {
                break;
            }
            ++arguments;
            if (arguments > function.MostArguments) {
                return ReportError(kTooManyParameters);
            }
            if (!Disjunction()) {
                return false;
            }
            // A comma just before ")" ends the list as well: SUM(1,) has one argument.
            if (!AtPunctuation(',')) {
                break;
            }
        }
        if (arguments < function.FewestArguments) {
            return ReportError(kNotEnoughParameters);
        }
        if (!AtPunctuation(')')) {
            return ReportError(kCloseExpected);
        }
        NextLexeme();
    } else if (function.Group != CallGroup::NoArgument) {
        return ReportError(kOpenExpected);
    }
    Processor.FunctionCode = function.Code;
    if (!ExecuteOperation(opFunction, at)) {
        return ReportError(kFunctionFailed);
    }
    return true;
}

const TVariable* TExecutor::CheckName(const std::string& name) {
    const TVariable* variable = m_store != nullptr ? m_store->FindVariable(name) : nullptr;
    if (variable == nullptr) {
        ReportError(std::string(kUnknownIdentifier) + name);
    }
    return variable;
}

ValuePtr TExecutor::EvaluateName(const std::string& name, SourcePlace at) {
    if (UpperCase(name) == "NULL") {
        return NewValue("TExecutor.EvaluateName-NULL");
    }
    const TVariable* variable = CheckName(name);
    if (variable == nullptr) {
        // The error is reported, yet parsing goes on with an error value in place of the name.
        ValuePtr undeclared = NewValue("TExecutor.EvaluateName-1");
        undeclared->SetError(std::string(kUndeclaredIdentifier) + name);
        TellNameRead(name, at, false, *undeclared, std::string(kUnknownIdentifier) + name);
        return undeclared;
    }
    const std::string varName = UpperCase(variable->Name);
    if (EvalChain != nullptr &&
        std::any_of(EvalChain->begin(), EvalChain->end(), [&](const std::string& entry) {
            return SameTextIgnoringCase(entry, varName);
        })) {
        ReportError(std::string(kLoopReference) + varName);
        return nullptr;
    }
    ValuePtr value = m_store->GetVarValue(varName);
    if (!value) {
        return NewValue("TExecutor.EvaluateName-2");
    }
    if (!value->IsFormula()) {
        TellNameRead(variable->Name, at, false, *value, {});
        return value;
    }
    if (FormulaLevel::Full()) {
        ReportError(kFormulaTooDeep);
        return nullptr;
    }
    if (!Child) {
        Child = std::make_unique<TExecutor>(m_store);
    }
    EngineObserver* const observer = Processor.Observer();
    Child->Processor.SetObserver(observer);
    if (observer != nullptr) {
        NameReading reading;
        reading.Name = variable->Name;
        reading.Line = at.Line;
        reading.Column = at.Column;
        reading.Formula = true;
        observer->FormulaStarted(reading);
    }
    {
        const FormulaLevel level;
        const ChainEntry entry(EvalChain, varName);
        Child->Evaluate(EvalChain, value->Text);
    }
    TellNameRead(variable->Name, at, true, *Child->Result, Child->Message);
    if (Child->Failed) {
        // The child's whole report, its marker included, is reported again at this level.
        ReportError(Child->Message);
        return nullptr;
    }
    value->Clear();
    value->Assign(*Child->Result);
    return value;
}

void TExecutor::TellNameRead(std::string_view name, SourcePlace at, bool formula,
                             const TValue& value, std::string_view failure) {
    EngineObserver* const observer = Processor.Observer();
    if (observer == nullptr) {
        return;
    }
    NameReading reading;
    reading.Name = name;
    reading.Line = at.Line;
    reading.Column = at.Column;
    reading.Formula = formula;
    reading.Failed = value.IsError();
    reading.Result = reading.Failed && !failure.empty() ? failure : value.Text;
    observer->NameRead(reading);
}

void TExecutor::MaskInput(TValue& value, std::string_view name, SourcePlace at) {
    // Only numbers with a deviation take part; a date is a number without one.
    Quantity quantity;
    if (value.IsDateTime() || !ReadQuantity(value, quantity) || quantity.IsExact()) {
        return;
    }
    const std::size_t index = Mask->Seen++;
    if (Mask->Listing) {
        Mask->Inputs.push_back({value.Text, std::string(name), at.Line, at.Column});
    } else if (index != Mask->Keep) {
        value.SetQuantity(quantity.Units, quantity.Value, 0.0L, 0.0L);
    }
}

bool TExecutor::ReportLexicalError() {
    return ReportError(std::string(Message));
}

bool TExecutor::ReportError(std::string_view message) {
    Message.assign(message);
    // Where the failure stands: just after the lexeme that failed, or past the end of the text.
    std::size_t line = 0;
    std::size_t column = 0;
    if (LineIndex >= 0 && static_cast<std::size_t>(LineIndex) < Lines.size()) {
        line = static_cast<std::size_t>(LineIndex);
        column = static_cast<std::size_t>(std::max(Column, 1));
    } else if (!Lines.empty()) {
        line = Lines.size() - 1;
        column = Lines[line].size() + 1;
    }

    // Only the message of the engine's own failure is added, never an earlier report.
    std::string engineMessage;
    if (Processor.ErrorFlag) {
        const ValuePtr pushed = Processor.Pop();
        if (pushed) {
            Result->Assign(*pushed);
            engineMessage = pushed->Text;
        }
    }
    if (!Message.empty()) {
        Message += ": ";
        Message += engineMessage;
    }

    if (Lines.empty()) {
        Message.insert(0, std::string(kEmptySource) + std::string(kCrLf));
    } else {
        const std::string& text = Lines[line];
        const std::size_t split = std::min(column - 1, text.size());
        Message += kCrLf;
        Message.append(text, 0, split);
        Message += " <<< ";
        Message.append(text, split, std::string::npos);
    }
    Result->SetError(Message);
    Failed = true;
    return false;
}

}  // namespace qv
