// BMP through the platform's reader, after our own check of the header and of
// the extent of the pixel data: a reader may fill a short file's missing rows
// with whatever memory held, and a truncated picture must be no picture.
#include <algorithm>
#include <vector>

#include "bitmap_reader.h"

namespace decode::detail {

namespace {

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// Walks the RLE codes from `at` and answers whether an end-of-bitmap code is
// reached inside the bytes. Each code is two bytes: a run (count, value) or an
// escape (0, 0 end of line | 0, 1 end of bitmap | 0, 2, dx, dy delta | 0, n
// and n literal pixels padded to a 2-byte boundary).
bool rle_complete(ByteView b, std::size_t at, bool four_bit) {
  while (at + 2 <= b.size()) {
    const std::uint8_t count = b[at], value = b[at + 1];
    at += 2;
    if (count != 0 || value == 0) continue;
    if (value == 1) return true;
    if (value == 2) {
      at += 2;
      continue;
    }
    std::size_t literal = four_bit ? (value + 1u) / 2 : value;
    at += (literal + 1) & ~std::size_t{1};
  }
  return false;
}

}  // namespace

Decoded decode_bmp(ByteView b, const Limits& limits) {
  if (b.size() < 26) return Reject::kTruncated;
  const std::uint32_t data_at = le32(b, 10);
  const std::uint32_t header_size = le32(b, 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = kRgb;
  if (header_size == 12) {  // the old core header: 16-bit sizes, always bottom-up
    width = le16(b, 18);
    height = le16(b, 20);
    bits = le16(b, 24);
  } else if (header_size >= 40 && header_size <= 124) {
    if (14 + header_size > b.size()) return Reject::kTruncated;
    width = static_cast<std::int32_t>(le32(b, 18));
    height = static_cast<std::int32_t>(le32(b, 22));
    bits = le16(b, 28);
    compression = le32(b, 30);
  } else {
    return Reject::kUnsupported;  // no header of that size
  }
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (const Reject r = frame_check(limits, width, height); r != Reject::kNone) return r;
  if (data_at < 14 + header_size) return Reject::kMalformed;
  if (data_at >= b.size()) return Reject::kTruncated;

  switch (compression) {
    case kRgb:
    case kBitfields: {
      if (compression == kRgb
              ? (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
              : (bits != 16 && bits != 32))
        return Reject::kUnsupported;
      const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
      if (row_bytes * static_cast<std::uint64_t>(height) > b.size() - data_at)
        return Reject::kTruncated;
      break;
    }
    case kRle8:
    case kRle4:
      // Run-length pictures are bottom-up only, one depth each.
      if (top_down || bits != (compression == kRle8 ? 8u : 4u)) return Reject::kUnsupported;
      if (!rle_complete(b, data_at, compression == kRle4)) return Reject::kTruncated;
      break;
    default:
      return Reject::kUnsupported;
  }

  // Indexes past a short colour table: the same bitmap with the table filled up.
  std::vector<std::uint8_t> filled;
  const std::uint32_t colours_used = header_size >= 40 ? le32(b, 46) : 0;
  if (bits <= 8 && compression != kBitfields && colours_used != 0 && colours_used < (1u << bits)) {
    const std::size_t table_at = 14 + header_size;
    filled.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(table_at));
    append_full_colour_table(
        filled, b.subspan(table_at, std::min<std::size_t>(colours_used * 4, b.size() - table_at)),
        bits);
    put_le32(filled, 10, static_cast<std::uint32_t>(filled.size()));
    put_le32(filled, 46, 0);  // 0: all 2^bits entries
    filled.insert(filled.end(), b.begin() + data_at, b.end());
    put_le32(filled, 2, static_cast<std::uint32_t>(filled.size()));
    b = filled;
  }

  auto frame = read_bitmap_file(b, static_cast<int>(width), static_cast<int>(height));
  if (!frame) return frame.reason();  // the reader refused what our checks let through
  return still_picture(std::move(*frame));
}

}  // namespace decode::detail
