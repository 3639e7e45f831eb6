/*
 * Builds GIF and PCX files byte by byte, and turns 0xAARRGGBB pixels into the rows of a PNG plan.
 * ByteWriter grows one buffer, and its calls return the writer, so a chain reads in file order.
 * gif_encode reorders interlaced rows, packs the indices with lzw_encode and cuts that stream into
 * sub-blocks; pcx_encode codes runs row by row. Sizes in a plan are not checked.
 */
#include "writers.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace decode_test {

ByteWriter& ByteWriter::u8(unsigned v) {
  bytes.push_back(static_cast<std::uint8_t>(v));
  return *this;
}
ByteWriter& ByteWriter::le16(unsigned v) {
  return u8(v & 0xFF).u8((v >> 8) & 0xFF);
}
ByteWriter& ByteWriter::le32(std::uint32_t v) {
  return le16(v & 0xFFFF).le16(v >> 16);
}
ByteWriter& ByteWriter::be32(std::uint32_t v) {
  return u8(v >> 24).u8((v >> 16) & 0xFF).u8((v >> 8) & 0xFF).u8(v & 0xFF);
}
ByteWriter& ByteWriter::text(const std::string& s) {
  bytes.insert(bytes.end(), s.begin(), s.end());
  return *this;
}
ByteWriter& ByteWriter::append(const Bytes& b) {
  bytes.insert(bytes.end(), b.begin(), b.end());
  return *this;
}
ByteWriter& ByteWriter::fill(std::size_t count, std::uint8_t v) {
  bytes.insert(bytes.end(), count, v);
  return *this;
}

Bytes png_rgba(int width, int height, const std::vector<std::uint32_t>& argb) {
  PngPlan plan{.width = width, .height = height, .color_type = kPngRgba};
  for (int y = 0; y < height; ++y) {
    Bytes row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = argb[std::size_t(y) * width + x];
      // PNG keeps alpha last, so 0x80FF0000 becomes FF 00 00 80.
      row.insert(row.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    }
    plan.rows.push_back(std::move(row));
  }
  return png_encode(plan);
}

Bytes lzw_encode(const Bytes& indices, int min_code_size, bool defer_clear) {
  const int clear = 1 << min_code_size, end = clear + 1;
  Bytes out;
  std::uint32_t bit_buffer = 0;
  int bit_count = 0;
  int code_size = min_code_size + 1;
  // Codes fill each byte from its low bit up. At most 7 bits wait between calls, so a 12-bit code
  // fits the buffer.
  const auto emit = [&](int code) {
    bit_buffer |= static_cast<std::uint32_t>(code) << bit_count;
    bit_count += code_size;
    while (bit_count >= 8) {
      out.push_back(static_cast<std::uint8_t>(bit_buffer & 0xFF));
      bit_buffer >>= 8;
      bit_count -= 8;
    }
  };
  // Maps a known string and one more index to its code; single indices are their own codes and
  // have no entry.
  std::map<std::pair<int, int>, int> table;
  int next = end + 1;
  emit(clear);
  int prefix = -1;
  for (std::uint8_t k : indices) {
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    auto found = table.find({prefix, k});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    if (next == 4096) {  // deferred clear: the table stays as it is
      prefix = k;
      continue;
    }
    // The decoder adds each entry one code later than we do, so the code
    // width grows when the entry just added needs the extra bit.
    table[{prefix, k}] = next;
    // With min_code_size 2 the first entry is 6, and adding entry 8 makes the next code 4 bits
    // wide.
    if (next == (1 << code_size) && code_size < 12) ++code_size;
    ++next;
    // The clear code still goes out at 12 bits; the width drops after it. k is not lost, as it
    // starts the next string.
    if (next == 4096 && !defer_clear) {
      emit(clear);
      table.clear();
      next = end + 1;
      code_size = min_code_size + 1;
    }
    prefix = k;
  }
  if (prefix >= 0) {
    emit(prefix);
    // The decoder adds an entry on this last prefix though none is added here, so the end code may
    // be wider: with min_code_size 2 and entries 6 and 7 made, it takes 4 bits.
    if (next < 4096 && next == (1 << code_size) && code_size < 12) ++code_size;
  }
  emit(end);
  if (bit_count > 0) out.push_back(static_cast<std::uint8_t>(bit_buffer & 0xFF));
  return out;
}

