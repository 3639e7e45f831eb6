// Banner-sized animations against the indices they were written from: every
// pixel of every frame, through the decoder's fast paths (whole opaque frames
// straight onto the screen, long LZW strings, a full code table) and its slow
// ones (transparency, a frame narrower than the screen).
#include <gtest/gtest.h>

#include <random>

#include "decode/picture.h"
#include "writers.h"

namespace decode {
namespace {

struct AnimationCase {
  const char* rule;
  int noise;        // of 256: how often an index is random instead of banded
  int transparent;  // the transparent index of every frame, or -1
  int x;            // where the frames start
  int short_by;     // how many columns they leave free on the right
  friend void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.rule; }
};

class GifFramesTest : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(GifFramesTest, EveryPixelOfEveryFrameIsItsPaletteColour) {
  const AnimationCase& c = GetParam();
  constexpr int kWidth = 640, kHeight = 150, kFrames = 10;
  std::mt19937 rng(7);
  decode_test::GifPlan plan{.width = kWidth, .height = kHeight};
  for (int i = 0; i < 256; ++i)
    plan.palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
  const int w = kWidth - c.x - c.short_by;
  for (int f = 0; f < kFrames; ++f) {
    decode_test::GifFrame frame{
        .x = c.x, .width = w, .height = kHeight, .delay_cs = 10, .transparent = c.transparent};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < w; ++x)
        frame.indices.push_back(int(rng() % 256) < c.noise
                                    ? std::uint8_t(rng())
                                    : std::uint8_t((x + 16 * f) / 8 + y / 10));
    plan.frames.push_back(std::move(frame));
  }
  const auto picture = decode_picture(decode_test::gif_encode(plan));
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->frames.size(), std::size_t{kFrames});

  // The oracle: the screen as each frame leaves it (disposal 0 keeps it).
  std::vector<std::uint32_t> screen(std::size_t{kWidth} * kHeight, 0);
  for (int f = 0; f < kFrames; ++f) {
    const auto& indices = plan.frames[f].indices;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t i = indices[std::size_t(y) * w + x];
        if (i == c.transparent) continue;
        const auto& rgb = plan.palette[i];
        screen[std::size_t(y) * kWidth + c.x + x] =
            0xFF000000u | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
      }
    const auto& got = picture->frames[f].pixels;
    ASSERT_EQ(got.size(), screen.size());
    for (std::size_t p = 0; p < screen.size(); ++p)
      ASSERT_EQ(got[p], screen[p])
          << "frame " << f << " pixel (" << p % kWidth << ", " << p / kWidth << ")";
  }
}

// The frames of an animation are one block of memory, in order, and each
// frame keeps it alive after its picture is gone.
TEST(GifFrameMemory, FramesLieInOneBlockThatOutlivesThePicture) {
  decode_test::GifPlan plan{.width = 2, .height = 1, .palette = {{0, 0, 0}, {255, 0, 0}}};
  for (std::uint8_t f = 0; f < 3; ++f)
    plan.frames.push_back({.width = 2,
                           .height = 1,
                           .indices = {std::uint8_t(f & 1), std::uint8_t(~f & 1)},
                           .delay_cs = 10});
  std::vector<Frame> frames = decode_picture(decode_test::gif_encode(plan)).value().frames;
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_EQ(frames[0].memory.use_count(), 3);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    EXPECT_EQ(frames[f].memory, frames[0].memory) << "frame " << f;
    EXPECT_EQ(frames[f].pixels.data(), frames[0].memory.get() + 2 * f) << "frame " << f;
  }
  frames.erase(frames.begin(), frames.begin() + 2);
  EXPECT_EQ(frames[0].pixels[0], 0xFF000000u);
  EXPECT_EQ(frames[0].pixels[1], 0xFFFF0000u);
}

INSTANTIATE_TEST_SUITE_P(
    Banners, GifFramesTest,
    ::testing::Values(AnimationCase{"bands_whole_frames", 0, -1, 0, 0},
                      AnimationCase{"noise_whole_frames", 32, -1, 0, 0},
                      AnimationCase{"all_noise_full_code_table", 256, -1, 0, 0},
                      AnimationCase{"bands_with_a_transparent_index", 16, 3, 0, 0},
                      AnimationCase{"frames_narrower_than_the_screen", 16, -1, 0, 5},
                      AnimationCase{"frames_inset_from_both_sides", 16, -1, 5, 5}),
    [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
}  // namespace decode
