// Test support for the engine: evaluates expression text through the compiler, as the program
// does, and reports what the engine left. Used by the engine's tests only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "Exector/TExecutor.h"
#include "Globals/Win1251.h"

namespace qv::enginetest {

/// The text with every "+/-" made the tolerance sign, as the expression editor does on typing.
inline std::string WithTolerance(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text.substr(pos, 3) == "+/-") {
            out += kTolerance;
            pos += 2;
        } else {
            out += text[pos];
        }
    }
    return out;
}

/// The value of source (typed: "+/-" stands for the tolerance sign) as the engine computed it: the
/// result text, or, when an operation failed, the engine's error value ("#Error# " + the engine's
/// message) without the compiler's position report. A failure of the compiler itself gives its
/// whole report.
inline std::string EngineResult(std::string_view source) {
    TExecutor executor(nullptr);
    const TValue& result = executor.Evaluate(nullptr, WithTolerance(source));
    if (executor.Processor.ErrorFlag) {
        return "#Error# " + executor.Processor.ErrorText;
    }
    return result.Text;
}

/// One case of an expression table: the expression typed and the text it shows.
struct Row {
    const char* expression;
    const char* shown;  ///< "+/-" stands for the tolerance sign
};

template <std::size_t N>
void ExpectShown(const Row (&rows)[N]) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(EngineResult(row.expression), WithTolerance(row.shown));
    }
}

}  // namespace qv::enginetest
