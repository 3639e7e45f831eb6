// The pixels of a device-independent bitmap, the picture inside a BMP file and
// inside each BMP-coded image of an icon: our own reader on every platform.
// The callers have parsed and checked the headers; this reads rows and codes.
#pragma once

#include <cstdint>

#include "decoders.h"

namespace decode::detail {

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

struct Dib {
  int width = 0, height = 0;  // checked against the limits
  bool top_down = false;      // rows stored top row first (never with RLE)
  unsigned bits = 0;          // 1, 4, 8, 16, 24 or 32 (RLE: 8 or 4, as its compression)
  std::uint32_t compression = kRgb;
  // 16 and 32 bits: where each channel lies in a pixel, red, green, blue, alpha;
  // contiguous runs of bits, 0 for none (no alpha mask: opaque).
  std::uint32_t masks[4] = {};
  // Up to 8 bits: the colour table as stored, `entry_size` bytes an entry (B, G, R
  // and, for 4, one unused byte); an index past its end is opaque black.
  ByteView table{};
  unsigned entry_size = 4;
  // The pixel data from its first byte to the end of the bytes that may hold it.
  ByteView data{};
};

// Whether `mask` is one run of set bits, or none.
bool contiguous_mask(std::uint32_t mask);

// The bitmap as width x height pixels, top row first. Uncompressed data must
// hold every row (kTruncated); RLE codes must reach their end-of-bitmap code
// (kTruncated), and the pixels they leave unwritten are transparent (0).
Result<Frame> read_dib(const Dib& dib);

}  // namespace decode::detail
