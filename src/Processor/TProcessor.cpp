// The value stack, the dispatcher with its operand checks, the call-marker handling of function
// calls and the failure path. What each operation computes lives in Arithmetic.cpp,
// Operators.cpp and the function files.
#include "Processor/TProcessor.h"

#include <string_view>
#include <utility>

#include "Globals/Regional.h"
#include "Processor/EngineMessages.h"
#include "Processor/FunctionTable.h"
#include "Processor/Handlers.h"

namespace qv {

namespace {

// Messages of the dispatcher.
constexpr std::string_view kUnknownOperation = "Unknown operation code";
// Each of these messages is used when a pop finds the stack empty. For a two-operand operation,
// ChecksOf chooses which message names the missing side.
constexpr std::string_view kOperandNotDefined = "Operand isn't defined";
constexpr std::string_view kFirstOperandNotDefined = "First operand isn't defined";
constexpr std::string_view kSecondOperandNotDefined = "Second operand isn't defined";
constexpr std::string_view kParameterNotDefined = "Parameter isn't defined";
constexpr std::string_view kInvalidOperand = "Invalid operand";
// This message is used when a function's parameter turns out to be a call marker, meaning the call
// supplied no argument.
constexpr std::string_view kStackError = "Stack error";
constexpr std::string_view kMarkerNotFound =
    "Stack error: marker not found: invalid parameter number";

// Any group without a case here, CallGroup::Refused included, never passes. A function of such a
// group always fails with kInvalidParameterType, or with kStackError when it pops a marker.
bool ParameterPasses(CallGroup group, const TValue& parameter) {
    switch (group) {
        case CallGroup::Number:
            return parameter.IsNumeric();
        case CallGroup::Anything:
            return true;
        case CallGroup::DateTime:
            return parameter.IsDateTime();
        case CallGroup::Plain:
            return parameter.IsPlain();
        default:
            return false;
    }
}

// What a two-operand operation demands of its operands, in the order it checks them.
struct PairChecks {
    // This only matters when both operands are missing. With LeftFirst false, an empty stack under
    // DIV reports kSecondParameterUndefined, not the left message.
    bool LeftFirst;  // a missing left operand is named before a missing right one
    std::string_view RightMissing;
    std::string_view LeftMissing;
    // When this is set, Exe rejects any non-plain operand with kInvalidOperand before RunPair.
    // Equality leaves it unset, so it handles non-plain values itself by comparing their texts.
    bool PlainOnly;  // both operands must be plain values
};

// Codes without their own case get the arithmetic checks.
constexpr PairChecks ChecksOf(std::uint8_t operation) {
    switch (operation) {
        case opDiv:
        case opMod:
            return {false, kSecondParameterUndefined, kFirstOperandNotDefined, true};
        case opEqual:
        case opNotEqual:
            return {true, kSecondOperandNotDefined, kFirstOperandNotDefined, false};
        case opLess:
        case opGreater:
        case opLessEqual:
        case opGreaterEqual:
        case opConcat:
            return {true, kSecondOperandNotDefined, kFirstOperandNotDefined, true};
        case opAnd:
        case opOr:
            return {false, kSecondParameterUndefined, kFirstParameterUndefined, true};
        default:  // the arithmetic operators
            return {false, kSecondOperandNotDefined, kFirstOperandNotDefined, true};
    }
}

// Runs a two-operand operation on operands that passed its checks.
bool RunPair(std::uint8_t operation, const TValue& left, const TValue& right, TValue& result,
             std::string& message) {
    switch (operation) {
        case opAdd:
        case opSubtract:
        case opMultiply:
        case opDivide:
            return Arithmetic(operation, left, right, result, message);
        case opDiv:
        case opMod:
            return IntegerOperation(operation, left, right, result, message);
        case opEqual:
        case opNotEqual:
            Equality(operation, left, right, result);
            return true;
        case opConcat:
            // No handler: the texts are joined as they are stored.
            result.Text.reserve(left.Text.size() + right.Text.size());
            result.Text = left.Text;
            result.Text += right.Text;
            return true;
        case opAnd:
        case opOr:
            // The right operand is passed by address because opNot reaches Logic with nullptr
            // instead.
            return Logic(operation, left, &right, result, message);
        default:  // the orderings
            return Compare(operation, left, right, result, message);
    }
}

}  // namespace

// Clears the error and the state of the current operation. The value stack is left as it is.
void TProcessor::Reset() {
    ErrorFlag = false;
    ErrorText.clear();
    Operation = 0;
    FunctionCode = 0;
    SourceOffset = 0;
    SourceLine = 0;
    SourceColumn = 0;
    m_arguments.clear();
    m_targetUnits.clear();
    m_targetForm = TUnitNF();
}

void TProcessor::Push(const TValue& value) {
    // Push stores its own copy, made through Assign, so the caller keeps its value.
    ValuePtr copy = NewValue("TProcessor.Push");
    copy->Assign(value);
    Stack.push_back(std::move(copy));
}

// An empty stack sets ErrorFlag and kStackEmpty before nullptr is returned. Callers then put their
// own message in place, but the flag stays raised.
ValuePtr TProcessor::PopRaw() {
    if (Stack.empty()) {
        ErrorFlag = true;
        ErrorText = kStackEmpty;
        return nullptr;
    }
    ValuePtr value = std::move(Stack.back());
    Stack.pop_back();
    return value;
}

ValuePtr TProcessor::Pop() {
    ValuePtr value = PopRaw();
    // The common case, a plain value and no observer, stays this short.
    if (value && (value->Kind == vkFormula || m_observer != nullptr)) {
        FinishPop(*value);
    }
    return value;
}

// Without an evaluator, a formula stays a formula after the pop.
void TProcessor::FinishPop(TValue& value) {
    // A formula travels as its source text; whoever pops it gets its current value.
    if (value.Kind == vkFormula && m_formulaEvaluator != nullptr) {
        m_formulaEvaluator->EvaluateFormula(value);
    }
    if (m_observer != nullptr) {
        NoteOperand(value);
    }
}

// On failure the error text is pushed as one more value, above the error result that Fail may
// already have pushed.
bool TProcessor::Execute() {
    if (m_observer != nullptr) {
        return ExecuteObserved();
    }
    Exe();
    if (ErrorFlag) {
        PushErrorText();
    }
    return !ErrorFlag;
}

void TProcessor::PushErrorText() {
    ValuePtr message = NewValue("TProcessor.Execute");
    message->Text = ErrorText;
    Stack.push_back(std::move(message));
}

// The list is cleared first, so NoteOperand collects only this operation's operands for
// TellObserver.
bool TProcessor::ExecuteObserved() {
    m_operandTexts.clear();
    Exe();
    if (ErrorFlag) {
        PushErrorText();
    }
    TellObserver();
    return !ErrorFlag;
}

// On success the reported result is the top of the stack, which Exe has just pushed. A
// non-function operation reports function code 0.
void TProcessor::TellObserver() {
    ExecutedOperation executed;
    executed.Operation = Operation;
    executed.FunctionCode = Operation == opFunction ? FunctionCode : 0;
    executed.Operands = m_operandTexts;
    executed.Failed = ErrorFlag;
    if (ErrorFlag) {
        executed.Result = ErrorText;
    } else if (!Stack.empty()) {
        executed.Result = Stack.back()->Text;
    }
    executed.SourceOffset = SourceOffset;
    executed.Line = SourceLine;
    executed.Column = SourceColumn;
    m_observer->OperationExecuted(executed);
}

bool TProcessor::ExecuteOperation(std::uint8_t code) {
    Operation = code;
    return Execute();
}

// Succeeds only when the top value is itself the marker. Otherwise it discards values down to and
// including the next marker, or until the stack is empty, and reports kMarkerNotFound. When the
// stack starts empty, it reports the kStackEmpty text that PopRaw set.
bool TProcessor::PopMarker(std::string& message) {
    // The values being discarded are never looked at, so a formula among them is not evaluated.
    ValuePtr value = PopRaw();
    if (!value) {
        message = ErrorText;
        return false;
    }
    if (value->Kind == vkCallMarker) {
        return true;
    }
    while (!Stack.empty()) {
        value = PopRaw();
        if (value->Kind == vkCallMarker) {
            break;
        }
    }
    message = kMarkerNotFound;
    return false;
}

// ErrorText itself may be passed as message, and the address test keeps it from being assigned to
// itself. With Drop, a failed marker search replaces the message. A result that is still owned is
// pushed as an error value carrying the final text.
void TProcessor::Fail(const std::string& message, ValuePtr& result, CallFrame frame) {
    ErrorFlag = true;
    if (&message != &ErrorText) {
        ErrorText = message;
    }
    if (frame == CallFrame::Drop) {
        std::string markerMessage;
        if (!PopMarker(markerMessage)) {
            ErrorText = markerMessage;
        }
    }
    if (result) {
        result->SetError(ErrorText);
        Stack.push_back(std::move(result));
    }
}

// Once ErrorFlag is set, nothing runs until Reset clears it. Codes above opOr are rejected as
// unknown.
void TProcessor::Exe() {
    if (ErrorFlag) {
        return;
    }
    ValuePtr result = NewValue("TProcessor.Exe");
    if (Operation > opOr) {
        Fail(std::string(kUnknownOperation), result, CallFrame::Keep);
        return;
    }
    if (Operation == opFunction) {
        ExecuteFunction(result);
        return;
    }

    std::string message;
    bool ok = true;
    switch (Operation) {
        // opNone pushes the fresh result unchanged.
        case opNone:
            break;
        case opNegate: {
            const ValuePtr operand = Pop();
            if (!operand) {
                message = kOperandNotDefined;
                ok = false;
            } else {
                // Negate refuses what is no number.
                ok = Negate(*operand, *result, message);
            }
            break;
        }
        case opNot: {
            const ValuePtr operand = Pop();
            if (!operand) {
                message = kSecondParameterUndefined;
                ok = false;
            } else {
                ok = Logic(Operation, *operand, nullptr, *result, message);
            }
            break;
        }
        default: {
            // The right operand was pushed last, so it is popped first.
            const ValuePtr right = Pop();
            const ValuePtr left = Pop();
            const PairChecks checks = ChecksOf(Operation);
            ok = false;
            if (!left && checks.LeftFirst) {
                message = checks.LeftMissing;
            } else if (!right) {
                message = checks.RightMissing;
            } else if (!left) {
                message = checks.LeftMissing;
            } else if (checks.PlainOnly && (!left->IsPlain() || !right->IsPlain())) {
                message = kInvalidOperand;
            } else {
                ok = RunPair(Operation, *left, *right, *result, message);
            }
            break;
        }
    }
    // The operands are released by now; only the result remains.
    if (!ok) {
        Fail(message, result, CallFrame::Keep);
        return;
    }
    Stack.push_back(std::move(result));
}

// The arguments are expected to sit above a call marker. Once the work succeeds, that marker must
// be on top of the stack.
void TProcessor::ExecuteFunction(ValuePtr& result) {
    const std::uint8_t code = FunctionCode;
    const FunctionInfo& function = FunctionOf(code);
    const CallGroup group = function.Group;
    std::string message;
    bool ok = true;

    switch (group) {
        case CallGroup::NoArgument:
            if (code == fnPi) {
                result->Text = kPiText;
            } else {
                result->Text = DateTimeToText(Now());
            }
            break;
        case CallGroup::Number:
        case CallGroup::Anything:
        case CallGroup::DateTime:
        case CallGroup::Plain:
        case CallGroup::Refused: {
            // ISFORMULA looks at the formula itself, not at its value.
            const ValuePtr parameter = code == fnIsFormula ? PopRaw() : Pop();
            if (code == fnIsFormula && m_observer != nullptr && parameter) {
                NoteOperand(*parameter);
            }
            if (!parameter) {
                message = kParameterNotDefined;
                ok = false;
            } else if (!ParameterPasses(group, *parameter)) {
                message = parameter->Kind == vkCallMarker ? kStackError : kInvalidParameterType;
                ok = false;
            } else if (parameter->IsPlain() || function.TakesAnyKind) {
                ok = UnaryFunction(code, *parameter, *result, message);
            }
            // Otherwise the call yields the null value.
            break;
        }
        case CallGroup::Two: {
            const ValuePtr second = Pop();
            const ValuePtr first = Pop();
            if (!second) {
                message = kSecondParameterUndefined;
                ok = false;
            } else if (!first) {
                message = kFirstParameterUndefined;
                ok = false;
            } else if (first->IsPlain() || function.TakesAnyKind) {
                ok = BinaryFunction(code, *first, *second, *result, message);
            }
            break;
        }
        case CallGroup::Multi:
            ok = Multyparam(code, *result, message);
            break;
    }
    if (!ok) {
        // Drop discards whatever is left of the call's arguments, down to its marker.
        Fail(message, result, CallFrame::Drop);
        return;
    }
    if (!PopMarker(message)) {
        // The marker search has already cleared the stack down to the marker; a second search
        // would eat into the enclosing call, so the failure is reported without one.
        Fail(message, result, CallFrame::Keep);
        return;
    }
    Stack.push_back(std::move(result));
}

}  // namespace qv
