#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "decode/picture.h"
#include "fixtures.h"
#include "reject.h"
#include "writers.h"

namespace decode {
namespace {

using decode_test::Bytes;
using decode_test::ByteWriter;
using decode_test::Fixture;
using detail::Reject;

std::optional<Picture> decode(const Bytes& b) {
  return decode_picture(b);
}

// Why `b` is no picture (kNone when it is one); the public call must agree.
Reject refusal(const Bytes& b, const Limits& limits = {}) {
  const detail::Decoded detailed = detail::decode_detailed(b, limits);
  EXPECT_EQ(decode_picture(b, limits).has_value(), bool(detailed));
  return detailed.reason();
}
}  // namespace

namespace detail {
void PrintTo(Reject reason, std::ostream* os) {
  *os << reject_name(reason);
}
}  // namespace detail

namespace {

std::string row_name(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

// Fully transparent pixels are equal whatever colour they carry.
int channel_distance(std::uint32_t a, std::uint32_t b) {
  if ((a >> 24) == 0 && (b >> 24) == 0) return 0;
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// ---- the format table ----

struct SniffCase {
  const char* rule;
  Bytes bytes;
  Format format;
};

Bytes padded(std::initializer_list<std::uint8_t> head) {
  Bytes b(head);
  b.resize(std::max<std::size_t>(b.size(), 8), 0);
  return b;
}

class SniffTest : public ::testing::TestWithParam<SniffCase> {};

TEST_P(SniffTest, TellsTheFormatFromTheFirstBytes) {
  EXPECT_EQ(sniff_format(GetParam().bytes), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    FirstBytes, SniffTest,
    ::testing::Values(
        SniffCase{"jpeg_ff_d8", padded({0xFF, 0xD8}), Format::kJpeg},
        SniffCase{"bmp_BM", padded({'B', 'M'}), Format::kBmp},
        SniffCase{"icon_with_one_image", padded({0, 0, 1, 0, 1, 0}), Format::kIcon},
        SniffCase{"icon_count_in_high_byte", padded({0, 0, 1, 0, 0, 1}), Format::kIcon},
        SniffCase{"icon_without_images", padded({0, 0, 1, 0, 0, 0}), Format::kNone},
        SniffCase{"cursor_with_one_image", padded({0, 0, 2, 0, 1, 0}), Format::kCursor},
        SniffCase{"cursor_without_images", padded({0, 0, 2, 0, 0, 0}), Format::kNone},
        SniffCase{"gif87a", padded({'G', 'I', 'F', '8', '7', 'a'}), Format::kGif},
        SniffCase{"gif89a", padded({'G', 'I', 'F', '8', '9', 'a'}), Format::kGif},
        SniffCase{"gif88a_is_not_gif", padded({'G', 'I', 'F', '8', '8', 'a'}), Format::kNone},
        SniffCase{"pcx_8bit_version_0", padded({0x0A, 0, 1, 8}), Format::kPcx},
        SniffCase{"pcx_8bit_version_5", padded({0x0A, 5, 1, 8}), Format::kPcx},
        SniffCase{"pcx_8bit_version_6_unknown", padded({0x0A, 6, 1, 8}), Format::kNone},
        SniffCase{"pcx_8bit_unencoded", padded({0x0A, 5, 0, 8}), Format::kNone},
        SniffCase{"pcx_4bit", padded({0x0A, 5, 1, 4}), Format::kNone},
        SniffCase{"pcx_1bit_version_3", padded({0x0A, 3, 1, 1}), Format::kPcx},
        SniffCase{"pcx_1bit_version_5_not_listed", padded({0x0A, 5, 1, 1}), Format::kNone},
        SniffCase{"png_89_PNG", padded({0x89, 'P', 'N', 'G'}), Format::kPng},
        SniffCase{"png_lowercase", padded({0x89, 'p', 'n', 'g'}), Format::kNone},
        SniffCase{"seven_bytes_of_jpeg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J'},
                  Format::kNone},
        SniffCase{"empty", Bytes{}, Format::kNone},
        SniffCase{"html", padded({'<', 'h', 't', 'm', 'l', '>'}), Format::kNone}),
    [](const auto& info) { return std::string(info.param.rule); });

// ---- every valid fixture decodes to exactly its frames ----

class ValidTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(ValidTest, DecodesToTheExpectedFrames) {
  const Fixture& f = GetParam();
  const auto picture = decode(f.bytes);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->has_alpha, f.has_alpha);
  ASSERT_EQ(picture->frames.size(), f.frames.size());
  for (std::size_t i = 0; i < f.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const Frame& got = picture->frames[i];
    const auto& want = f.frames[i];
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    ASSERT_EQ(got.pixels.size(), std::size_t(want.width) * want.height);
    EXPECT_EQ(got.delay_ms, want.delay_ms);
    if (!want.pixels.empty()) {
      for (std::size_t p = 0; p < want.pixels.size(); ++p)
        EXPECT_LE(channel_distance(got.pixels[p], want.pixels[p]), f.tolerance)
            << std::hex << "pixel (" << std::dec << p % want.width << ", " << p / want.width
            << std::hex << ") is " << got.pixels[p] << ", expected " << want.pixels[p];
    }
    for (const auto& probe : want.probes)
      EXPECT_LE(
          channel_distance(got.pixels[std::size_t(probe.y) * want.width + probe.x], probe.argb),
          f.tolerance)
          << std::hex << "pixel (" << std::dec << probe.x << ", " << probe.y << std::hex << ") is "
          << got.pixels[std::size_t(probe.y) * want.width + probe.x] << ", expected " << probe.argb;
  }
}

// Cut anywhere before its end, a picture is no picture, and the reason is the cut.
TEST_P(ValidTest, TruncatedIsNoPicture) {
  const Fixture& f = GetParam();
  const std::size_t n = f.bytes.size();
  for (std::size_t cut : {n / 4, n / 2, 3 * n / 4, n - 1}) {
    const Bytes prefix(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(refusal(prefix), Reject::kTruncated) << "cut to " << cut << " of " << n;
  }
}

TEST_P(ValidTest, WrongMagicIsNoPicture) {
  Bytes b = GetParam().bytes;
  b[0] ^= 0x55;
  EXPECT_EQ(refusal(b), Reject::kUnknownFormat);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ValidTest, ::testing::ValuesIn(decode_test::valid_fixtures()),
                         [](const auto& info) { return row_name(info.param.name); });

// ---- bytes that are no picture ----

struct BadCase {
  const char* rule;
  Bytes bytes;
  Reject reason;
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.rule; }
};

Bytes text_bytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// A real file with some bytes overwritten, so that only what they say is wrong.
Bytes patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

const Fixture& fixture(const std::string& name) {
  static const auto all = decode_test::valid_fixtures();
  for (const Fixture& f : all)
    if (f.name == name) return f;
  std::abort();
}

Bytes png_header_only(std::uint32_t width, std::uint32_t height) {
  // Signature and IHDR with a correct CRC, then an empty IDAT and IEND.
  decode_test::PngPlan plan{.width = 1, .height = 1, .color_type = 6};
  plan.rows = {{1, 2, 3, 4}};
  Bytes b = decode_test::png_encode(plan);
  b = patched(b, 16,
              {std::uint8_t(width >> 24), std::uint8_t(width >> 16), std::uint8_t(width >> 8),
               std::uint8_t(width), std::uint8_t(height >> 24), std::uint8_t(height >> 16),
               std::uint8_t(height >> 8), std::uint8_t(height)});
  // Recompute the IHDR CRC (over type and data, bytes 12 to 28).
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc ^= 0xFFFFFFFFu;
  return patched(b, 29,
                 {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                  std::uint8_t(crc)});
}

// The JPEG's SOF0 frame header carries the size as two big-endian words.
Bytes jpeg_claiming(std::uint16_t width, std::uint16_t height) {
  Bytes b = fixture("jpeg_ycbcr").bytes;
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0)
      return patched(b, i + 5,
                     {std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8),
                      std::uint8_t(width)});
  std::abort();
}

Bytes bmp_claiming(std::int32_t width, std::int32_t height) {
  return patched(fixture("bmp24_bottom_up").bytes, 18,
                 {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(width >> 16),
                  std::uint8_t(width >> 24), std::uint8_t(height), std::uint8_t(height >> 8),
                  std::uint8_t(height >> 16), std::uint8_t(height >> 24)});
}

// One byte of the SOF0 frame header replaced (offset from the marker).
Bytes jpeg_sof_patched(std::size_t offset, std::uint8_t value) {
  Bytes b = fixture("jpeg_ycbcr").bytes;
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) return patched(b, i + offset, {value});
  std::abort();
}

class BadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTest, IsNoPictureForItsOwnReason) {
  EXPECT_EQ(refusal(GetParam().bytes), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    NoPicture, BadTest,
    ::testing::Values(
        BadCase{"empty", {}, Reject::kUnknownFormat},
        BadCase{"fewer_than_8_bytes", Bytes{'G', 'I', 'F', '8', '9', 'a', 1},
                Reject::kUnknownFormat},
        BadCase{"html_error_page",
                text_bytes("<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                           "<body><h1>Not Found</h1></body></html>\n"),
                Reject::kUnknownFormat},
        BadCase{"plain_text", text_bytes("Service Unavailable\r\n"), Reject::kUnknownFormat},
        BadCase{"png_signature_broken_after_PNG",
                patched(fixture("png_rgb8").bytes, 4, {'x', 'x', 'x', 'x'}), Reject::kMalformed},
        BadCase{"png_100000_by_100000", png_header_only(100000, 100000), Reject::kOverSide},
        BadCase{"png_40000_wide_over_side", png_header_only(40000, 1), Reject::kOverSide},
        BadCase{"png_zero_width", png_header_only(0, 1), Reject::kEmptyFrame},
        BadCase{"png_pixel_data_corrupt",
                patched(fixture("png_interlaced").bytes, 60, {0, 0, 0, 0}), Reject::kCorrupt},
        BadCase{"jpeg_65000_by_65000", jpeg_claiming(65000, 65000), Reject::kOverSide},
        BadCase{"jpeg_12_bit_samples", jpeg_sof_patched(4, 12), Reject::kUnsupported},
        BadCase{"jpeg_no_components", jpeg_sof_patched(9, 0), Reject::kCorrupt},
        BadCase{"bmp_100000_by_100000", bmp_claiming(100000, 100000), Reject::kOverSide},
        BadCase{"bmp_100000_by_minus_100000", bmp_claiming(100000, -100000), Reject::kOverSide},
        BadCase{"bmp_zero_width", bmp_claiming(0, 2), Reject::kEmptyFrame},
        BadCase{"bmp_height_int_min", bmp_claiming(3, INT32_MIN), Reject::kOverSide},
        BadCase{"bmp_unknown_compression", patched(fixture("bmp24_bottom_up").bytes, 30, {9}),
                Reject::kUnsupported},
        BadCase{"bmp_rle_without_end_of_bitmap",
                patched(fixture("bmp_rle8").bytes, fixture("bmp_rle8").bytes.size() - 1, {0}),
                Reject::kTruncated},
        BadCase{"gif_65535_by_65535",
                patched(fixture("gif_still").bytes, 6, {0xFF, 0xFF, 0xFF, 0xFF}),
                Reject::kOverSide},
        BadCase{"gif_zero_screen", patched(fixture("gif_still").bytes, 6, {0, 0, 0, 0}),
                Reject::kEmptyFrame},
        BadCase{"gif_without_trailer",
                Bytes(fixture("gif_still").bytes.begin(), fixture("gif_still").bytes.end() - 1),
                Reject::kTruncated},
        BadCase{"gif_unknown_block",
                patched(fixture("gif_still").bytes, fixture("gif_still").bytes.size() - 1, {0x99}),
                Reject::kMalformed},
        BadCase{"gif_without_images",
                Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, Reject::kMalformed},
        BadCase{
            "ico_100000_by_100000",
            patched(fixture("cur_24bit").bytes, 22 + 4, {0xA0, 0x86, 0x01, 0, 0x40, 0x0D, 0x03, 0}),
            Reject::kOverSide},
        BadCase{"ico_image_outside_the_file",
                patched(fixture("ico_best_of_three").bytes, 6 + 16 * 2 + 12, {0xFF, 0xFF, 0, 0}),
                Reject::kTruncated},
        BadCase{"ico_directory_longer_than_file",
                patched(fixture("cur_24bit").bytes, 4, {0xFF, 0x00}), Reject::kTruncated},
        BadCase{"pcx_65536_by_65536",
                patched(fixture("pcx1_mono").bytes, 8, {0xFF, 0xFF, 0xFF, 0xFF}),
                Reject::kOverSide},
        BadCase{"pcx_lines_shorter_than_width",
                patched(fixture("pcx24_three_planes").bytes, 66, {1, 0}), Reject::kMalformed},
        BadCase{
            "pcx_without_palette",
            Bytes(fixture("pcx8_palette").bytes.begin(), fixture("pcx8_palette").bytes.end() - 769),
            Reject::kTruncated},
        BadCase{"pcx_4_planes", patched(fixture("pcx24_three_planes").bytes, 65, {4}),
                Reject::kUnsupported}),
    [](const auto& info) { return std::string(info.param.rule); });

// ---- the limits ----

// A flat RGBA PNG of width x height (deflate makes it small).
Bytes flat_png(int width, int height) {
  decode_test::PngPlan plan{
      .width = width, .height = height, .color_type = 6, .compression_level = 1};
  plan.rows.assign(height, Bytes(std::size_t(width) * 4, 0x7F));
  return decode_test::png_encode(plan);
}

TEST(Limits, LargestFrameDecodesAndOneMoreRowDoesNot) {
  const auto largest = decode(flat_png(8192, 8192));
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->frames[0].pixels.size(), std::size_t{8192} * 8192);
  EXPECT_EQ(largest->frames[0].pixels[8192 * 8192 - 1], 0x7F7F7F7Fu);
  EXPECT_EQ(refusal(flat_png(8192, 8193)), Reject::kOverFramePixels);
}

// Through Qt's reader too: its own allocation limit (128 MiB by default) would
// refuse the 256 MiB of a 32-bit 8192 x 8192 frame.
TEST(Limits, LargestFrameDecodesThroughQtsReader) {
  const std::uint32_t side = 8192, data = side * 3 * side;
  ByteWriter w;
  w.text("BM").le32(54 + data).le32(0).le32(54);
  w.le32(40).le32(side).le32(side).le16(1).le16(24).le32(0).le32(data).le32(0).le32(0);
  w.le32(0).le32(0);
  w.fill(data, 0x40);
  const auto picture = decode(w.bytes);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->frames[0].pixels.size(), std::size_t{side} * side);
  EXPECT_EQ(picture->frames[0].pixels.back(), 0xFF404040u);
}

