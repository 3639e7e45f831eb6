// A still picture kept as its decoded pixels, run-length coded: the form in
// which the Windows build stores the pictures it shows at start, so that
// showing them needs no image decoder of the system's (the decoder would be
// loaded, with the libraries it stands on, before the window appears).
//
//   "XHYPIXELS1"               10 bytes
//   width, height              32-bit little-endian each, 1 to kMaxSide
//   runs, row after row        a byte n < 128: n + 1 pixels follow as they are;
//                              a byte n >= 128: one pixel follows, standing n - 126 times
//   each pixel                 0xAARRGGBB, 32-bit little-endian
//
// The runs must give exactly width x height pixels and end the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "decode/picture.h"

namespace decode {

std::vector<std::uint8_t> store_pixels(const Frame& frame);

// The picture of stored bytes, or std::nullopt when they are not in this form
// (or are cut short, run past the end, or are over the limits of picture.h).
std::optional<Picture> read_stored_pixels(std::span<const std::uint8_t> bytes);

}  // namespace decode
