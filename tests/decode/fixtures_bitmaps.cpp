// The BMP, ICO and CUR rows of the fixture table.
#include "fixtures.h"

namespace decode_test {

namespace {

// ---- BMP: rows bottom-up unless the height is negative, each padded to 4 bytes ----

ByteWriter bmp_headers(int width, int height, int bits, std::uint32_t compression,
                       std::uint32_t palette_entries, std::uint32_t data_size,
                       std::uint32_t info_size = 40) {
  const std::uint32_t data_at = 14 + info_size + palette_entries * 4;
  ByteWriter w;
  w.text("BM").le32(data_at + data_size).le32(0).le32(data_at);
  w.le32(info_size)
      .le32(static_cast<std::uint32_t>(width))
      .le32(static_cast<std::uint32_t>(height));
  w.le16(1).le16(bits).le32(compression).le32(data_size).le32(2835).le32(2835);
  w.le32(palette_entries).le32(0);
  return w;
}

Fixture bmp24(bool top_down) {
  const Pixels px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF112233, 0xFF445566, 0xFF778899};
  ByteWriter w = bmp_headers(3, top_down ? -2 : 2, 24, 0, 0, 24);
  for (int i = 0; i < 2; ++i) {
    const int y = top_down ? i : 1 - i;
    for (int x = 0; x < 3; ++x) {
      const std::uint32_t p = px[y * 3 + x];
      w.u8(b_of(p)).u8(g_of(p)).u8(r_of(p));
    }
    w.fill(3, 0);  // 9 bytes padded to 12
  }
  return still(top_down ? "bmp24_top_down" : "bmp24_bottom_up", w.bytes, 3, 2, px, false);
}

ByteWriter& bmp_palette(ByteWriter& w, const std::vector<Rgb>& colours) {
  for (const Rgb& c : colours) w.u8(c.b).u8(c.g).u8(c.r).u8(0);
  return w;
}

Fixture bmp8() {
  ByteWriter w = bmp_headers(3, 2, 8, 0, 4, 8);
  bmp_palette(w, {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}, {0xA0, 0xB0, 0xC0}});
  w.u8(3).u8(2).u8(1).u8(0);  // bottom row
  w.u8(0).u8(1).u8(2).u8(0);  // top row
  return still("bmp8_palette", w.bytes, 3, 2,
               {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFF708090, 0xFF405060}, false);
}

Fixture bmp1() {
  ByteWriter w = bmp_headers(9, 2, 1, 0, 2, 8);
  bmp_palette(w, {{0xFF, 0, 0}, {0, 0, 0xFF}});
  w.u8(0b00000000).u8(0b10000000).u8(0).u8(0);  // bottom row: only the 9th pixel set
  w.u8(0b10101010).u8(0b00000000).u8(0).u8(0);  // top row
  const auto R = 0xFFFF0000u, B = 0xFF0000FFu;
  return still("bmp1_mono", w.bytes, 9, 2, {B, R, B, R, B, R, B, R, R, R, R, R, R, R, R, R, R, B},
               false);
}

// Indexes past a short colour table are opaque black, as in the other formats.
Fixture bmp8_short_table() {
  ByteWriter w = bmp_headers(4, 1, 8, 0, 2, 4);
  bmp_palette(w, {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}});
  w.u8(0).u8(1).u8(2).u8(200);
  return still("bmp8_short_table", w.bytes, 4, 1, {0xFF102030, 0xFF405060, 0xFF000000, 0xFF000000},
               false);
}

Fixture bmp4_short_table() {
  ByteWriter w = bmp_headers(3, 1, 4, 0, 3, 4);
  bmp_palette(w, {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}});
  w.u8(0x2F).u8(0x30).u8(0).u8(0);  // indexes 2, 15, 3
  return still("bmp4_short_table", w.bytes, 3, 1, {0xFF0000FF, 0xFF000000, 0xFF000000}, false);
}

