// The last step of the BMP and icon decoders: the platform's own reader over a
// file that our checks have already passed and normalised (bitmap_reader_qt.cpp
// on Linux, bitmap_reader_wic.cpp on Windows).
#pragma once

#include <algorithm>
#include <vector>

#include "decoders.h"

namespace decode::detail {

// A whole BMP file, decoded to exactly width x height pixels; kCorrupt when the
// reader refuses what our checks let through.
Result<Frame> read_bitmap_file(ByteView file, int width, int height);

// A one-image icon file as normalised_icon makes it (a colour table of 2^bits
// entries up to 8 bits and none above, a mask always present); `cursor` says
// whether the directory is a cursor's. The reader may rewrite the header in place.
Result<Frame> read_icon_file(std::span<std::uint8_t> file, bool cursor, int width, int height);

// Appends the colour table of a bitmap of `bits` (at most 8) per pixel, 4 bytes an
// entry: `table`, then opaque black up to 2^bits entries. The platforms' readers
// differ on an index past a short table (Qt's makes it transparent, white at 1 bit);
// the other formats show it black.
inline void append_full_colour_table(std::vector<std::uint8_t>& out, ByteView table,
                                     unsigned bits) {
  const std::size_t full = std::size_t{4} << bits;
  table = table.first(std::min(table.size(), full) / 4 * 4);
  out.insert(out.end(), table.begin(), table.end());
  out.resize(out.size() + full - table.size(), 0);  // B, G, R, reserved: black
}

}  // namespace decode::detail
