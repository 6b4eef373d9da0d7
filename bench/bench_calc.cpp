// Cost of a calculation with many variables: saving and loading its file, and recalculating
// every variable when each formula names the one before. Each grows linearly with the number
// of variables: names are found through an index, never by walking the list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Gl1/Startup.h"
#include "Globals/Messages.h"
#include "ccmain/Calculation.h"

namespace {

std::string VariableName(long number) {
    std::string name = "V";
    name += std::to_string(number);
    return name;
}

// V1 = 1, then Vi = V(i-1) + 1, each stored as the Store key does.
void Fill(qv::Calculation& calc, long count) {
    calc.SetExprText("1");
    (void)calc.Store("V1");
    for (long i = 2; i <= count; ++i) {
        calc.SetExprText(VariableName(i - 1) + " + 1");
        (void)calc.Store(VariableName(i));
    }
    calc.SetExprText(VariableName(count) + " * 2");
    (void)calc.Execute();
}

std::string ScratchFile() {
    return "/tmp/qv-bench-calc-" + std::to_string(::getpid()) + ".clc";
}

void BM_FormatCalculation(benchmark::State& state) {
    qv::Calculation calc;
    calc.RecordsHistory = false;
    Fill(calc, state.range(0));
    std::string text;
    for (auto _ : state) {
        // The text SaveCalculation writes, without the disk.
        if (!qv::FormatCalculation(calc.Content(), text)) {
            state.SkipWithError("format failed");
            break;
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_SaveCalculation(benchmark::State& state) {
    qv::Calculation calc;
    calc.RecordsHistory = false;
    Fill(calc, state.range(0));
    const std::string path = ScratchFile();
    for (auto _ : state) {
        if (!calc.SaveCalculation(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    std::remove(path.c_str());
    state.SetComplexityN(state.range(0));
}

void BM_LoadCalculation(benchmark::State& state) {
    const std::string path = ScratchFile();
    {
        qv::Calculation calc;
        Fill(calc, state.range(0));
        if (!calc.SaveCalculation(path)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    qv::Calculation calc;
    for (auto _ : state) {
        if (calc.LoadCalculation(path) != qv::ReadStatus::Read) {
            state.SkipWithError("load failed");
            break;
        }
    }
    std::remove(path.c_str());
    state.SetComplexityN(state.range(0));
}

void BM_RecalculateAll(benchmark::State& state) {
    qv::Calculation calc;
    Fill(calc, state.range(0));
    for (auto _ : state) {
        (void)calc.RecalculateAll();
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_FormatCalculation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SaveCalculation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadCalculation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RecalculateAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char** argv) {
    qv::StartUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
