// Evaluation throughput of the compiler and engine on typical expressions, in expressions and
// operations per second, against the floor of one strtold and one snprintf("%.15Lg") per
// operation measured in the same run ("x_floor": time per operation over the floor's time).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Exector/MemoryVariableStore.h"
#include "Exector/TExecutor.h"
#include "Gl1/Startup.h"
#include "LexAnGl/TCustomCode.h"

namespace {

struct Category {
    const char* name;
    std::vector<std::string> expressions;
};

const std::vector<Category>& Corpus() {
    static const std::vector<Category> corpus = {
        {"arithmetic",
         {"1+2*3", "(2.5+3.75)*4-1/3", "8-2-1", "123456.789/7", "-(4.5*2)+10 DIV 3", "0.1+0.2",
          "1E10*3.3-2E9"}},
        {"units",
         {"5 [km] + 300 [m]", "12 [KM/H] * 2 [H]", "9.81 [M/S^2] * 75 [KG]", "3 [M] * 4 [M]",
          "100 [CM] - 0.5 [M]"}},
        {"deviations",
         {"10 / 2 \xB1"
          "1",
          "5 \xB1(0.1;0.2) * 2 \xB1"
          "0.5",
          "12.5 \xB1"
          "0.1 [M] + 3 \xB1"
          "0.2 [M]",
          "100 \xB1"
          "5 - 20 \xB1"
          "1"}},
        {"dates",
         {"'01.02.2020' + 30", "INCMONTH('31.01.2021', 1)", "YEAR('15.06.2021')",
          "'10.03.2021' - '01.01.2021'", "INCDAY('28.02.2020', 2)"}},
        {"comparisons",
         {"1 + 2 = 3", "3 [km] > 2000 [m] AND 1 < 2", "NOT 5 <= 4", "'abc' <> 'abd' OR 1 >= 2",
          "2.5 * 2 = 5"}},
        {"functions",
         {"SIN(1) + COS(2)", "SUM(1, 2, 3, 4)", "ROUND(2.567, 2)", "SQRT(16) * ABS(-3)",
          "IFF(1 < 2, 10, 20) + MAX(3, 7, 5)"}},
    };
    return corpus;
}

/// CPU time of this thread in nanoseconds: other processes on a loaded machine do not count.
double ThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

/// The operations an expression asks the engine for: operators, logical words, comparisons and
/// function calls, counted by their lexemes.
int CountOperations(const std::string& expression) {
    qv::TCustomCode lexer;
    lexer.Reset();
    lexer.SetLine(expression);
    int operations = 0;
    for (lexer.NextLexeme(); lexer.LexemeClass != qv::lcEnd && lexer.LexemeClass != qv::lcError;
         lexer.NextLexeme()) {
        switch (lexer.LexemeClass) {
            case qv::lcArithmetic:
            case qv::lcLogical:
            case qv::lcComparison:
            case qv::lcFunction:
                ++operations;
                break;
            default:
                break;
        }
    }
    return operations;
}

/// Nanoseconds of one strtold and one snprintf("%.15Lg"): the number text every operation
/// reads and writes, done by the bare standard routines.
double FloorNanosecondsPerOperation() {
    static const double floor = [] {
        const char* numbers[] = {"2.5", "123456.789", "0.1", "9.81", "17.6363636363636"};
        char buffer[64];
        constexpr int kRounds = 200000;
        const double start = ThreadNanoseconds();
        for (int i = 0; i < kRounds; ++i) {
            const long double value = std::strtold(numbers[i % 5], nullptr);
            std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
            benchmark::DoNotOptimize(buffer);
        }
        return (ThreadNanoseconds() - start) / kRounds;
    }();
    return floor;
}

// Every expression of a category evaluated as the Execute key does, with a fresh chain of names.
void BM_Evaluate(benchmark::State& state) {
    qv::StartUp();
    const Category& category = Corpus()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(category.name);
    int operationsPerRound = 0;
    for (const std::string& expression : category.expressions) {
        operationsPerRound += CountOperations(expression);
    }
    qv::MemoryVariableStore store;
    qv::TExecutor executor(&store);
    for (const std::string& expression : category.expressions) {
        std::vector<std::string> chain;
        if (executor.Evaluate(&chain, expression).IsError()) {
            state.SkipWithError(("error value for " + expression).c_str());
            return;
        }
    }
    const double floor = FloorNanosecondsPerOperation();

    const double start = ThreadNanoseconds();
    for (auto _ : state) {
        for (const std::string& expression : category.expressions) {
            std::vector<std::string> chain;
            benchmark::DoNotOptimize(executor.Evaluate(&chain, expression).Text.data());
        }
    }
    const double elapsed = ThreadNanoseconds() - start;

    const double rounds = static_cast<double>(state.iterations());
    const double operations = rounds * operationsPerRound;
    const double expressions = rounds * static_cast<double>(category.expressions.size());
    state.counters["expr/s"] = benchmark::Counter(expressions, benchmark::Counter::kIsRate);
    state.counters["op/s"] = benchmark::Counter(operations, benchmark::Counter::kIsRate);
    const double nsPerOperation = elapsed / operations;
    state.counters["ns/op"] = nsPerOperation;
    state.counters["x_floor"] = nsPerOperation / floor;
}
BENCHMARK(BM_Evaluate)->DenseRange(0, 5);

// The floor itself, for the record.
void BM_FloorStrtoldSnprintf(benchmark::State& state) {
    char buffer[64];
    for (auto _ : state) {
        const long double value = std::strtold("123456.789", nullptr);
        std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_FloorStrtoldSnprintf);

}  // namespace

BENCHMARK_MAIN();
