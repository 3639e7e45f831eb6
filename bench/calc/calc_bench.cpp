// Each calculator call, texts in and label writes out; number_to_text alone.
// Built once for each arithmetic backend (calc_bench, calc_bench_mpfr).
#include <benchmark/benchmark.h>

#include "calc/calculators.h"
#include "calc/numeric.h"

static void BM_SupportPressure(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(calc::calc_support_pressure("10", "8"));
}
BENCHMARK(BM_SupportPressure);

static void BM_SupportPressureFullWidth(benchmark::State& state) {
  // "１２．３４" and "９．８７" as typed through an input method.
  for (auto _ : state)
    benchmark::DoNotOptimize(calc::calc_support_pressure("\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB3\xA3\xB4",
                                                         "\xA3\xB9\xA3\xAE\xA3\xB8\xA3\xB7"));
}
BENCHMARK(BM_SupportPressureFullWidth);

static void BM_FundFlow(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(calc::calc_fund_flow("5", "2", "10.5", "0.3", "0.05"));
}
BENCHMARK(BM_FundFlow);

static void BM_NumberToText(benchmark::State& state) {
  double x = 1.0 / 3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::number_to_text(x));
    x += 1.0;
  }
}
BENCHMARK(BM_NumberToText);

static void BM_NumberToTextExponent(benchmark::State& state) {
  double x = 2.9914031323045e-05;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::number_to_text(x));
    x *= 1.0000001;
  }
}
BENCHMARK(BM_NumberToTextExponent);

BENCHMARK_MAIN();
