// The fixture table of the decoding tests: small valid pictures of every format
// and variant with the exact frames they must decode to, built by the writers.
// The fuzzer's seed corpus is written from the same table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "decode/picture.h"
#include "writers.h"

namespace decode_test {

struct Probe {
  int x = 0, y = 0;
  std::uint32_t argb = 0;
};

struct ExpectedFrame {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels{};  // every pixel, 0xAARRGGBB, row-major; or empty and
  std::vector<Probe> probes{};          // only these (lossy formats)
  int delay_ms = 0;
};

struct Fixture {
  std::string name{};
  Bytes bytes{};
  std::vector<ExpectedFrame> frames{};
  bool has_alpha = false;
  int tolerance = 0;  // per channel; lossy formats only
};

inline void PrintTo(const Fixture& f, std::ostream* os) {
  *os << f.name;
}

std::vector<Fixture> valid_fixtures();

// For the files that build the table: the channels of 0xAARRGGBB, and a row of
// one frame given by all its pixels.
using Pixels = std::vector<std::uint32_t>;

inline std::uint8_t r_of(std::uint32_t p) {
  return static_cast<std::uint8_t>(p >> 16);
}
inline std::uint8_t g_of(std::uint32_t p) {
  return static_cast<std::uint8_t>(p >> 8);
}
inline std::uint8_t b_of(std::uint32_t p) {
  return static_cast<std::uint8_t>(p);
}
inline std::uint8_t a_of(std::uint32_t p) {
  return static_cast<std::uint8_t>(p >> 24);
}

inline Fixture still(std::string name, Bytes bytes, int w, int h, Pixels pixels, bool alpha) {
  return {std::move(name), std::move(bytes), {{w, h, std::move(pixels), {}, 0}}, alpha, 0};
}

// A frame over pixels of its own, for the tests of what is done to frames.
inline decode::Frame frame_of(int w, int h, const std::vector<std::uint32_t>& pixels) {
  decode::Frame f;
  f.width = w, f.height = h;
  f.memory = std::shared_ptr<std::uint32_t[]>(new std::uint32_t[pixels.size()]);
  std::copy(pixels.begin(), pixels.end(), f.memory.get());
  f.pixels = std::span<std::uint32_t>(f.memory.get(), pixels.size());
  return f;
}

std::vector<Fixture> bitmap_fixtures();  // BMP, ICO and CUR, in fixtures_bitmaps.cpp

// Inputs that the tests build besides the table, by the same writers.
Bytes flat_png(int width, int height);  // RGBA, every byte 0x7F, deflate's fastest level
Bytes one_pixel_png();                  // RGBA 01 02 03 04
// 8 x 8 mid grey, progressive, one scan per coefficient and bit plane:
// (successive_bits + 1) * 64 scans.
Bytes grey_jpeg_of_scans(int successive_bits);

}  // namespace decode_test