// The same frame budget in another shape; either side may be up to 32767.
TEST(Limits, SideLimitIsSeparateFromPixelLimit) {
  EXPECT_TRUE(decode(flat_png(32767, 2)).has_value());
  EXPECT_EQ(refusal(flat_png(32768, 1)), Reject::kOverSide);
}

decode_test::GifPlan frames_of(int count, int width, int height) {
  decode_test::GifPlan s{.width = width, .height = height, .palette = {{0, 0, 0}, {255, 255, 255}}};
  for (int i = 0; i < count; ++i)
    s.frames.push_back({.width = width,
                        .height = height,
                        .indices = Bytes(std::size_t(width) * height, std::uint8_t(i & 1)),
                        .delay_cs = 5});
  return s;
}

TEST(Limits, AllFramesTogetherAreCapped) {
  const Bytes gif = decode_test::gif_encode(frames_of(4, 10, 10));
  Limits limits;
  limits.max_total_pixels = 400;
  EXPECT_TRUE(decode_picture(gif, limits).has_value());
  limits.max_total_pixels = 399;
  EXPECT_EQ(refusal(gif, limits), Reject::kOverTotalPixels);
}

TEST(Limits, DefaultFrameBudgetCoversAllFramesTogether) {
  // Two frames of 8192 x 4097 are each allowed but together exceed one largest still.
  decode_test::GifPlan s{.width = 8192, .height = 4097, .palette = {{0, 0, 0}, {255, 255, 255}}};
  for (int i = 0; i < 2; ++i)
    s.frames.push_back({.width = 1, .height = 1, .indices = {1}, .delay_cs = 5});
  EXPECT_EQ(refusal(decode_test::gif_encode(s)), Reject::kOverTotalPixels);
  s.frames.pop_back();
  EXPECT_TRUE(decode(decode_test::gif_encode(s)).has_value());
}

