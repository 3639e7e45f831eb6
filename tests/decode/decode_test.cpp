/*
 * Runs the decoder over bytes held in memory and checks both what it accepts and why it refuses.
 * Valid fixtures must give their expected frames, and the same fixtures, cut short or with the
 * first byte changed, must be refused for a set reason. The refusal tables start mostly from those
 * fixtures too: small helpers overwrite, insert or drop a few bytes in a copy, so that one field
 * is wrong and the rest of the file stays plausible. Each table row becomes a gtest case named
 * after its rule or fixture. The last test reads the fuzzer's seed files from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "decode/picture.h"
#include "fixtures.h"
#include "refusal.h"
#include "writers.h"

namespace decode {
namespace {

using decode_test::Bytes;
using decode_test::Fixture;
using detail::Reject;

// Tells only whether there is a picture and what is in it; tests that care about the reason for a
// refusal go through refusal instead.
std::optional<Picture> decode(const Bytes& b) {
  return decode_picture(b);
}

using decode_test::refusal;

// gtest accepts only letters, digits and underscores in a parameter name, so every other character
// becomes an underscore. Names must also be unique within a suite: two fixtures named "a-b" and
// "a.b" would both turn into "a_b" and clash.
std::string row_name(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

// Fully transparent pixels are equal whatever colour they carry.
int channel_distance(std::uint32_t a, std::uint32_t b) {
  if ((a >> 24) == 0 && (b >> 24) == 0) return 0;
  int worst = 0;
  // The result is the largest difference in a single channel, alpha included, not a sum:
  // 0xFF102030 against 0xFF122031 gives 2. When only one of the two pixels is fully transparent,
  // the colours still count.
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// ---- the format table ----

struct SniffCase {
  // Becomes the test's name as it stands, without passing through row_name, so it may hold only
  // letters, digits and underscores and must differ from the other rows.
  const char* rule;
  Bytes bytes;
  Format format;
};

// Fills a short signature with zeros up to 8 bytes, since anything shorter is told as kNone
// whatever it starts with (the row seven_bytes_of_jpeg). {0xFF, 0xD8} becomes FF D8 and six zeros;
// a head of 8 bytes or more keeps its length.
Bytes padded(std::initializer_list<std::uint8_t> head) {
  Bytes b(head);
  b.resize(std::max<std::size_t>(b.size(), 8), 0);
  return b;
}

class SniffTest : public ::testing::TestWithParam<SniffCase> {};

TEST_P(SniffTest, TellsTheFormatFromTheFirstBytes) {
  EXPECT_EQ(sniff_format(GetParam().bytes), GetParam().format);
}

// Most formats have a near miss beside the match, so that a looser check would show. Icon and
// cursor counts are little-endian words at bytes 4 and 5: {0, 0, 1, 0, 0, 1} claims 256 images,
// and a check of the low byte alone would take it for none. In the PCX rows, bytes 1 to 3 are
// version, encoding and bits per pixel, and the accepted versions depend on the bits: version 5
// passes with 8 bits but not with 1.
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
  // The counts and sizes are asserted, not just expected, because the loops below index the
  // decoded frames and pixels by the fixture's numbers; going on after a mismatch could read past
  // the end.
  ASSERT_EQ(picture->frames.size(), f.frames.size());
  for (std::size_t i = 0; i < f.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const Frame& got = picture->frames[i];
    const auto& want = f.frames[i];
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    ASSERT_EQ(got.pixels.size(), std::size_t(want.width) * want.height);
    EXPECT_EQ(got.delay_ms, want.delay_ms);
    // A fixture may give a frame's pixels in full, give only probes at chosen places, or both. An
    // empty list skips the full comparison, while the size and pixel count have been checked
    // already.
    if (!want.pixels.empty()) {
      for (std::size_t p = 0; p < want.pixels.size(); ++p)
        EXPECT_LE(channel_distance(got.pixels[p], want.pixels[p]), f.tolerance)
            << std::hex << "pixel (" << std::dec << p % want.width << ", " << p / want.width
            << std::hex << ") is " << got.pixels[p] << ", expected " << want.pixels[p];
    }
    // Pixels lie row by row from the top without padding, so (x, y) is at y * width + x: in a
    // frame 4 wide, (1, 2) is pixel 9. A tolerance of 0 asks for equal pixels, apart from the
    // colour of fully transparent ones.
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
  // For 100 bytes the cuts are 25, 50, 75 and 99. The first must still leave at least 8 bytes, or
  // the reason would be kUnknownFormat, so a fixture needs 32 bytes or more. The last cut means
  // that a fixture cannot end in a byte the decoder does without.
  for (std::size_t cut : {n / 4, n / 2, 3 * n / 4, n - 1}) {
    const Bytes prefix(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(refusal(prefix), Reject::kTruncated) << "cut to " << cut << " of " << n;
  }
}

TEST_P(ValidTest, WrongMagicIsNoPicture) {
  Bytes b = GetParam().bytes;
  // No first byte in the format table turns into another one from it: FF becomes AA, 'B' 17, 0
  // becomes 55, 'G' 12, 0A becomes 5F and 89 becomes DC. The file therefore cannot pass for a
  // different format and be refused for some other reason.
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
  // gtest finds this by argument-dependent lookup and prints the rule for the parameter; otherwise
  // it would dump the struct's raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.rule; }
};

Bytes text_bytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// A real file with some bytes overwritten, so that only what they say is wrong.
Bytes patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
  // The length never changes, so at + with.size() must not go past the end of b. As b is taken by
  // value, the shared fixture that a caller passes stays as it was.
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

const Fixture& fixture(const std::string& name) {
  // Built once, on the first call, and kept for the whole run, so the returned references stay
  // valid while the tables below are put together.
  static const auto all = decode_test::valid_fixtures();
  for (const Fixture& f : all)
    if (f.name == name) return f;
  // A misspelt name stops the whole run instead of testing the wrong bytes.
  std::abort();
}

Bytes png_header_only(std::uint32_t width, std::uint32_t height) {
  // Signature and IHDR with a correct CRC, then an empty IDAT and IEND.
  Bytes b = decode_test::one_pixel_png();
  // The width starts at 16, after the signature (8), the chunk length (4) and the type (4). PNG
  // numbers are big-endian: 40000 is written as 00 00 9C 40.
  b = patched(b, 16,
              {std::uint8_t(width >> 24), std::uint8_t(width >> 16), std::uint8_t(width >> 8),
               std::uint8_t(width), std::uint8_t(height >> 24), std::uint8_t(height >> 16),
               std::uint8_t(height >> 8), std::uint8_t(height)});
  // Recompute the IHDR CRC (over type and data, bytes 12 to 28).
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= b[i];
    // CRC-32 taken bit by bit, low bit first: 0u - (crc & 1) is all ones when the low bit is set
    // and zero otherwise, so the polynomial is mixed in only in the first case.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc ^= 0xFFFFFFFFu;
  // The CRC follows the 13 data bytes, at 16 + 13 = 29. It has to be right, because a wrong one is
  // refused as kCorrupt (the row png_ihdr_crc_wrong) and would hide the size check these rows are
  // after.
  return patched(b, 29,
                 {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                  std::uint8_t(crc)});
}

// The JPEG's SOF0 frame header carries the size as two big-endian words.
Bytes jpeg_claiming(std::uint16_t width, std::uint16_t height) {
  Bytes b = fixture("jpeg_ycbcr").bytes;
  // Starts after the two-byte SOI marker and takes the first FF C0. The size sits 5 bytes on,
  // behind the marker (2), the segment length (2) and the sample precision (1), with the height
  // before the width. The loop's bound keeps the patch inside the file.
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0)
      return patched(b, i + 5,
                     {std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8),
                      std::uint8_t(width)});
  std::abort();
}

Bytes bmp_claiming(std::int32_t width, std::int32_t height) {
  // Offset 18 follows the 14-byte file header and the 4-byte size of the info header. BMP numbers
  // are little-endian and a negative height means rows from the top down: -100000 is written as 60
  // 79 FE FF.
  return patched(fixture("bmp24_bottom_up").bytes, 18,
                 {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(width >> 16),
                  std::uint8_t(width >> 24), std::uint8_t(height), std::uint8_t(height >> 8),
                  std::uint8_t(height >> 16), std::uint8_t(height >> 24)});
}

Bytes bmp_patched(const std::string& name, std::size_t at,
                  std::initializer_list<std::uint8_t> with) {
  return patched(fixture(name).bytes, at, with);
}

// One byte of the SOF0 frame header replaced (offset from the marker).
Bytes jpeg_sof_patched(std::size_t offset, std::uint8_t value) {
  Bytes b = fixture("jpeg_ycbcr").bytes;
  // The bound keeps offsets up to 9 inside the file. The rows use 1 (the marker's own code), 4
  // (sample precision) and 9 (number of components).
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) return patched(b, i + offset, {value});
  std::abort();
}

class BadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTest, IsNoPictureForItsOwnReason) {
  // Comparing the reason, not just the refusal, shows that the row reached the check it is about
  // and was not stopped earlier by another one.
  EXPECT_EQ(refusal(GetParam().bytes), GetParam().reason);
}

// Offsets in the icon rows add up from a 6-byte header and 16 bytes per directory entry, so in a
// file with one image the bitmap header starts at 22. Its height counts colour rows and mask rows
// together, hence 200000 (40 0D 03 00) for a picture 100000 high. PCX stores the last column and
// row, so FFFF from an origin of 0 means 65536. The 769 bytes cut from the PCX file are the
// palette's marker byte and 256 three-byte colours.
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
        BadCase{"bmp_planes_257", patched(fixture("bmp24_bottom_up").bytes, 26, {1, 1}),
                Reject::kCorrupt},
        BadCase{"bmp_planes_0", patched(fixture("bmp8_palette").bytes, 26, {0, 0}),
                Reject::kCorrupt},
        BadCase{"bmp_rle_top_down", bmp_patched("bmp_rle8", 22, {0xFE, 0xFF, 0xFF, 0xFF}),
                Reject::kUnsupported},
        BadCase{"bmp_bitfield_mask_with_a_hole",
                patched(fixture("bmp16_565_bitfields").bytes, 54, {0x00, 0xD8}),
                Reject::kMalformed},
        BadCase{"bmp_bitfields_in_a_header_that_ends_inside_them",
                patched(fixture("bmp16_1555_alpha").bytes, 14, {44}), Reject::kMalformed},
        BadCase{"bmp_pixel_data_inside_the_masks",
                patched(fixture("bmp16_565_bitfields").bytes, 10, {60}), Reject::kMalformed},
        BadCase{"bmp_rle_literal_past_the_end",
                patched(fixture("bmp_rle4").bytes, fixture("bmp_rle4").bytes.size() - 2, {0, 9}),
                Reject::kTruncated},
        BadCase{"ico_planes_2", patched(fixture("cur_24bit").bytes, 22 + 12, {2}),
                Reject::kCorrupt},
        BadCase{"ico_rle", patched(fixture("ico_8bit_short_table").bytes, 22 + 16, {1}),
                Reject::kUnsupported},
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

// ---- the structure rules that every platform's decoder keeps ----
// libpng forgives a wrong CRC in an ancillary chunk and libjpeg stray bytes
// between segments; a decoder that walks the structure itself (the Windows one)
// must forgive them too, and refuse what libpng and libjpeg refuse.

Bytes inserted(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
  // Unlike patched, this makes the file longer and moves the rest back. With at equal to the size
  // it appends, which the row jpeg_end_before_any_scan relies on.
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
  return b;
}

// The result is the offset of the marker's FF, thus a boundary between two segments: bytes
// inserted there split neither.
std::size_t sof0_at(const Bytes& b) {
  for (std::size_t i = 2; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) return i;
  std::abort();
}

struct StructureCase {
  const char* rule;
  std::string fixture;  // decodes to this fixture's frames when the reason is kNone
  Bytes bytes;
  Reject reason;
  friend void PrintTo(const StructureCase& c, std::ostream* os) { *os << c.rule; }
};

class StructureTest : public ::testing::TestWithParam<StructureCase> {};

TEST_P(StructureTest, DecodesOrNotAsLibpngAndLibjpegDo) {
  const StructureCase& c = GetParam();
  ASSERT_EQ(refusal(c.bytes), c.reason);
  // Refused rows stop here, before their fixture name is looked up; fixture() aborts on a name it
  // doesn't know.
  if (c.reason != Reject::kNone) return;
  const auto got = decode(c.bytes), want = decode(fixture(c.fixture).bytes);
  ASSERT_TRUE(got && want);
  ASSERT_EQ(got->frames.size(), want->frames.size());
  // Both sides come from the same decoder, so even the lossy JPEG has to match exactly, with no
  // tolerance.
  EXPECT_TRUE(std::ranges::equal(got->frames[0].pixels, want->frames[0].pixels));
}

// After IHDR (8 + 25 bytes): a tEXt chunk "a", "bc" whose CRC is wrong.
Bytes png_with_bad_text_crc() {
  // The length field, 4, counts only the data ('a', a zero separator, 'b', 'c'), not the type or
  // the CRC.
  return inserted(fixture("png_rgb8").bytes, 33,
                  {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 0xDE, 0xAD, 0xBE, 0xEF});
}

// The IEND chunk takes the last 12 bytes of a PNG, so size - 13 is the last byte of the CRC before
// it. The row jpeg_end_before_any_scan keeps what precedes the frame header and closes it with an
// end marker, FF D9. Writing C3 over the marker's code turns the baseline frame into a lossless
// one.
INSTANTIATE_TEST_SUITE_P(
    Walks, StructureTest,
    ::testing::Values(
        StructureCase{"png_ancillary_chunk_crc_wrong", "png_rgb8", png_with_bad_text_crc(),
                      Reject::kNone},
        StructureCase{"png_ihdr_crc_wrong", "", patched(fixture("png_rgb8").bytes, 29, {0, 0}),
                      Reject::kCorrupt},
        StructureCase{
            "png_idat_crc_wrong", "",
            patched(fixture("png_rgb8").bytes, fixture("png_rgb8").bytes.size() - 13, {0x5A}),
            Reject::kCorrupt},
        StructureCase{"jpeg_stray_bytes_between_segments", "jpeg_ycbcr",
                      inserted(fixture("jpeg_ycbcr").bytes, sof0_at(fixture("jpeg_ycbcr").bytes),
                               {0x12, 0x34, 0x56}),
                      Reject::kNone},
        StructureCase{
            "jpeg_end_before_any_scan", "",
            inserted(Bytes(fixture("jpeg_ycbcr").bytes.begin(),
                           fixture("jpeg_ycbcr").bytes.begin() +
                               static_cast<std::ptrdiff_t>(sof0_at(fixture("jpeg_ycbcr").bytes))),
                     sof0_at(fixture("jpeg_ycbcr").bytes), {0xFF, 0xD9}),
            Reject::kCorrupt},
        StructureCase{"jpeg_lossless_frame", "", jpeg_sof_patched(1, 0xC3), Reject::kCorrupt}),
    [](const auto& info) { return std::string(info.param.rule); });

// ---- the seed corpus of the fuzzer stays decodable ----

TEST(SeedCorpus, EverySeedIsAPicture) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(XHY_DECODE_SEEDS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A file that
    // cannot be opened gives no bytes, which is no picture, so it fails below with its path.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(decode(bytes).has_value()) << entry.path();
    ++seeds;
  }
  // Without a minimum, an empty seed folder would pass, as the loop would have nothing to check.
  EXPECT_GE(seeds, 20);
}

}  // namespace
}  // namespace decode
