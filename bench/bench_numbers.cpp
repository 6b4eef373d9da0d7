// Cost of number text: ReadReal and WriteReal (fast paths with exact fallback) against the
// exact routines they are checked with and the bare standard routines, on a mix of the numbers
// a calculation reads and writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Globals/NumberText.h"

namespace {

// Results of everyday operations: short decimals, long quotients, large and small magnitudes.
const std::vector<long double>& Values() {
    static const std::vector<long double> values = [] {
        std::vector<long double> list = {12.0L,          -2.5L,
                                         123.456L,       0.1L + 0.2L,
                                         1.0L / 3.0L,    2.0L / 3.0L,
                                         1e15L,          1.5e-7L,
                                         6.02214076e23L, 1.602176634e-19L,
                                         299792458.0L,   3.14159265358979323846L};
        // A fixed seed draws the same numbers on every run, so timings compare across runs; each
        // is a uniform fraction in [0, 1) scaled by ten to a power from -8 to 12.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::uniform_int_distribution<int> power(-8, 12);
        // The twelve fixed values above plus 244 drawn ones make 256, and every benchmark below
        // cycles through all of them.
        while (list.size() < 256) {
            list.push_back(static_cast<long double>(unit(random)) *
                           std::pow(10.0L, static_cast<long double>(power(random))));
        }
        return list;
    }();
    return values;
}

// The texts those results are written as, which the next operation reads.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> list;
        for (long double value : Values()) {
            // The texts come from the exact writer, so ReadReal, ReadRealExact and strtold all
            // read the same input.
            list.push_back(qv::WriteRealExact(value));
        }
        return list;
    }();
    return texts;
}

void BM_ReadReal(benchmark::State& state) {
    const auto& texts = Texts();
    // The index wraps with a modulo: after 256 iterations it starts again at the first text.
    std::size_t i = 0;
    long double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ReadReal(texts[i++ % texts.size()], value));
        // The number written into value is marked as used as well as the return, so neither part
        // of the read can be dropped.
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReadReal);

void BM_ReadRealExact(benchmark::State& state) {
    const auto& texts = Texts();
    std::size_t i = 0;
    long double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ReadRealExact(texts[i++ % texts.size()], value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReadRealExact);

void BM_Strtold(benchmark::State& state) {
    const auto& texts = Texts();
    std::size_t i = 0;
    for (auto _ : state) {
        // The bare standard reader on the same texts, with no end pointer asked for.
        benchmark::DoNotOptimize(std::strtold(texts[i++ % texts.size()].c_str(), nullptr));
    }
}
BENCHMARK(BM_Strtold);

void BM_WriteReal(benchmark::State& state) {
    const auto& values = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::WriteReal(values[i++ % values.size()]));
    }
}
BENCHMARK(BM_WriteReal);

void BM_FormatReal(benchmark::State& state) {
    const auto& values = Values();
    std::size_t i = 0;
    // FormatReal writes into a caller's buffer of kRealTextCapacity characters; ClobberMemory
    // makes those writes count as used.
    char buffer[qv::kRealTextCapacity];
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::FormatReal(values[i++ % values.size()], buffer));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FormatReal);

void BM_WriteRealExact(benchmark::State& state) {
    const auto& values = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::WriteRealExact(values[i++ % values.size()]));
    }
}
BENCHMARK(BM_WriteRealExact);

void BM_Snprintf(benchmark::State& state) {
    const auto& values = Values();
    std::size_t i = 0;
    char buffer[64];
    for (auto _ : state) {
        // Fifteen significant digits, the same format as the floor in the other benchmarks.
        benchmark::DoNotOptimize(
            std::snprintf(buffer, sizeof buffer, "%.15Lg", values[i++ % values.size()]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Snprintf);

}  // namespace

// BENCHMARK_MAIN supplies main; unlike the other files, this one makes no StartUp call.
BENCHMARK_MAIN();