// One colour for two: a set bit is black, not white.
Fixture bmp1_one_colour() {
  ByteWriter w = bmp_headers(2, 1, 1, 0, 1, 4);
  bmp_palette(w, {{0xFF, 0, 0}});
  w.u8(0b01000000).u8(0).u8(0).u8(0);
  return still("bmp1_one_colour", w.bytes, 2, 1, {0xFFFF0000, 0xFF000000}, false);
}

// RLE8: a run, a literal, end of line; then a run, end of bitmap.
Fixture bmp_rle8() {
  const Bytes data = {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 5, 0, 0, 1};
  ByteWriter w = bmp_headers(5, 2, 8, 1, 4, static_cast<std::uint32_t>(data.size()));
  bmp_palette(w, {{0, 0, 0}, {0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}});
  w.append(data);
  const auto K = 0xFF000000u, R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu;
  return still("bmp_rle8", w.bytes, 5, 2, {K, K, K, K, K, R, R, G, B, R}, false);
}

// RLE codes that leave pixels unwritten (a move, early ends of line and of the
// bitmap): those pixels are transparent, as the window system draws them.
Fixture bmp_rle8_gaps() {
  const Bytes data = {2, 1, 0, 0,              // bottom row: R R, end of line
                      0, 2, 1, 0, 1, 2, 0, 0,  // one right, G, end of line
                      0, 3, 3, 1, 2, 0,        // literal B R G (padded)
                      0, 1};                   // end of bitmap: the top row stays empty
  ByteWriter w = bmp_headers(4, 4, 8, 1, 4, static_cast<std::uint32_t>(data.size()));
  bmp_palette(w, {{0, 0, 0}, {0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}});
  w.append(data);
  const auto _ = 0u, R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu;
  return still("bmp_rle8_gaps", w.bytes, 4, 4, {_, _, _, _, B, R, G, _, _, G, _, _, R, R, _, _},
               true);
}

// RLE4: a run alternates its two nibbles and is cut at the row's end; a
// literal of an odd count; the bitmap ends one pixel early.
Fixture bmp_rle4() {
  const Bytes data = {7, 0x12, 0, 0, 0, 3, 0x31, 0x20, 1, 0x30, 0, 1};
  ByteWriter w = bmp_headers(5, 2, 4, 2, 4, static_cast<std::uint32_t>(data.size()));
  bmp_palette(w, {{0, 0, 0}, {0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}});
  w.append(data);
  const auto R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu;
  return still("bmp_rle4", w.bytes, 5, 2, {B, R, G, B, 0, R, G, R, G, R}, true);
}

// The old 12-byte core header: 3-byte colour entries, as many as lie before the
// pixel data (3 here; index 3 is past them).
Fixture bmp_core_header() {
  ByteWriter w;
  w.text("BM").le32(14 + 12 + 9 + 8).le32(0).le32(14 + 12 + 9);
  w.le32(12).le16(2).le16(2).le16(1).le16(8);
  w.u8(0x30).u8(0x20).u8(0x10).u8(0x60).u8(0x50).u8(0x40).u8(0x90).u8(0x80).u8(0x70);
  w.u8(2).u8(3).u8(0).u8(0);  // bottom row
  w.u8(0).u8(1).u8(0).u8(0);  // top row
  return still("bmp_core_header", w.bytes, 2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFF000000},
               false);
}

// 32 bits without bit fields: the fourth byte is no alpha.
Fixture bmp32_rgb() {
  ByteWriter w = bmp_headers(2, 1, 32, 0, 0, 8);
  w.u8(0x10).u8(0x20).u8(0x30).u8(0x40).u8(0xAA).u8(0xBB).u8(0xCC).u8(0x00);
  return still("bmp32_rgb_fourth_byte_ignored", w.bytes, 2, 1, {0xFF302010, 0xFFCCBBAA}, false);
}

