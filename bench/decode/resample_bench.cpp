// Resampling one banner-sized frame (640 x 150) for the screen scales a
// picture is drawn at: 125 % and 150 % from its 2x render, 150 % and 250 %
// from itself. A frame is resampled once per size and kept, so this is the
// cost of the first paint of a new banner frame at that scale. Targets
// (medians): under 3 ms at 125 % and 150 %, under 5 ms at 250 % (2.8 times
// the pixels of 150 %).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "decode/resample.h"

namespace {

// Gradients, bands and a soft-edged alpha strip, as a banner has them.
decode::Frame banner(int w, int h) {
  decode::Frame f;
  f.width = w, f.height = h;
  const std::size_t n = std::size_t(w) * h;
  f.memory = std::shared_ptr<std::uint32_t[]>(new std::uint32_t[n]);
  f.pixels = std::span<std::uint32_t>(f.memory.get(), n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = y < h / 10 ? std::uint32_t(255 * y / (h / 10)) : 255;
      const std::uint32_t band = (x / 40 + y / 30) % 2 ? 200 : 60;
      f.pixels[std::size_t(y) * w + x] =
          a << 24 | std::uint32_t(x * 255 / w) << 16 | band << 8 | std::uint32_t(y * 255 / h);
    }
  return f;
}

void resample_to(benchmark::State& state, int from_w, int from_h, int to_w, int to_h) {
  const decode::Frame source = banner(from_w, from_h);
  for (auto _ : state) benchmark::DoNotOptimize(decode::resample(source, to_w, to_h));
}

void BM_From2xTo125(benchmark::State& state) {
  resample_to(state, 1280, 300, 800, 188);
}
void BM_From2xTo150(benchmark::State& state) {
  resample_to(state, 1280, 300, 960, 225);
}
void BM_From1xTo150(benchmark::State& state) {
  resample_to(state, 640, 150, 960, 225);
}
void BM_From1xTo250(benchmark::State& state) {
  resample_to(state, 640, 150, 1600, 375);
}

BENCHMARK(BM_From2xTo125)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_From2xTo150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_From1xTo150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_From1xTo250)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
