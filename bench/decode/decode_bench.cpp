// Decoding a 640 x 150 banner: a JPEG, a PNG with alpha and a GIF of 10 full
// frames. Each comes twice: banner-like content (gradients, bands, soft edges,
// flat colours) and a noisy worst case that the coders cannot compress; and the
// demo banner itself. The targets are medians: under 2 ms for the banner-like
// pictures, at most 1.5 ms for the demo banner.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/mman.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "decode/picture.h"
#include "writers.h"

namespace {

using decode_test::Bytes;
constexpr int kWidth = 640, kHeight = 150;

// `noise` is the amplitude of the random part of each sample.
std::uint8_t noisy(int base, std::mt19937& rng, int noise) {
  if (noise == 0) return static_cast<std::uint8_t>(std::clamp(base, 0, 255));
  return static_cast<std::uint8_t>(std::clamp(base + int(rng() % (2 * noise + 1)) - noise, 0, 255));
}

Bytes banner_jpeg(int noise) {
  std::mt19937 rng(1);
  decode_test::JpegPlan plan{.width = kWidth, .height = kHeight, .components = 3, .quality = 85};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool band = (x / 40 + y / 30) % 2 == 0;
      plan.samples.push_back(noisy(x * 255 / kWidth, rng, noise));
      plan.samples.push_back(noisy(band ? 200 : 60, rng, noise));
      plan.samples.push_back(noisy(y * 255 / kHeight, rng, noise));
    }
  return decode_test::jpeg_encode(plan);
}

// A soft-edged ellipse on a transparent ground over a gradient, with bands.
Bytes banner_png(int noise) {
  std::mt19937 rng(2);
  std::vector<std::uint32_t> argb;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double dx = (x - 320) / 300.0, dy = (y - 75) / 70.0;
      const double d = dx * dx + dy * dy;
      const int a = d < 0.9 ? 255 : d < 1.0 ? int((1.0 - d) * 2550) : 0;
      const bool band = (x / 40 + y / 30) % 2 == 0;
      argb.push_back((std::uint32_t(noisy(a, rng, noise)) << 24) |
                     (std::uint32_t{noisy(y * 255 / kHeight, rng, noise)} << 16) |
                     (std::uint32_t{noisy(band ? 220 : 40, rng, noise)} << 8) |
                     noisy(x * 255 / kWidth, rng, noise));
    }
  return decode_test::png_rgba(kWidth, kHeight, argb);
}

// Ten full frames of bands moving sideways; `speckle` of every 8 pixels random.
Bytes banner_gif(bool speckle) {
  std::mt19937 rng(3);
  decode_test::GifPlan plan{.width = kWidth, .height = kHeight};
  for (int i = 0; i < 256; ++i)
    plan.palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
  for (int f = 0; f < 10; ++f) {
    decode_test::GifFrame frame{.width = kWidth, .height = kHeight, .delay_cs = 10};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        frame.indices.push_back(speckle && rng() % 8 == 0
                                    ? std::uint8_t(rng())
                                    : std::uint8_t((x + 16 * f) / 8 + y / 10));
    plan.frames.push_back(std::move(frame));
  }
  return decode_test::gif_encode(plan);
}

// The demo banner that `make run` serves: 4 frames of 640 x 150.
Bytes demo_banner() {
  std::ifstream in(XHY_DEMO_BANNER, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) std::abort();
  return bytes;
}

