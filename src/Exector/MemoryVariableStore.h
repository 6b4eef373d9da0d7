// A variable store kept in memory: the variables of the terminal program, the tests and the
// fuzz target. The calculation of the window keeps its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Exector/TExecutor.h"
#include "Globals/Win1251.h"

namespace qv {

class MemoryVariableStore : public VariableStore {
public:
    /// Gives the variable name (added when missing) a value of the kind with the text.
    void Set(std::string_view name, std::string_view text, std::uint8_t kind = vkPlain) {
        TVariable* variable = Find(name);
        if (variable == nullptr) {
            m_variables.push_back(std::make_unique<TVariable>());
            variable = m_variables.back().get();
            variable->Name = std::string(name);
        }
        variable->Value->Clear();
        variable->Value->Kind = kind;
        variable->Value->Text = std::string(text);
    }
    void Clear() { m_variables.clear(); }

    const TVariable* FindVariable(std::string_view name) const override {
        for (const auto& variable : m_variables) {
            if (SameTextIgnoringCase(variable->Name, name)) {
                return variable.get();
            }
        }
        return nullptr;
    }
    ValuePtr GetVarValue(std::string_view name) const override {
        const TVariable* variable = FindVariable(name);
        if (variable == nullptr) {
            return nullptr;
        }
        ValuePtr copy = NewValue("MemoryVariableStore.GetVarValue");
        copy->Assign(*variable->Value);
        return copy;
    }

private:
    TVariable* Find(std::string_view name) {
        return const_cast<TVariable*>(std::as_const(*this).FindVariable(name));
    }

    std::vector<std::unique_ptr<TVariable>> m_variables;
};

}  // namespace qv
