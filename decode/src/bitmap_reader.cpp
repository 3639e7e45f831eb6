#include "bitmap_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace decode::detail {

namespace {

static_assert(std::endian::native == std::endian::little,
              "a 32-bit pixel's bytes B, G, R, A are the word 0xAARRGGBB");

// The colour table as 256 pixels: opaque black past its end.
struct Palette {
  std::uint32_t colours[256];

  explicit Palette(const Dib& dib) {
    std::fill(std::begin(colours), std::end(colours), 0xFF000000u);
    const std::size_t count = std::min<std::size_t>(dib.table.size() / dib.entry_size,
                                                    dib.bits <= 8 ? std::size_t{1} << dib.bits : 0);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = dib.table.data() + i * dib.entry_size;
      colours[i] = 0xFF000000u | std::uint32_t{e[2]} << 16 | std::uint32_t{e[1]} << 8 | e[0];
    }
  }
};

// One channel of a bit-field pixel as 8 bits. Colours narrower than 8 bits
// widen by a shift, as the window system draws them (5 bits: 31 -> 0xF8);
// an alpha narrower than 8 bits scales to the full range, so that its
// largest value is opaque; anything wider keeps its top 8 bits.
struct Channel {
  int shift = 0, width = 0;
  bool alpha = false;

  Channel(std::uint32_t mask, bool is_alpha) : alpha(is_alpha) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    width = std::popcount(mask);
  }
  std::uint32_t of(std::uint32_t pixel) const {
    if (width == 0) return alpha ? 0xFF : 0;
    const std::uint32_t v = (pixel >> shift) & ((std::uint64_t{1} << width) - 1);
    if (width >= 8) return v >> (width - 8);
    if (!alpha) return v << (8 - width);
    const std::uint32_t top = (1u << width) - 1;
    return (v * 255 + top / 2) / top;
  }
};

void read_rows(const Dib& dib, std::size_t row_bytes, Frame& frame) {
  const int w = dib.width;
  const Palette* palette = nullptr;
  std::optional<Palette> table;
  if (dib.bits <= 8) palette = &table.emplace(dib);
  const Channel r(dib.masks[0], false), g(dib.masks[1], false), b(dib.masks[2], false),
      a(dib.masks[3], true);
  // The common layouts copied as words; others through their channels.
  const bool argb32 = dib.bits == 32 && dib.masks[0] == 0x00FF0000u &&
                      dib.masks[1] == 0x0000FF00u && dib.masks[2] == 0x000000FFu &&
                      (dib.masks[3] == 0 || dib.masks[3] == 0xFF000000u);
  for (int row = 0; row < dib.height; ++row) {
    const std::uint8_t* in = dib.data.data() + std::size_t(row) * row_bytes;
    const int y = dib.top_down ? row : dib.height - 1 - row;
    std::uint32_t* out = frame.pixels.data() + std::size_t(y) * w;
    switch (dib.bits) {
      case 1:
        for (int x = 0; x < w; ++x) out[x] = palette->colours[(in[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < w; ++x)
          out[x] = palette->colours[(in[x >> 1] >> (x & 1 ? 0 : 4)) & 0xF];
        break;
      case 8:
        for (int x = 0; x < w; ++x) out[x] = palette->colours[in[x]];
        break;
      case 24:
        for (int x = 0; x < w; ++x)
          out[x] = 0xFF000000u | std::uint32_t{in[3 * x + 2]} << 16 |
                   std::uint32_t{in[3 * x + 1]} << 8 | in[3 * x];
        break;
      case 16:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = in[2 * x] | std::uint32_t{in[2 * x + 1]} << 8;
          out[x] = a.of(p) << 24 | r.of(p) << 16 | g.of(p) << 8 | b.of(p);
        }
        break;
      case 32:
        if (argb32) {
          std::memcpy(out, in, std::size_t(w) * 4);
          if (dib.masks[3] == 0)
            for (int x = 0; x < w; ++x) out[x] |= 0xFF000000u;
        } else {
          for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            std::memcpy(&p, in + 4 * std::size_t(x), 4);
            out[x] = a.of(p) << 24 | r.of(p) << 16 | g.of(p) << 8 | b.of(p);
          }
        }
        break;
    }
  }
}

// RLE8 and RLE4, bottom-up. Each code is two bytes: a run (count, value: count
// pixels of the index, or for RLE4 of its two nibbles in turn) or an escape
// (0, 0 end of line | 0, 1 end of bitmap | 0, 2, dx, dy a move right and up |
// 0, n and n literal indexes, padded to a 2-byte boundary). Pixels past a row's
// end or above the top row are dropped. Without a frame, only walks the codes.
Reject read_rle(const Dib& dib, Frame* frame) {
  const Palette palette(dib);
  const bool four = dib.compression == kRle4;
  const ByteView d = dib.data;
  const std::int64_t w = dib.width, h = dib.height;
  std::int64_t x = 0, y = 0;  // y counts rows from the bottom
  const auto put = [&](std::int64_t at, unsigned index) {
    frame->pixels[std::size_t((h - 1 - y) * w + at)] = palette.colours[index];
  };
  std::size_t at = 0;
  for (;;) {
    if (d.size() - at < 2) return Reject::kTruncated;
    const unsigned count = d[at], value = d[at + 1];
    at += 2;
    if (count != 0) {
      if (frame && y < h)
        for (std::int64_t i = 0, n = std::min<std::int64_t>(count, w - x); i < n; ++i)
          put(x + i, four ? (i & 1 ? value & 0xF : value >> 4) : value);
      x += count;
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        return Reject::kNone;
      case 2:
        if (d.size() - at < 2) return Reject::kTruncated;
        x += d[at];
        y += d[at + 1];
        at += 2;
        break;
      default: {
        const std::size_t bytes = four ? (value + 1) / 2 : value;
        if (d.size() - at < bytes) return Reject::kTruncated;
        if (frame && y < h)
          for (std::int64_t i = 0, n = std::min<std::int64_t>(value, w - x); i < n; ++i)
            put(x + i, four ? (d[at + i / 2] >> (i & 1 ? 0 : 4)) & 0xF : d[at + i]);
        x += value;
        at += std::min(d.size() - at, (bytes + 1) & ~std::size_t{1});
        break;
      }
    }
  }
}

}  // namespace

bool contiguous_mask(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

Result<Frame> read_dib(const Dib& dib) {
  if (dib.compression == kRle8 || dib.compression == kRle4) {
    // The codes are walked before any pixel memory: a file cut short is
    // refused as cheaply as the header allows.
    if (const Reject r = read_rle(dib, nullptr); r != Reject::kNone) return r;
    Frame frame = new_frame(dib.width, dib.height);
    (void)read_rle(dib, &frame);
    return frame;
  }
  const std::uint64_t row_bytes = (std::uint64_t(dib.width) * dib.bits + 31) / 32 * 4;
  if (row_bytes * std::uint64_t(dib.height) > dib.data.size()) return Reject::kTruncated;
  Frame frame = new_frame(dib.width, dib.height);
  read_rows(dib, static_cast<std::size_t>(row_bytes), frame);
  return frame;
}

}  // namespace decode::detail