void decode_each(benchmark::State& state, const Bytes& bytes, std::size_t frames) {
  for (auto _ : state) {
    auto picture = decode::decode_picture(bytes);
    if (!picture || picture->frames.size() != frames) std::abort();
    benchmark::DoNotOptimize(picture);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_Jpeg640x150(benchmark::State& state) {
  decode_each(state, banner_jpeg(0), 1);
}
void BM_PngAlpha640x150(benchmark::State& state) {
  decode_each(state, banner_png(0), 1);
}
void BM_Gif640x150x10(benchmark::State& state) {
  decode_each(state, banner_gif(false), 10);
}
void BM_GifDemoBanner(benchmark::State& state) {
  decode_each(state, demo_banner(), 4);
}
void BM_Jpeg640x150Noisy(benchmark::State& state) {
  decode_each(state, banner_jpeg(8), 1);
}
void BM_PngAlpha640x150Noisy(benchmark::State& state) {
  decode_each(state, banner_png(8), 1);
}
void BM_Gif640x150x10Noisy(benchmark::State& state) {
  decode_each(state, banner_gif(true), 10);
}

// What the kernel alone charges for the fresh memory of the 10-frame GIF's
// frames (10 x 640 x 150 pixels): map, fault in, unmap, with nothing decoded.
// The argument is how the pages come in: 0 one write per 4 KiB page, 1 one
// MADV_POPULATE_WRITE call, 2 as 2 MiB pages where the kernel has them.
void BM_FreshFramePages(benchmark::State& state) {
  constexpr std::size_t kBytes = std::size_t{10} * kWidth * kHeight * 4, kPage = 4096;
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  const auto mode = state.range(0);
  for (auto _ : state) {
    const std::size_t mapped = mode == 2 ? kBytes + kHuge : kBytes;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    auto* bytes = static_cast<char*>(p);
    if (mode == 2) {
      bytes =
          reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1));
      madvise(bytes, kBytes & ~(kHuge - 1), MADV_HUGEPAGE);
    }
    if (mode == 1) {
#ifdef MADV_POPULATE_WRITE
      if (madvise(bytes, kBytes, MADV_POPULATE_WRITE) != 0) std::abort();
#endif
    } else {
      for (std::size_t at = 0; at < kBytes; at += kPage) bytes[at] = 1;
    }
    benchmark::DoNotOptimize(bytes);
    munmap(p, mapped);
  }
}

double fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
double slowest(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

// Ten repetitions, reported as mean, median, spread, min and max.
#define DECODE_BENCHMARK(name)            \
  BENCHMARK(name)                         \
      ->Unit(benchmark::kMillisecond)     \
      ->Repetitions(10)                   \
      ->ComputeStatistics("min", fastest) \
      ->ComputeStatistics("max", slowest) \
      ->ReportAggregatesOnly()
DECODE_BENCHMARK(BM_Jpeg640x150);
DECODE_BENCHMARK(BM_PngAlpha640x150);
DECODE_BENCHMARK(BM_Gif640x150x10);
DECODE_BENCHMARK(BM_GifDemoBanner);
DECODE_BENCHMARK(BM_Jpeg640x150Noisy);
DECODE_BENCHMARK(BM_PngAlpha640x150Noisy);
DECODE_BENCHMARK(BM_Gif640x150x10Noisy);
DECODE_BENCHMARK(BM_FreshFramePages)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

// The pixel memory's first touch can dominate a decode, and how often it is
// fresh depends on the allocator. By default glibc raises its mmap threshold
// after freeing a large block, so from the second run on one block for all
// frames comes back from the heap already mapped. --warm_heap makes every
// block come from the heap (no trimming, no mmap for large blocks): the
// decoding work alone. --fresh_pages fixes the threshold instead, so every run
// maps its output anew (3.75 MiB for the 10-frame GIF), as the first decode
// of a process does; BM_FreshFramePages is that mapping alone.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool warm = std::strcmp(argv[i], "--warm_heap") == 0;
    if (!warm && std::strcmp(argv[i], "--fresh_pages") != 0) continue;
    if (warm) {
      mallopt(M_MMAP_THRESHOLD, 256 << 20);
      mallopt(M_TRIM_THRESHOLD, 1 << 30);
    } else {
      mallopt(M_MMAP_THRESHOLD, 128 << 10);  // the default, now fixed
    }
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
    break;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
