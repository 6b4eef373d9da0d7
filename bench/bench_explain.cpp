// What the explanations cost: an evaluation with the trace recorder on against the same
// evaluation without it, in the same run ("ns/step": the extra time per recorded step), and
// the deviation budget of a sum of 2, 10 and 50 inputs with deviations against one plain
// evaluation of it ("x_plain"; linear in the inputs, one extra evaluation each).
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>
#include <vector>

#include "Exector/EvaluationTrace.h"
#include "Exector/MemoryVariableStore.h"
#include "Exector/TExecutor.h"
#include "Gl1/Startup.h"
#include "Globals/Win1251.h"
#include "ccmain/Calculation.h"

namespace {

/// CPU time of this thread in nanoseconds: other processes on a loaded machine do not count.
double ThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Operators, units, deviations, functions and a variable read: every kind of step.
const std::vector<std::string>& Expressions() {
    static const std::vector<std::string> expressions = {
        "1+2*3",
        "(2.5+3.75)*4-1/3",
        "5 [km] + 300 [m]",
        "12 [KM/H] * 2 [H]",
        std::string("5 ") + qv::kTolerance + "(0.1;0.2) * 2 " + qv::kTolerance + "0.5",
        "SIN(1) + COS(2)",
        "SUM(1, 2, 3, 4)",
        "A * 2 + A",
        "3 [km] > 2000 [m] AND 1 < 2"};
    return expressions;
}

/// Nanoseconds per round of Expressions(), with recorder watching when it is not nullptr.
double RoundNanoseconds(qv::TExecutor& executor, int rounds) {
    const double start = ThreadNanoseconds();
    for (int i = 0; i < rounds; ++i) {
        for (const std::string& expression : Expressions()) {
            std::vector<std::string> chain;
            benchmark::DoNotOptimize(executor.Evaluate(&chain, expression).Text.data());
        }
    }
    return (ThreadNanoseconds() - start) / rounds;
}

// The same rounds with and without the recorder, alternating, so the ratio is of one run.
void BM_TraceOnAgainstOff(benchmark::State& state) {
    qv::StartUp();
    qv::MemoryVariableStore store;
    store.Set("A", "7 [m]");
    qv::TExecutor executor(&store);
    std::vector<qv::TraceStep> steps;
    qv::TraceRecorder recorder(steps);
    constexpr int kRounds = 200;
    double on = 0;
    double off = 0;
    std::size_t stepsPerRound = 0;
    for (auto _ : state) {
        off += RoundNanoseconds(executor, kRounds);
        steps.clear();
        executor.Processor.SetObserver(&recorder);
        for (const std::string& expression : Expressions()) {
            std::vector<std::string> chain;
            executor.Evaluate(&chain, expression);
        }
        stepsPerRound = steps.size();
        // The recorder keeps every step; each round starts it empty, as a trace does.
        const double start = ThreadNanoseconds();
        for (int i = 0; i < kRounds; ++i) {
            steps.clear();
            for (const std::string& expression : Expressions()) {
                std::vector<std::string> chain;
                benchmark::DoNotOptimize(executor.Evaluate(&chain, expression).Text.data());
            }
        }
        on += (ThreadNanoseconds() - start) / kRounds;
        executor.Processor.SetObserver(nullptr);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(stepsPerRound);
    state.counters["x_off"] = on / off;
    state.counters["ns/step"] = (on - off) / iterations / static_cast<double>(stepsPerRound);
}
BENCHMARK(BM_TraceOnAgainstOff)->Iterations(20);

// A sum of n terms, each with a deviation: n inputs of the budget.
std::string SumWithDeviations(long n) {
    std::string text;
    for (long i = 1; i <= n; ++i) {
        text += (i == 1 ? "" : " + ") + std::to_string(i) + " " + qv::kTolerance + "0." +
                std::to_string(i % 9 + 1) + " [m]";
    }
    return text;
}

void BM_Budget(benchmark::State& state) {
    qv::StartUp();
    qv::Calculation calc;
    calc.RecordsHistory = false;
    const std::string source = SumWithDeviations(state.range(0));
    qv::ValuePtr result = qv::NewValue("bench");
    std::vector<qv::BudgetInput> inputs;
    double plain = 0;
    double budget = 0;
    for (auto _ : state) {
        double start = ThreadNanoseconds();
        benchmark::DoNotOptimize(calc.Evaluate(source, *result));
        plain += ThreadNanoseconds() - start;
        start = ThreadNanoseconds();
        benchmark::DoNotOptimize(calc.Budget(source, *result, inputs));
        budget += ThreadNanoseconds() - start;
    }
    if (inputs.size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("wrong number of inputs");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["us/budget"] = budget / iterations / 1000.0;
    state.counters["x_plain"] = budget / plain;
    state.counters["us/input"] = budget / iterations / 1000.0 / static_cast<double>(state.range(0));
}
BENCHMARK(BM_Budget)->Arg(2)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
