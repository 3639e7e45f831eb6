// The fixture table of the decoding tests: small valid pictures of every format
// and variant with the exact frames they must decode to, built by the writers.
// The fuzzer's seed corpus is written from the same table.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

}  // namespace decode_test
