// The fixture of the calculation tests: a calculation whose variable BOOM raises on demand, a
// recording message presenter, and helpers that store and read variables.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CoreTest/CalcTesting.h"
#include "Globals/Messages.h"
#include "Globals/TSettings.h"
#include "Globals/Win1251.h"
#include "ccmain/Calculation.h"

namespace qv::testing {

// A calculation whose variable BOOM raises while it is read, as an internal failure would.
class ThrowingCalculation : public Calculation {
public:
    enum class Failure { None, Shown, Other };
    Failure Raise = Failure::None;

    ValuePtr GetVarValue(std::string_view name) const override {
        if (UpperCase(name) == "BOOM") {
            if (Raise == Failure::Shown) {
                throw ErrorException("already shown");
            }
            if (Raise == Failure::Other) {
                throw std::runtime_error("disk on fire");
            }
        }
        return Calculation::GetVarValue(name);
    }
};

class CalculationTest : public ::testing::Test {
protected:
    CalculationTest() : m_scope(m_recorder) { ResetSettings(); }
    ~CalculationTest() override { ResetSettings(); }

    void StoreAs(const std::string& name, const std::string& formula) {
        m_calc.SetExprText(formula);
        ASSERT_TRUE(m_calc.Store(name)) << name;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& variable : m_calc.Variables()) {
            names.push_back(variable->Name);
        }
        return names;
    }
    std::string ValueOf(std::string_view name) const {
        const TVariable* variable = m_calc.FindVariable(name);
        return variable == nullptr ? "<none>" : variable->Value->Text;
    }
    /// The position of the variable named name (ignoring case); -1 when there is none.
    int IndexOf(std::string_view name) const {
        const auto& variables = m_calc.Variables();
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (SameTextIgnoringCase(variables[i]->Name, name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::vector<std::string> Shown() const { return ShownTexts(m_recorder); }

    RecordingMessagePresenter m_recorder;
    ScopedMessagePresenter m_scope;
    ThrowingCalculation m_calc;
};

}  // namespace qv::testing
