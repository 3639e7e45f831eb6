// The limits on one frame, its sides, all frames together, the frame count
// and a JPEG's scans: the largest allowed decodes, one more is refused for
// that limit and no other.
#include <gtest/gtest.h>

#include "decode/picture.h"
#include "fixtures.h"
#include "refusal.h"
#include "writers.h"

namespace decode {
namespace {

using decode_test::Bytes;
using decode_test::ByteWriter;
using decode_test::Fixture;
using decode_test::refusal;
using detail::Reject;

using decode_test::flat_png;

TEST(Limits, LargestFrameDecodesAndOneMoreRowDoesNot) {
  const auto largest = decode_picture(flat_png(8192, 8192));
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->frames[0].pixels.size(), std::size_t{8192} * 8192);
  EXPECT_EQ(largest->frames[0].pixels[8192 * 8192 - 1], 0x7F7F7F7Fu);
  EXPECT_EQ(refusal(flat_png(8192, 8193)), Reject::kOverFramePixels);
}

// Through the platform's bitmap reader too: Qt's own allocation limit (128 MiB
// by default) would refuse the 256 MiB of a 32-bit 8192 x 8192 frame.
TEST(Limits, LargestFrameDecodesThroughTheBitmapReader) {
  const std::uint32_t side = 8192, data = side * 3 * side;
  ByteWriter w;
  w.text("BM").le32(54 + data).le32(0).le32(54);
  w.le32(40).le32(side).le32(side).le16(1).le16(24).le32(0).le32(data).le32(0).le32(0);
  w.le32(0).le32(0);
  w.fill(data, 0x40);
  const auto picture = decode_picture(w.bytes);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->frames[0].pixels.size(), std::size_t{side} * side);
  EXPECT_EQ(picture->frames[0].pixels.back(), 0xFF404040u);
}

// The same frame budget in another shape; either side may be up to 32767.
TEST(Limits, SideLimitIsSeparateFromPixelLimit) {
  EXPECT_TRUE(decode_picture(flat_png(32767, 2)).has_value());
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
  EXPECT_TRUE(decode_picture(decode_test::gif_encode(s)).has_value());
}

TEST(Limits, FrameCountIsCapped) {
  EXPECT_TRUE(decode_picture(decode_test::gif_encode(frames_of(kMaxFrames, 1, 1))).has_value());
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
  EXPECT_TRUE(decode_picture(decode_test::grey_jpeg_of_scans(3)).has_value());  // 4 x 64 = 256
  EXPECT_EQ(refusal(decode_test::grey_jpeg_of_scans(4)), Reject::kOverScans);   // 320 scans
}

}  // namespace
}  // namespace decode
