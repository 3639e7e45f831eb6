// Checks the embedded pictures and icon by their own headers: the formats,
// sizes and colour types that the window's picture boxes and icon rely on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "assets/assets.h"

namespace {

using ByteView = std::span<const std::uint8_t>;

std::uint32_t be32(ByteView b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
std::uint16_t be16(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t le32(ByteView b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t le16(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

enum class Format { kPng, kJpeg, kIco };

struct Picture {
  Format format = Format::kPng;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 0;                         // PNG: 3 for RGB, 4 with alpha; JPEG: components
  int bit_depth = 0;                        // bits per sample; for the icon, bits per pixel
  int images = 0;                           // ICO only
  bool transparency = false;                // PNG tRNS chunk, or a set bit in an icon's mask
  std::vector<std::uint8_t> jpeg_tables;    // JPEG: every DQT segment's body, in order
  std::vector<std::uint8_t> jpeg_sampling;  // JPEG: each component's sampling factors
  std::vector<std::uint8_t> png_data;       // concatenated IDAT
};

struct Chunk {
  std::string type;
  ByteView data;
};

// Walks a PNG's chunks, checking each CRC; fails on anything malformed.
std::optional<std::vector<Chunk>> png_chunks(ByteView b) {
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1a, '\n'};
  if (b.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), b.begin()))
    return std::nullopt;
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at + 12 <= b.size()) {
    const std::uint32_t length = be32(b, at);
    if (length > b.size() - at - 12) return std::nullopt;
    const ByteView typed = b.subspan(at + 4, length + 4);
    if (crc32(0, typed.data(), static_cast<uInt>(typed.size())) != be32(b, at + 8 + length))
      return std::nullopt;
    chunks.push_back({std::string(typed.begin(), typed.begin() + 4), typed.subspan(4)});
    at += 12 + length;
    if (chunks.back().type == "IEND") return at == b.size() ? std::optional(chunks) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<Picture> read_png(ByteView b) {
  const auto chunks = png_chunks(b);
  if (!chunks || chunks->front().type != "IHDR" || chunks->front().data.size() != 13)
    return std::nullopt;
  const ByteView h = chunks->front().data;
  Picture p;
  p.format = Format::kPng;
  p.width = be32(h, 0);
  p.height = be32(h, 4);
  p.bit_depth = h[8];
  switch (h[9]) {  // colour type
    case 2:
      p.channels = 3;
      break;
    case 6:
      p.channels = 4;
      break;
    default:
      return std::nullopt;  // grey, palette: not what the boxes are drawn for
  }
  if (h[10] != 0 || h[11] != 0 || h[12] != 0)
    return std::nullopt;  // deflate, filter 0, no interlace
  for (const Chunk& c : *chunks) {
    if (c.type == "tRNS") p.transparency = true;
    if (c.type == "IDAT") p.png_data.insert(p.png_data.end(), c.data.begin(), c.data.end());
  }
  return p;
}

// Reads the frame header of a JPEG (any SOF marker) after walking the
// segments before it.
std::optional<Picture> read_jpeg(ByteView b) {
  if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
  if (b[b.size() - 2] != 0xff || b[b.size() - 1] != 0xd9) return std::nullopt;  // ends with EOI
  std::size_t at = 2;
  std::vector<std::uint8_t> tables;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xff) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    const std::uint16_t length = be16(b, at + 2);
    if (length < 2 || at + 2 + length > b.size()) return std::nullopt;
    const bool sof =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (sof) {
      if (length < 8) return std::nullopt;
      Picture p;
      p.format = Format::kJpeg;
      p.bit_depth = b[at + 4];
      p.height = be16(b, at + 5);
      p.width = be16(b, at + 7);
      p.channels = b[at + 9];
      if (length != 8 + 3 * p.channels) return std::nullopt;
      for (int i = 0; i < p.channels; ++i) p.jpeg_sampling.push_back(b[at + 11 + 3 * i]);
      p.jpeg_tables = std::move(tables);
      return p;
    }
    if (marker == 0xda) return std::nullopt;  // scan data before any frame header
    if (marker == 0xdb)
      tables.insert(tables.end(), b.begin() + at + 4, b.begin() + at + 2 + length);
    at += 2 + length;
  }
  return std::nullopt;
}

// Reads an ICO directory and its first image, a BMP without file header whose
// height counts the colour rows and the transparency mask rows.
std::optional<Picture> read_ico(ByteView b) {
  if (b.size() < 6 || le16(b, 0) != 0 || le16(b, 2) != 1) return std::nullopt;
  Picture p;
  p.format = Format::kIco;
  p.images = le16(b, 4);
  if (p.images < 1 || b.size() < 6 + 16u * p.images) return std::nullopt;
  const std::uint32_t entry_width = b[6] == 0 ? 256 : b[6];
  const std::uint32_t entry_height = b[7] == 0 ? 256 : b[7];
  const std::uint16_t entry_bits = le16(b, 12);
  const std::uint32_t size = le32(b, 14);
  const std::uint32_t offset = le32(b, 18);
  if (offset > b.size() || size > b.size() - offset || size < 40) return std::nullopt;
  const ByteView dib = b.subspan(offset, size);
  if (le32(dib, 0) != 40) return std::nullopt;  // BITMAPINFOHEADER, not an embedded PNG
  p.width = le32(dib, 4);
  p.height = le32(dib, 8) / 2;
  p.bit_depth = le16(dib, 14);
  if (p.width != entry_width || p.height != entry_height || p.bit_depth != entry_bits)
    return std::nullopt;
  if (le16(dib, 12) != 1 || le32(dib, 16) != 0) return std::nullopt;  // one plane, uncompressed
  const std::size_t colour_row = (p.width * p.bit_depth + 31) / 32 * 4;
  const std::size_t mask_row = (p.width + 31) / 32 * 4;
  if (dib.size() != 40 + (colour_row + mask_row) * p.height) return std::nullopt;
  for (std::uint8_t m : dib.subspan(40 + colour_row * p.height)) {
    if (m != 0) p.transparency = true;
  }
  return p;
}

std::optional<Picture> read_picture(Format f, ByteView b) {
  switch (f) {
    case Format::kPng:
      return read_png(b);
    case Format::kJpeg:
      return read_jpeg(b);
    case Format::kIco:
      return read_ico(b);
  }
  return std::nullopt;
}

struct Case {
  const char* rule;
  const char* file;
  Format format = Format::kPng;
  std::uint32_t width, height;
  int channels;  // 0: not checked (the icon)
  int bit_depth;
};

// Alpha only on the hand; the icon is one 32x32 24-bit image. Each has a 2x
// render of twice the width and height, for screens of that pixel ratio.
const Case kCases[] = {
    {"TipStripIsRgbPng", "tip_strip.png", Format::kPng, 640, 38, 3, 8},
    {"RiskStripIsRgbPng", "risk_strip.png", Format::kPng, 39, 284, 3, 8},
    {"HandIsRgbaPng", "hand.png", Format::kPng, 125, 38, 4, 8},
    {"SupportPageIsColourJpeg", "support_page.jpg", Format::kJpeg, 640, 210, 3, 8},
    {"FundFlowPanelIsColourJpeg", "fund_flow_panel.jpg", Format::kJpeg, 640, 152, 3, 8},
    {"LogoIsColourJpeg", "logo.jpg", Format::kJpeg, 80, 80, 3, 8},
    {"IconIsOne24BitImage", "window_icon.ico", Format::kIco, 32, 32, 0, 24},
};
const Case kTwiceCases[] = {
    {"TipStrip2xIsRgbPng", "tip_strip@2x.png", Format::kPng, 1280, 76, 3, 8},
    {"RiskStrip2xIsRgbPng", "risk_strip@2x.png", Format::kPng, 78, 568, 3, 8},
    {"Hand2xIsRgbaPng", "hand@2x.png", Format::kPng, 250, 76, 4, 8},
    {"SupportPage2xIsColourJpeg", "support_page@2x.jpg", Format::kJpeg, 1280, 420, 3, 8},
    {"FundFlowPanel2xIsColourJpeg", "fund_flow_panel@2x.jpg", Format::kJpeg, 1280, 304, 3, 8},
    {"Logo2xIsColourJpeg", "logo@2x.jpg", Format::kJpeg, 160, 160, 3, 8},
    {"Icon2xIsOne24BitImage", "window_icon@2x.ico", Format::kIco, 64, 64, 0, 24},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.file;
}

class EmbeddedPicture : public testing::TestWithParam<Case> {};

TEST_P(EmbeddedPicture, HasItsFormatSizeAndColourType) {
  const Case& c = GetParam();
  const ByteView bytes = assets::get(c.file);
  ASSERT_FALSE(bytes.empty()) << c.file << " is not embedded";
  const auto p = read_picture(c.format, bytes);
  ASSERT_TRUE(p.has_value()) << c.file << " is not a well-formed file of its format";
  EXPECT_EQ(p->width, c.width);
  EXPECT_EQ(p->height, c.height);
  EXPECT_EQ(p->bit_depth, c.bit_depth);
  if (c.channels != 0) {
    EXPECT_EQ(p->channels, c.channels);
  }
  if (c.format == Format::kIco) {
    EXPECT_EQ(p->images, 1);
  }
  EXPECT_FALSE(p->transparency) << c.file << " has transparent pixels outside an alpha channel";
}

std::string rule_name(const testing::TestParamInfo<Case>& i) {
  return i.param.rule;
}

INSTANTIATE_TEST_SUITE_P(Assets, EmbeddedPicture, testing::ValuesIn(kCases), rule_name);
INSTANTIATE_TEST_SUITE_P(Assets2x, EmbeddedPicture, testing::ValuesIn(kTwiceCases), rule_name);

// Every picture's NAME@2x twin is the same kind of file at exactly twice the
// size; a JPEG keeps the quantisation tables (the quality) and the full-
// resolution colour of its 1x render.
class TwoTimesRender : public testing::TestWithParam<Case> {};

TEST_P(TwoTimesRender, IsTheSameKindOfFileAtTwiceTheSize) {
  const Case& c = GetParam();
  const std::string name = c.file;
  const std::string twin = name.substr(0, name.rfind('.')) + "@2x" + name.substr(name.rfind('.'));
  const auto one = read_picture(c.format, assets::get(name));
  const auto two = read_picture(c.format, assets::get(twin));
  ASSERT_TRUE(one.has_value());
  ASSERT_TRUE(two.has_value()) << twin << " is not embedded, or not a " << name << " file";
  EXPECT_EQ(two->width, 2 * one->width);
  EXPECT_EQ(two->height, 2 * one->height);
  EXPECT_EQ(two->channels, one->channels);
  EXPECT_EQ(two->bit_depth, one->bit_depth);
  EXPECT_EQ(two->images, one->images);
  EXPECT_EQ(two->jpeg_tables, one->jpeg_tables);
  EXPECT_EQ(two->jpeg_sampling, one->jpeg_sampling);
  if (c.format == Format::kJpeg) {
    EXPECT_EQ(one->jpeg_sampling, std::vector<std::uint8_t>(3, 0x11));
    EXPECT_FALSE(one->jpeg_tables.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, TwoTimesRender, testing::ValuesIn(kCases), rule_name);

TEST(EmbeddedPictureLookup, UnknownNameGivesNoBytes) {
  EXPECT_TRUE(assets::get("banner.gif").empty());
  EXPECT_TRUE(assets::get("").empty());
  EXPECT_TRUE(assets::get("hand").empty());
}

// The alpha plane of an 8-bit RGBA PNG without interlace: inflates the image
// data and undoes the row filters.
std::vector<std::uint8_t> rgba_alpha(const Picture& p) {
  const std::size_t stride = p.width * 4;
  std::vector<std::uint8_t> raw((stride + 1) * p.height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &raw_size, p.png_data.data(), static_cast<uLong>(p.png_data.size())) !=
          Z_OK ||
      raw_size != raw.size()) {
    return {};
  }
  std::vector<std::uint8_t> pixels(stride * p.height);
  for (std::size_t y = 0; y < p.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* row = &pixels[y * stride];
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= 4 ? up[i - 4] : 0;
      int predictor = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predictor = a;
          break;
        case 2:
          predictor = b;
          break;
        case 3:
          predictor = (a + b) / 2;
          break;
        case 4: {
          const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          return {};
      }
      row[i] = static_cast<std::uint8_t>(in[i] + predictor);
    }
  }
  std::vector<std::uint8_t> alpha(p.width * p.height);
  for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = pixels[i * 4 + 3];
  return alpha;
}

// The picture boxes show the hand on black; it must lie in columns 23..101
// and rows 2..35, fill that area to its edges, and fade out at its outline.
// The 2x render lies in the same area counted in its own pixels (columns
// 46..203, rows 4..71), reaching each edge to within a pixel.
struct HandCase {
  const char* file;
  std::uint32_t scale;
};

void PrintTo(const HandCase& c, std::ostream* os) {
  *os << c.file;
}

class HandPicture : public testing::TestWithParam<HandCase> {};

TEST_P(HandPicture, LiesInItsAreaWithSoftEdges) {
  const std::uint32_t s = GetParam().scale;
  const std::uint32_t width = 125 * s, height = 38 * s;
  const auto p = read_png(assets::get(GetParam().file));
  ASSERT_TRUE(p.has_value());
  ASSERT_EQ(p->channels, 4);
  const auto alpha = rgba_alpha(*p);
  ASSERT_EQ(alpha.size(), std::size_t{width} * height);
  std::uint32_t left = width, right = 0, top = height, bottom = 0;
  int opaque = 0, partial = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t a = alpha[y * width + x];
      if (a == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
      (a == 255 ? opaque : partial) += 1;
    }
  }
  // Within the area, and at 1x exactly on its edges.
  EXPECT_GE(left, 23 * s);
  EXPECT_LE(left, 23 * s + s - 1);
  EXPECT_LE(right, 102 * s - 1);
  EXPECT_GE(right, 101 * s);
  EXPECT_GE(top, 2 * s);
  EXPECT_LE(top, 2 * s + s - 1);
  EXPECT_LE(bottom, 36 * s - 1);
  EXPECT_GE(bottom, 35 * s);
  EXPECT_GT(opaque, static_cast<int>(79 * 34 / 3 * s * s)) << "the hand is too faint or too small";
  EXPECT_GT(partial, static_cast<int>(100 * s)) << "the hand's outline has hard edges";
}

INSTANTIATE_TEST_SUITE_P(Assets, HandPicture,
                         testing::Values(HandCase{"hand.png", 1}, HandCase{"hand@2x.png", 2}),
                         [](const testing::TestParamInfo<HandCase>& i) {
                           return i.param.scale == 1 ? std::string("At1x") : std::string("At2x");
                         });

}  // namespace