namespace {

void sub_blocks(ByteWriter& w, const Bytes& data) {
  // A block's length is one byte: 600 bytes go out as 255, 255 and 90, then the closing 0.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    w.u8(static_cast<unsigned>(n));
    w.bytes.insert(w.bytes.end(), data.begin() + at, data.begin() + at + n);
  }
  w.u8(0);
}

int table_bits(std::size_t entries) {
  int bits = 1;
  while ((std::size_t{1} << bits) < entries) ++bits;
  return bits;
}

}  // namespace

Bytes gif_encode(const GifPlan& plan) {
  ByteWriter w;
  w.text("GIF89a").le16(plan.width).le16(plan.height);
  const int bits = table_bits(plan.palette.size());
  // Both fields hold bits - 1, so four colours give 0x91.
  w.u8(0x80 | ((bits - 1) << 4) | (bits - 1)).u8(0).u8(0);
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    const Rgb c = i < plan.palette.size() ? plan.palette[i] : Rgb{0, 0, 0};
    w.u8(c.r).u8(c.g).u8(c.b);
  }
  if (plan.frames.size() > 1) {  // loop forever
    w.u8(0x21).u8(0xFF).u8(11).text("NETSCAPE2.0").u8(3).u8(1).le16(0).u8(0);
  }
  for (const GifFrame& f : plan.frames) {
    w.u8(0x21).u8(0xF9).u8(4);
    w.u8((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)).le16(f.delay_cs);
    w.u8(f.transparent >= 0 ? f.transparent : 0).u8(0);
    const int local_bits = f.local_palette.empty() ? 0 : table_bits(f.local_palette.size());
    w.u8(0x2C).le16(f.x).le16(f.y).le16(f.width).le16(f.height);
    w.u8((local_bits ? 0x80 | (local_bits - 1) : 0) | (f.interlaced ? 0x40 : 0));
    // Not padded like the global palette: with fewer entries than declared above, a reader would
    // take image bytes for colours.
    for (const Rgb& c : f.local_palette) w.u8(c.r).u8(c.g).u8(c.b);
    // GIF has no code size under 2, so two colours still use 2.
    const int min_code_size = std::max(2, local_bits ? local_bits : bits);
    w.u8(min_code_size);
    Bytes stored = f.indices;
    if (f.interlaced) {  // rows in four passes: every 8th from 0, 8th from 4, 4th from 2, 2nd from
                         // 1
      stored.clear();
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      // Five rows are stored in the order 0, 4, 2, 1, 3.
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < f.height; y += step[pass])
          stored.insert(stored.end(), f.indices.begin() + y * f.width,
                        f.indices.begin() + (y + 1) * f.width);
    }
    sub_blocks(w, lzw_encode(stored, min_code_size, plan.defer_clear));
  }
  if (plan.trailer) w.u8(0x3B);
  return w.bytes;
}

Bytes pcx_encode(const PcxPlan& plan) {
  ByteWriter w;
  w.u8(0x0A).u8(plan.version).u8(1).u8(plan.bits);
  // The last column and row are stored, not the size: a width of 23 gives 22.
  w.le16(0).le16(0).le16(plan.width - 1).le16(plan.height - 1).le16(72).le16(72);
  w.fill(48, 0);  // 16-colour palette
  w.u8(0).u8(plan.planes).le16(plan.line_bytes).le16(1).le16(0).le16(0);
  w.fill(128 - w.bytes.size(), 0);
  for (const Bytes& row : plan.rows) {
    for (std::size_t at = 0; at < row.size();) {
      std::size_t run = 1;
      while (at + run < row.size() && row[at + run] == row[at] && run < 63) ++run;
      // The top two bits mark a count, which leaves six bits for it, hence runs of at most 63. A
      // lone 0xC5 would read as a count, so it is written C1 C5, while a lone 0x05 stays one byte.
      if (run > 1 || (row[at] & 0xC0) == 0xC0) w.u8(0xC0 | static_cast<unsigned>(run));
      w.u8(row[at]);
      at += run;
    }
  }
  if (!plan.palette.empty()) {
    w.u8(0x0C);
    for (const Rgb& c : plan.palette) w.u8(c.r).u8(c.g).u8(c.b);
  }
  return w.bytes;
}

}  // namespace decode_test
