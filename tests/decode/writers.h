// Writers of small pictures for the decoding tests, the benchmarks and the
// fuzzer's seeds: PNG and JPEG through libpng and libjpeg, GIF and PCX by hand
// (with a real LZW coder), and a little-endian byte builder for BMP and icons.
// A writer error aborts: it is a fault of the test, not of the decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace decode_test {

using Bytes = std::vector<std::uint8_t>;

struct ByteWriter {
  Bytes bytes{};
  ByteWriter& u8(unsigned v);
  ByteWriter& le16(unsigned v);
  ByteWriter& le32(std::uint32_t v);
  ByteWriter& be32(std::uint32_t v);
  ByteWriter& text(const std::string& s);
  ByteWriter& append(const Bytes& b);
  ByteWriter& fill(std::size_t count, std::uint8_t v);
};

// PNG colour types.
inline constexpr int kPngGrey = 0, kPngRgb = 2, kPngPalette = 3, kPngGreyAlpha = 4, kPngRgba = 6;

struct Rgb {
  std::uint8_t r, g, b;
};

// PNG of any colour type and depth; `rows` are packed as the file stores them
// (before filtering), `palette` and `trns` only when not empty.
struct PngPlan {
  int width = 0, height = 0;
  int color_type = kPngRgb;
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows{};
  std::vector<Rgb> palette{};
  Bytes trns{};
  int compression_level = -1;  // zlib's 0 to 9; -1 for libpng's default
};
Bytes png_encode(const PngPlan& plan);

// 8-bit RGBA PNG from 0xAARRGGBB pixels.
Bytes png_rgba(int width, int height, const std::vector<std::uint32_t>& argb);

// JPEG; `samples` hold `components` bytes per pixel in the colour space given
// (1 grey, 3 RGB, 4 CMYK as stored).
struct JpegPlan {
  int width = 0, height = 0;
  int components = 3;
  bool cmyk = false;
  bool adobe_marker = true;  // CMYK only: write the Adobe marker (inverted inks)
  bool keep_rgb = false;     // store RGB as RGB instead of converting to YCbCr
  bool progressive = false;
  // Grey only, when above 0: a progressive scan script of one scan per
  // coefficient and bit plane, (successive_bits + 1) * 64 scans in all.
  int successive_bits = 0;
  int quality = 95;
  Bytes samples{};
};
Bytes jpeg_encode(const JpegPlan& plan);

// GIF: one logical screen, a global palette, frames with their placement,
// disposal (0 to 3), delay and transparent index (-1 for none).
struct GifFrame {
  int x = 0, y = 0, width = 0, height = 0;
  Bytes indices{};  // top row first, whatever the row order in the file
  int delay_cs = 0;
  int disposal = 0;
  int transparent = -1;
  bool interlaced = false;
  std::vector<Rgb> local_palette{};  // a power of two entries, or empty
};
struct GifPlan {
  int width = 0, height = 0;
  std::vector<Rgb> palette{};  // size a power of two, 2 to 256
  std::vector<GifFrame> frames{};
  bool trailer = true;
  bool defer_clear = false;  // once the code table is full, go on without a clear code
};
Bytes gif_encode(const GifPlan& plan);
// The GIF LZW code stream (without sub-block framing).
Bytes lzw_encode(const Bytes& indices, int min_code_size, bool defer_clear = false);

// PCX, run-length coded; `planes` lines of `line_bytes` per row, packed as the
// file stores them. `palette` (256 entries) is appended for 8-bit, 1-plane files.
struct PcxPlan {
  int version = 5;
  int bits = 8;
  int planes = 1;
  int width = 0, height = 0;
  int line_bytes = 0;
  std::vector<Bytes> rows{};  // each planes * line_bytes bytes
  std::vector<Rgb> palette{};
};
Bytes pcx_encode(const PcxPlan& plan);

}  // namespace decode_test
