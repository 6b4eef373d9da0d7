// Cost of built-in function calls as the program makes them: the expression text compiled and
// evaluated with no variables, against the floor of one strtold and one snprintf("%.15Lg") per
// call, measured in the same run. Both report calls per second (items_per_second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Exector/TExecutor.h"
#include "Gl1/Startup.h"

namespace {

// "\xB1" is the tolerance sign.
const std::vector<const char*>& Calls() {
    static const std::vector<const char*> calls = {
        "SIN(1)",
        "SIN(1.5 \xB1"
        "0.2)",
        "ABS(-2 \xB1"
        "3)",
        "SQRT(4 [m^2])",
        "ROUND(1.2345, 2)",
        "POWER(2 [km], 2)",
        "SETUNITS(5 [km], 'm')",
        "SUM(1, 2, 3, 4)",
        "SUM(1 [m], 2 [km])",
        "MEAN(1 \xB1"
        "0.2, 3 \xB1"
        "0.2)",
        "MAX(1 [km], 1000 [m], 3 [m])",
        "INCMONTH('31.01.2021', 1)",
        "SUBSTR('abcdef', 2, 3)",
    };
    return calls;
}

void BM_FunctionCall(benchmark::State& state) {
    qv::StartUp();
    const char* source = Calls()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(source);
    qv::TExecutor executor(nullptr);
    executor.Evaluate(nullptr, source);
    if (executor.Failed) {
        state.SkipWithError("the call failed");
        return;
    }
    for (auto _ : state) {
        const qv::TValue& result = executor.Evaluate(nullptr, source);
        benchmark::DoNotOptimize(result.Text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FunctionCall)->DenseRange(0, 12);

// The floor: one number read and one written per call.
void BM_BaselineStrtoldSnprintf(benchmark::State& state) {
    char buffer[64];
    for (auto _ : state) {
        const long double value = std::strtold("1.2345", nullptr);
        std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineStrtoldSnprintf);

}  // namespace

BENCHMARK_MAIN();
