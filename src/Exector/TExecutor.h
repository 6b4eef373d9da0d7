// The one-pass compiler: parses an expression by recursive descent and has the engine evaluate
// each operation as soon as its operands are complete. No syntax tree, no stored program.
#pragma once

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

class TExecutor : public TCustomCode {
public:
    explicit TExecutor(const VariableStore* store);
    ~TExecutor() override;

    std::unique_ptr<TExecutor> Child;
    TProcessor Processor;
    bool Failed = false;
    ValuePtr Result;
    std::vector<std::string>* EvalChain = nullptr;  ///< borrowed; may be absent

    void Reset();
    /// Evaluates source; the result stays owned by the compiler until the next evaluation.
    const TValue& Evaluate(std::vector<std::string>* chain, std::string_view source);

private:
    const VariableStore* m_store;
};

}  // namespace qv