TEST(Limits, FrameCountIsCapped) {
  EXPECT_TRUE(decode(decode_test::gif_encode(frames_of(kMaxFrames, 1, 1))).has_value());
  EXPECT_EQ(refusal(decode_test::gif_encode(frames_of(kMaxFrames + 1, 1, 1))), Reject::kOverFrames);
}

TEST(Limits, TighterLimitsApplyToEveryFormat) {
  Limits limits;
  limits.max_frame_pixels = 3;
  for (const Fixture& f : decode_test::valid_fixtures()) {
    const std::int64_t pixels = std::int64_t{f.frames[0].width} * f.frames[0].height;
    EXPECT_EQ(refusal(f.bytes, limits), pixels <= 3 ? Reject::kNone : Reject::kOverFramePixels)
        << f.name;
  }
}

// A progressive JPEG may carry any number of scans; past the cap it is refused.
TEST(Limits, JpegScanCountIsCapped) {
  decode_test::JpegPlan plan{.width = 8, .height = 8, .components = 1, .progressive = true};
  plan.samples.assign(64, 0x80);
  plan.successive_bits = 3;  // 4 x 64 = 256 scans
  EXPECT_TRUE(decode(decode_test::jpeg_encode(plan)).has_value());
  plan.successive_bits = 4;  // 320 scans
  EXPECT_EQ(refusal(decode_test::jpeg_encode(plan)), Reject::kOverScans);
}

// ---- the seed corpus of the fuzzer stays decodable ----

TEST(SeedCorpus, EverySeedIsAPicture) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(XHY_DECODE_SEEDS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(decode(bytes).has_value()) << entry.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 20);
}

}  // namespace
}  // namespace decode
