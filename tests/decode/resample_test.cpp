/*
 * Checks the resampler against small pictures whose results can be worked out by hand, then
 * against properties that hold at larger sizes. The table covers growing, shrinking, a mix of
 * both, soft alpha edges and the unchanged size. The later tests require a flat colour to survive
 * scaling exactly, and an empty frame when source or target has no area. Comparisons are exact,
 * with no tolerance, so the filter's rounding is part of what is tested.
 */
#include "decode/resample.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures.h"

namespace decode {
namespace {

using decode_test::frame_of;

// Fixed eight digits keep alpha and colour channels aligned in a failure message, where gtest
// would print decimals.
std::string hex(std::uint32_t v) {
  char b[12];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

// The mean of 0x00 and 0xFF is 127.5, which the resampler has to round up to 0x80.
constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kMid = 0xFF808080;

struct Case {
  const char* rule;
  int w, h;
  // Pixels run row by row from the top, w * h of them; want has to_w * to_h in the same order.
  std::vector<std::uint32_t> in;
  int to_w, to_h;
  std::vector<std::uint32_t> want;
};

// gtest finds this by argument-dependent lookup and prints the rule instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.rule;
}

class ResampleTest : public ::testing::TestWithParam<Case> {};

TEST_P(ResampleTest, GivesEachPixel) {
  const Case& c = GetParam();
  const Frame got = resample(frame_of(c.w, c.h, c.in), c.to_w, c.to_h);
  ASSERT_EQ(got.width, c.to_w);
  ASSERT_EQ(got.height, c.to_h);
  // Stops the test on a size mismatch, so the loop below cannot index past the end of the result.
  ASSERT_EQ(got.pixels.size(), c.want.size());
  for (std::size_t i = 0; i < c.want.size(); ++i)
    EXPECT_EQ(hex(got.pixels[i]), hex(c.want[i])) << "pixel " << i % c.to_w << "," << i / c.to_w;
}

// In the three-to-two case each new pixel spans 1.5 old ones: 0 * 2/3 + 90 * 1/3 = 30 (0x1E), and
// 90 * 1/3 + 180 * 2/3 = 150 (0x96). In the four-to-three alpha case the middle pixel takes equal
// parts of an opaque and a transparent one, so alpha is 127.5, rounded to 0x80, while red stays
// 0xFF because colours are weighted by alpha.
INSTANTIATE_TEST_SUITE_P(
    Filters, ResampleTest,
    ::testing::Values(
        // Growing: the corners keep their pixels, between them the halfway mix.
        Case{"checker_2x2_to_3x3_bilinear",
             2,
             2,
             {kBlack, kWhite, kWhite, kBlack},
             3,
             3,
             {kBlack, kMid, kWhite, kMid, kMid, kMid, kWhite, kMid, kBlack}},
        // Shrinking: new pixel 0 covers all of source 0 and half of source 1,
        // two thirds and one third of its area; new pixel 1 the rest.
        Case{"three_to_two_weighs_partly_covered_pixels",
             3,
             1,
             {0xFF000000, 0xFF5A5A5A, 0xFFB4B4B4},
             2,
             1,
             {0xFF1E1E1E, 0xFF969696}},
        Case{"checker_2x2_to_1x1_is_the_average",
             2,
             2,
             {kBlack, kWhite, kWhite, kBlack},
             1,
             1,
             {kMid}},
        Case{"each_direction_by_itself",
             2,
             2,
             {0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
             1,
             3,
             {0xFF800080, 0xFF800080, 0xFF800080}},
        // A soft edge: colour stays red wherever there is any, only the alpha
        // fades; the transparent pixels' own colour (black, green) lends nothing.
        Case{"alpha_edge_growing_fades_without_darkening",
             2,
             1,
             {0xFFFF0000, 0x00000000},
             3,
             1,
             {0xFFFF0000, 0x80FF0000, 0x00000000}},
        Case{"alpha_edge_shrinking_fades_without_darkening",
             4,
             1,
             {0xFFFF0000, 0xFFFF0000, 0x0000FF00, 0x0000FF00},
             3,
             1,
             {0xFFFF0000, 0x80FF0000, 0x00000000}},
        Case{"same_size_copies_even_transparent_colours",
             2,
             1,
             {0x00123456, 0x80FFFFFF},
             2,
             1,
             {0x00123456, 0x80FFFFFF}}),
    [](const auto& info) { return std::string(info.param.rule); });

// One colour, opaque or not, stays that colour at every size, up and down and
// both at once.
TEST(Resample, OneColourStaysThatColour) {
  // Low and partial alpha expose rounding in between: 0x33 at alpha 0x80, premultiplied and
  // rounded to 8 bits, is 26, which comes back as 52 instead of 51. The last size pair shrinks the
  // width while growing the height.
  for (const std::uint32_t colour : {0xFF336699u, 0x80336699u, 0x01FFFFFFu, 0xFE0A0B0Cu})
    for (const auto& [from, to] : {std::pair{std::pair{7, 5}, std::pair{11, 8}},
                                   std::pair{std::pair{11, 8}, std::pair{7, 5}},
                                   std::pair{std::pair{640, 38}, std::pair{960, 57}},
                                   std::pair{std::pair{1280, 76}, std::pair{800, 47}},
                                   std::pair{std::pair{5, 3}, std::pair{3, 9}}}) {
      const Frame f =
          frame_of(from.first, from.second,
                   std::vector<std::uint32_t>(std::size_t(from.first) * from.second, colour));
      const Frame got = resample(f, to.first, to.second);
      ASSERT_EQ(got.pixels.size(), std::size_t(to.first) * to.second);
      // Counting mismatches gives one failure per colour and size pair instead of one for each
      // pixel.
      int wrong = 0;
      for (std::uint32_t p : got.pixels) wrong += p != colour;
      EXPECT_EQ(wrong, 0) << hex(colour) << " " << from.first << "x" << from.second << " -> "
                          << to.first << "x" << to.second;
    }
}

TEST(Resample, NothingToOrFromGivesAnEmptyFrame) {
  const Frame one = frame_of(1, 1, {kWhite});
  for (const auto& [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, 2}}) {
    const Frame got = resample(one, w, h);
    EXPECT_TRUE(got.pixels.empty());
    // The width is 0 even when 3 x 0 was asked for, so the requested side is not carried over.
    EXPECT_EQ(got.width, 0);
  }
  EXPECT_TRUE(resample(Frame{}, 4, 4).pixels.empty());
}

}  // namespace
}  // namespace decode