// 5-6-5 bit fields after a 40-byte header: 5 bits widen by 3, 6 bits by 2.
Fixture bmp16_565() {
  ByteWriter w = bmp_headers(4, 1, 16, 3, 3, 8);
  w.le32(0xF800).le32(0x07E0).le32(0x001F);
  w.le16(0xF800).le16(0x07E0).le16(0x001F).le16(0x8410);
  return still("bmp16_565_bitfields", w.bytes, 4, 1,
               {0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0xFF808080}, false);
}

// 1-5-5-5 with an alpha mask (a version 4 header): a 1-bit alpha is 0 or 255.
Fixture bmp16_alpha() {
  ByteWriter w = bmp_headers(2, -1, 16, 3, 0, 4, 108);
  w.le32(0x7C00).le32(0x03E0).le32(0x001F).le32(0x8000);
  w.le32(0x73524742);  // 'sRGB'
  w.fill(108 - 60, 0);
  w.le16(0xFC00).le16(0x03E0);
  return still("bmp16_1555_alpha", w.bytes, 2, 1, {0xFFF80000, 0x0000F800}, true);
}

// Bit fields in another order (a version 5 header): 8-bit channels exactly.
Fixture bmp32_abgr() {
  ByteWriter w = bmp_headers(2, 1, 32, 3, 0, 8, 124);
  w.le32(0x000000FF).le32(0x0000FF00).le32(0x00FF0000).le32(0xFF000000);
  w.le32(0x73524742);
  w.fill(124 - 60, 0);
  w.le32(0x80302010).le32(0x01FFFF00);
  return still("bmp32_abgr_bitfields", w.bytes, 2, 1, {0x80102030, 0x0100FFFF}, true);
}

// 32 bits with an alpha mask (a version 4 header): alpha is kept, not premultiplied.
Fixture bmp32_alpha() {
  const Pixels px = {0xFFFF0000, 0x80FF8000, 0x00000000, 0x4000FF00};
  ByteWriter w = bmp_headers(2, -2, 32, 3, 0, 16, 108);
  w.le32(0x00FF0000).le32(0x0000FF00).le32(0x000000FF).le32(0xFF000000);
  w.le32(0x73524742);  // 'sRGB'
  w.fill(108 - 60, 0);
  for (std::uint32_t p : px) w.le32(p);
  return still("bmp32_alpha_bitfields", w.bytes, 2, 2, px, true);
}

// 5-bit channels widen by a shift, as the window system draws them: 31 -> 0xF8.
Fixture bmp16() {
  ByteWriter w = bmp_headers(3, 1, 16, 0, 0, 8);
  w.le16(0x7C00).le16(0x03E0).le16(0x001F).le16(0);  // X1R5G5B5, row padded to 8
  return still("bmp16_555", w.bytes, 3, 1, {0xFFF80000, 0xFF00F800, 0xFF0000F8}, false);
}

// ---- ICO and CUR ----

struct IconImage {
  int width, height, bits;
  Bytes data;  // a DIB (header, colour rows bottom-up, mask rows) or a PNG
};

// An icon DIB's header (its height counts the AND mask too) and its colour table.
ByteWriter icon_dib_header(int width, int height, int bits, const std::vector<Rgb>& table) {
  ByteWriter w;
  w.le32(40).le32(width).le32(height * 2).le16(1).le16(bits).le32(0).le32(0).le32(0).le32(0);
  w.le32(static_cast<std::uint32_t>(table.size())).le32(0);
  bmp_palette(w, table);
  return w;
}

// The AND mask, rows bottom-up: a set bit for each index in `masked` (transparent).
void append_and_mask(ByteWriter& w, int width, int height, const std::vector<int>& masked) {
  const int mask_bytes = (width + 31) / 32 * 4;
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(mask_bytes, 0);
    for (int i : masked)
      if (i / width == y) row[(i % width) / 8] |= 0x80 >> (i % width % 8);
    w.append(row);
  }
}

