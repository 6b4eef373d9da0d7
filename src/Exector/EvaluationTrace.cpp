// The trace recorder and the texts of the operation codes.
#include "Exector/EvaluationTrace.h"

#include "Processor/FunctionTable.h"

namespace qv {

// Maps an operation code to the text a trace step shows, with one switch. opNegate and opSubtract
// share "-", so a negation step differs from a subtraction only by having one operand. Any code
// without its own case, opNone included, gives an empty text.
std::string_view OperationText(std::uint8_t operation) {
    switch (operation) {
        case opNegate:
        case opSubtract:
            return "-";
        case opAdd:
            return "+";
        case opMultiply:
            return "*";
        case opDivide:
            return "/";
        case opDiv:
            return "DIV";
        case opMod:
            return "MOD";
        case opEqual:
            return "=";
        case opLess:
            return "<";
        case opGreater:
            return ">";
        case opLessEqual:
            return "<=";
        case opGreaterEqual:
            return ">=";
        case opNotEqual:
            return "<>";
        case opConcat:
            return "&&";
        case opAnd:
            return "AND";
        case opNot:
            return "NOT";
        case opOr:
            return "OR";
        default:  // opNone: a text that names no operation, such as "IN"
            return "";
    }
}

// Depth is the number of formula evaluations still open, so a step appended while one formula runs
// gets depth 1. Each call may reallocate m_steps, so the returned reference holds only until the
// next append.
TraceStep& TraceRecorder::Append(TraceStepKind kind, std::int32_t line, std::int32_t column) {
    TraceStep& step = m_steps.emplace_back();
    step.Kind = kind;
    step.Depth = static_cast<int>(m_openFormulas.size());
    step.Line = line;
    step.Column = column;
    return step;
}

void TraceRecorder::OperationExecuted(const ExecutedOperation& operation) {
    // Only opFunction counts as a call: its Action is the function table's name for FunctionCode,
    // while every other code takes OperationText.
    const bool call = operation.Operation == opFunction;
    TraceStep& step = Append(call ? TraceStepKind::Function : TraceStepKind::Operation,
                             operation.Line, operation.Column);
    step.Action =
        call ? FunctionOf(operation.FunctionCode).Name : OperationText(operation.Operation);
    // The engine pops the last operand first.
    step.Operands.assign(operation.Operands.rbegin(), operation.Operands.rend());
    step.Result = operation.Result;
    step.Failed = operation.Failed;
}

void TraceRecorder::FormulaStarted(const NameReading& reading) {
    TraceStep& step = Append(TraceStepKind::Formula, reading.Line, reading.Column);
    step.Action = reading.Name;
    // An index is kept, not a pointer, because later appends can move the steps in memory.
    m_openFormulas.push_back(m_steps.size() - 1);
}

void TraceRecorder::NameRead(const NameReading& reading) {
    TraceStep* step = nullptr;
    // A formula read closes the innermost open Formula step and fills in its result in place. That
    // step therefore stays ahead of the nested steps recorded after it. Any other read, or a
    // formula read with none open, appends a new Variable step.
    if (reading.Formula && !m_openFormulas.empty()) {
        step = &m_steps[m_openFormulas.back()];
        m_openFormulas.pop_back();
    } else {
        step = &Append(TraceStepKind::Variable, reading.Line, reading.Column);
        step->Action = reading.Name;
    }
    step->Result = reading.Result;
    step->Failed = reading.Failed;
}

}  // namespace qv
