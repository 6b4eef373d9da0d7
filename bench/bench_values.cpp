// Cost of the value record's number text: reading and writing quantity texts against the bare
// standard routines on the same numbers, and parsing typical unit texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Gl1/Quantity.h"
#include "Gl1/Startup.h"
#include "Gl1/TValue.h"
#include "Globals/Win1251.h"
#include "UnitsDef/TUnitNF.h"

namespace {

struct QuantityCase {
    const char* text;
    std::vector<const char*> numbers;  // the reals in the text, for the baseline
};

const std::vector<QuantityCase>& QuantityCases() {
    static const std::vector<QuantityCase> cases = {
        {"12.5 \xB1(0.1;0.2) [KM/H]", {"12.5", "0.1", "0.2"}},
        {"5 \xB1"
         "0.1 [M]",
         {"5", "0.1"}},
        {"3.14159265358979", {"3.14159265358979"}},
        {"-42", {"-42"}},
        {"6.02214076E23", {"6.02214076E23"}},
    };
    return cases;
}

// Splits the quantity text and writes it back, as every operation does with every operand.
void BM_SplitAndSetQuantity(benchmark::State& state) {
    const QuantityCase& row = QuantityCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(qv::Win1251ToUtf8(row.text));
    qv::ValuePtr value = qv::NewValue("bench");
    qv::Quantity quantity;
    for (auto _ : state) {
        if (!qv::SplitQuantity(row.text, quantity)) {
            state.SkipWithError("not a quantity");
            break;
        }
        value->SetQuantity(quantity.Units, quantity.Value, quantity.DevPlus, quantity.DevMinus);
        benchmark::DoNotOptimize(value->Text.data());
    }
}
BENCHMARK(BM_SplitAndSetQuantity)->DenseRange(0, 4);

// The floor: only strtold and snprintf("%.15Lg") on the same numbers.
void BM_BaselineStrtoldSnprintf(benchmark::State& state) {
    const QuantityCase& row = QuantityCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(qv::Win1251ToUtf8(row.text));
    char buffer[64];
    for (auto _ : state) {
        for (const char* number : row.numbers) {
            const long double value = std::strtold(number, nullptr);
            std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
            benchmark::DoNotOptimize(buffer);
        }
    }
}
BENCHMARK(BM_BaselineStrtoldSnprintf)->DenseRange(0, 4);

// The check every operation makes before it splits an operand.
void BM_IsNumeric(benchmark::State& state) {
    const QuantityCase& row = QuantityCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(qv::Win1251ToUtf8(row.text));
    qv::ValuePtr value = qv::NewValue("bench");
    value->Text = row.text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value->IsNumeric());
    }
}
BENCHMARK(BM_IsNumeric)->DenseRange(0, 4);

const char* const kUnitTexts[] = {"KM/H", "KG*M/S^2", "(kilogram)*(meter)*(second^-2)"};

void BM_ParseUnitTextFull(benchmark::State& state) {
    const char* text = kUnitTexts[state.range(0)];
    state.SetLabel(text);
    qv::TUnitNF nf;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ParseUnitText(text, false, nf));
    }
}
BENCHMARK(BM_ParseUnitTextFull)->DenseRange(0, 2);

void BM_ParseUnitTextCheckOnly(benchmark::State& state) {
    const char* text = kUnitTexts[state.range(0)];
    state.SetLabel(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ParseUnitText(text, true));
    }
}
BENCHMARK(BM_ParseUnitTextCheckOnly)->DenseRange(0, 2);

}  // namespace

int main(int argc, char** argv) {
    qv::StartUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