// A DIB for an icon: 24 or 32 bits, rows bottom-up, then the AND mask (1 = transparent).
// `table` colours before the rows are listed in the header but used by no pixel.
IconImage icon_dib(int width, int height, int bits, const Pixels& px,
                   const std::vector<int>& masked, const std::vector<Rgb>& table = {},
                   bool with_mask = true) {
  ByteWriter w = icon_dib_header(width, height, bits, table);
  const int row_bytes = (width * bits + 31) / 32 * 4;
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t start = w.bytes.size();
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = px[y * width + x];
      w.u8(b_of(p)).u8(g_of(p)).u8(r_of(p));
      if (bits == 32) w.u8(a_of(p));
    }
    w.fill(start + row_bytes - w.bytes.size(), 0);
  }
  if (with_mask) append_and_mask(w, width, height, masked);
  return {width, height, bits, w.bytes};
}

// A DIB for an icon of 1, 4, 8 or 16 bits: `table` (listed in the header), the
// rows of `values` (indexes, or 16-bit words) bottom-up, then the AND mask.
IconImage icon_dib_packed(int width, int height, int bits, const std::vector<unsigned>& values,
                          const std::vector<int>& masked, const std::vector<Rgb>& table) {
  ByteWriter w = icon_dib_header(width, height, bits, table);
  const int row_bytes = (width * bits + 31) / 32 * 4;
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(row_bytes, 0);
    for (int x = 0; x < width; ++x) {
      const unsigned v = values[y * width + x];
      if (bits == 16) {
        row[2 * x] = v & 0xFF, row[2 * x + 1] = v >> 8;
      } else {
        const int bit = x * bits;
        row[bit / 8] |= v << (8 - bits - bit % 8);
      }
    }
    w.append(row);
  }
  append_and_mask(w, width, height, masked);
  return {width, height, bits, w.bytes};
}

Bytes icon_file(int type, const std::vector<IconImage>& images) {
  ByteWriter w;
  w.le16(0).le16(type).le16(static_cast<unsigned>(images.size()));
  std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const IconImage& im : images) {
    w.u8(im.width & 0xFF).u8(im.height & 0xFF).u8(0).u8(0);
    if (type == 2)
      w.le16(1).le16(1);  // the cursor's hot spot
    else
      w.le16(1).le16(im.bits);
    w.le32(static_cast<std::uint32_t>(im.data.size())).le32(at);
    at += static_cast<std::uint32_t>(im.data.size());
  }
  for (const IconImage& im : images) w.append(im.data);
  return w.bytes;
}

// The best image is the largest, and of those the deepest: the 2 x 2 32-bit one.
Fixture ico_best() {
  const IconImage small = icon_dib(1, 1, 32, {0xFF00FF00}, {});
  const IconImage shallow =
      icon_dib(2, 2, 24, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}, {});
  const Pixels px = {0xFF0000FF, 0x80FF0000, 0x00000000, 0xFFFFFFFF};
  const IconImage best = icon_dib(2, 2, 32, px, {});
  return still("ico_best_of_three", icon_file(1, {small, shallow, best}), 2, 2, px, true);
}

Fixture ico_mask() {
  const IconImage im = icon_dib(
      3, 2, 24, {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203}, {1, 5});
  return still("ico_24bit_and_mask", icon_file(1, {im}), 3, 2,
               {0xFF112233, 0x00000000, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0x00000000}, true);
}

// Many icon writers end a 32-bit image after its colour rows: alpha alone is the mask.
Fixture ico_32bit_without_mask() {
  const Pixels px = {0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0xFF00FF00};
  const IconImage im = icon_dib(2, 2, 32, px, {}, {}, false);
  return still("ico_32bit_without_mask", icon_file(1, {im}), 2, 2, px, true);
}

