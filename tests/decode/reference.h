// What the Linux decoder (libpng, libjpeg, Qt's readers) makes of each valid
// fixture, kept in the pack beside the files, so that another platform's
// decoder is compared with it pixel by pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writers.h"

namespace decode_test {

struct ReferenceFrame {
  int width = 0, height = 0, delay_ms = 0;
  std::vector<std::uint32_t> pixels{};
};

struct Reference {
  std::vector<ReferenceFrame> frames{};
  bool has_alpha = false;
};

// The pack's key for the reference of the fixture of that name.
std::uint64_t reference_key(const std::string& fixture_name);
Bytes reference_to_bytes(const Reference& reference);
Reference reference_from_bytes(const Bytes& bytes);

}  // namespace decode_test
