// Expression text from any bytes: the compiler and the engine end in a result or an error value,
// never a crash or a hang, with and without a chain of names and as a formula value popped by
// the engine; afterwards the same compiler still evaluates a plain sum correctly.
// Run with -dict=fuzz/compiler.dict for the language's keywords and operators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Exector/MemoryVariableStore.h"
#include "Exector/TExecutor.h"
#include "FuzzSupport.h"

namespace {

qv::fuzz::SilentPresenter g_presenter;
qv::MemoryVariableStore* g_store = nullptr;
qv::TExecutor* g_executor = nullptr;

void CheckStillSound() {
    std::vector<std::string> chain;
    if (g_executor->Evaluate(&chain, "1+1").Text != "2" || g_executor->Failed || !chain.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qv::fuzz::StartOnce(g_presenter);
    g_store = new qv::MemoryVariableStore();
    g_store->Set("A", "5");
    g_store->Set("S", "abc");
    g_store->Set("D", "01.02.2020");
    g_store->Set("U", "3 [KM]");
    g_store->Set("F", "A * 2 + U / 1 [M]", qv::vkFormula);
    g_store->Set("SELF", "SELF + 1", qv::vkFormula);
    g_store->Set("PING", "PONG", qv::vkFormula);
    g_store->Set("PONG", "PING & 1", qv::vkFormula);
    g_store->Set("BAD", "1 +", qv::vkFormula);
    g_executor = new qv::TExecutor(g_store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    try {
        std::vector<std::string> chain;
        const qv::TValue& result = g_executor->Evaluate(&chain, source);
        if (result.IsFormula() || !chain.empty()) {
            std::abort();
        }
        g_executor->Evaluate(nullptr, source);

        // The same text as a formula value that the compiler's engine pops.
        qv::TProcessor& processor = g_executor->Processor;
        qv::ValuePtr formula = qv::NewValue();
        formula->Kind = qv::vkFormula;
        formula->Text = std::string(source);
        processor.Push(*formula);
        const qv::ValuePtr popped = processor.Pop();
        if (!popped || popped->IsFormula()) {
            std::abort();
        }
    } catch (const qv::ErrorException&) {
        // An internal failure, shown and ended as the program would.
    }
    CheckStillSound();
    return 0;
}