// A 24-bit image may still carry a colour table; the rows start after it.
Fixture ico_24bit_colour_table() {
  const Pixels px = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
  const IconImage im = icon_dib(2, 2, 24, px, {}, {{1, 2, 3}, {4, 5, 6}});
  return still("ico_24bit_colour_table", icon_file(1, {im}), 2, 2, px, false);
}

Fixture ico_png() {
  const Pixels px = {0x80123456, 0xFF00FF00, 0x00000000, 0xFFFF00FF};
  const IconImage im{2, 2, 32, png_rgba(2, 2, px)};
  return still("ico_png_inside", icon_file(1, {im}), 2, 2, px, true);
}

// Palette icons: the mask on every depth; an index past a short table is black.
Fixture ico_8bit() {
  const IconImage im =
      icon_dib_packed(2, 2, 8, {0, 1, 5, 1}, {3}, {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}});
  return still("ico_8bit_short_table", icon_file(1, {im}), 2, 2,
               {0xFF102030, 0xFF405060, 0xFF000000, 0x00000000}, true);
}

Fixture ico_4bit() {
  const IconImage im =
      icon_dib_packed(3, 1, 4, {2, 15, 1}, {0}, std::vector<Rgb>(16, Rgb{0x11, 0x22, 0x33}));
  return still("ico_4bit", icon_file(1, {im}), 3, 1, {0x00000000, 0xFF112233, 0xFF112233}, true);
}

Fixture ico_1bit() {
  const IconImage im =
      icon_dib_packed(9, 1, 1, {1, 0, 1, 0, 0, 0, 0, 0, 1}, {1}, {{0, 0, 0}, {0xFF, 0xFF, 0xFF}});
  const auto K = 0xFF000000u, W = 0xFFFFFFFFu;
  return still("ico_1bit", icon_file(1, {im}), 9, 1, {W, 0, W, K, K, K, K, K, W}, true);
}

Fixture ico_16bit() {
  const IconImage im = icon_dib_packed(2, 1, 16, {0x7C00, 0x001F}, {1}, {});
  return still("ico_16bit", icon_file(1, {im}), 2, 1, {0xFFF80000, 0x00000000}, true);
}

// Nearly transparent and nearly opaque pixels keep their colours exactly.
Fixture ico_32bit_exact() {
  const Pixels px = {0x01FF7F3A, 0xFE010203, 0x7F808080, 0x00000000};
  return still("ico_32bit_exact_colours", icon_file(1, {icon_dib(2, 2, 32, px, {})}), 2, 2, px,
               true);
}

Fixture cur() {
  const Pixels px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  return still("cur_24bit", icon_file(2, {icon_dib(2, 2, 24, px, {})}), 2, 2, px, false);
}

}  // namespace

std::vector<Fixture> bitmap_fixtures() {
  std::vector<Fixture> all;
  all.push_back(bmp24(false));
  all.push_back(bmp24(true));
  all.push_back(bmp8());
  all.push_back(bmp1());
  all.push_back(bmp8_short_table());
  all.push_back(bmp4_short_table());
  all.push_back(bmp1_one_colour());
  all.push_back(bmp_rle8());
  all.push_back(bmp32_alpha());
  all.push_back(bmp16());
  all.push_back(bmp_rle8_gaps());
  all.push_back(bmp_rle4());
  all.push_back(bmp_core_header());
  all.push_back(bmp32_rgb());
  all.push_back(bmp16_565());
  all.push_back(bmp16_alpha());
  all.push_back(bmp32_abgr());
  all.push_back(ico_best());
  all.push_back(ico_mask());
  all.push_back(ico_32bit_without_mask());
  all.push_back(ico_24bit_colour_table());
  all.push_back(ico_png());
  all.push_back(ico_8bit());
  all.push_back(ico_4bit());
  all.push_back(ico_1bit());
  all.push_back(ico_16bit());
  all.push_back(ico_32bit_exact());
  all.push_back(cur());
  return all;
}

}  // namespace decode_test
