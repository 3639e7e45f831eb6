/*
 * Pins down the integer arithmetic of placing a picture in a box and of blending ARGB pixels over
 * a background. Two tables of cases feed one parameterized test each, and a separate test runs the
 * in-place form of the blend over an array. Expected values are written out as literals instead of
 * being computed, so a change in rounding shows up as a failing named case.
 */
#include <gtest/gtest.h>

#include "decode/placement.h"

namespace decode {
namespace {

struct PlaceCase {
  // Doubles as the gtest case name through the lambda below, so it has to be unique in its table
  // and made of letters, digits and underscores.
  const char* rule;
  int mode, box_w, box_h, pic_w, pic_h;
  Rect want;
};

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, LandsWhereTheModeSays) {
  const PlaceCase& c = GetParam();
  const Rect got = place_picture(c.mode, c.box_w, c.box_h, c.pic_w, c.pic_h);
  EXPECT_EQ(got.x, c.want.x);
  EXPECT_EQ(got.y, c.want.y);
  EXPECT_EQ(got.width, c.want.width);
  EXPECT_EQ(got.height, c.want.height);
}

// In mode 2 the scaled side rounds half up, while the centring offset rounds down. For 50 x 200 in
// a 100 x 50 box the scale is 1/4, the width 12.5 becomes 13, and x is (100 - 13) / 2 = 43.5, kept
// as 43. A side that would round to nothing stays at 1: 10000 x 1 in 100 x 100 gives height 1 at y
// 49.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlaceTest,
    ::testing::Values(
        PlaceCase{"mode0_natural_size_larger_than_box", 0, 640, 150, 800, 200, {0, 0, 800, 200}},
        PlaceCase{"mode0_natural_size_smaller_than_box", 0, 640, 150, 100, 20, {0, 0, 100, 20}},
        PlaceCase{"mode1_stretches_each_direction", 1, 640, 150, 320, 50, {0, 0, 640, 150}},
        PlaceCase{"mode1_shrinks_too", 1, 640, 150, 1000, 1000, {0, 0, 640, 150}},
        PlaceCase{"mode2_small_centred_rounding_down", 2, 100, 100, 50, 31, {25, 34, 50, 31}},
        PlaceCase{"mode2_exact_fit", 2, 640, 150, 640, 150, {0, 0, 640, 150}},
        PlaceCase{"mode2_wide_limited_by_width", 2, 100, 50, 400, 100, {0, 12, 100, 25}},
        PlaceCase{"mode2_tall_limited_by_height_half_up", 2, 100, 50, 50, 200, {43, 0, 13, 50}},
        PlaceCase{"mode2_larger_one_way_only", 2, 100, 100, 200, 50, {0, 37, 100, 25}},
        PlaceCase{"mode2_rounds_half_up", 2, 10, 10, 20, 3, {0, 4, 10, 2}},
        PlaceCase{"mode2_thin_side_keeps_one_pixel", 2, 100, 100, 10000, 1, {0, 49, 100, 1}},
        PlaceCase{"mode2_equal_ratios", 2, 100, 50, 200, 100, {0, 0, 100, 50}},
        PlaceCase{"mode2_empty_box", 2, 0, 0, 10, 10, {0, 0, 0, 0}},
        PlaceCase{"mode2_huge_values_do_not_overflow",
                  2,
                  30000,
                  30000,
                  32767,
                  32767,
                  {0, 0, 30000, 30000}},
        PlaceCase{"unknown_mode_counts_as_0", 7, 10, 10, 20, 20, {0, 0, 20, 20}},
        PlaceCase{"no_pixels_lands_nowhere", 1, 10, 10, 0, 5, {0, 0, 0, 0}},
        PlaceCase{"negative_box_counts_as_0", 1, -5, 10, 4, 4, {0, 0, 0, 10}}),
    [](const auto& info) { return std::string(info.param.rule); });

struct BlendCase {
  const char* rule;
  // Colours are 0xAARRGGBB; the background's top byte has no effect and the result is opaque.
  std::uint32_t argb, background, want;
};

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendTest, BlendsEachChannel) {
  EXPECT_EQ(blend_over(GetParam().argb, GetParam().background), GetParam().want);
}

// Each channel is (colour * alpha + background * (255 - alpha)) / 255, rounded to nearest. For
// 0x10 at alpha 0x40 over 0xF0 that is (16 * 64 + 240 * 191) / 255 = 183.8, so 184 or 0xB8;
// rounding down would give 0xB7.
INSTANTIATE_TEST_SUITE_P(
    Channels, BlendTest,
    ::testing::Values(BlendCase{"opaque_stays_as_it_is", 0xFF123456, 0x00FFFFFF, 0xFF123456},
                      BlendCase{"transparent_gives_background", 0x00123456, 0x00ABCDEF, 0xFFABCDEF},
                      BlendCase{"half_over_black", 0x80FF0000, 0x00000000, 0xFF800000},
                      BlendCase{"rounds_to_nearest_not_down", 0x40102030, 0x00F0F0F0, 0xFFB8BCC0},
                      BlendCase{"alpha_1_moves_one_step", 0x01FFFFFF, 0x00000000, 0xFF010101},
                      BlendCase{"alpha_254_keeps_background_trace", 0xFE000000, 0x00FFFFFF,
                                0xFF010101},
                      BlendCase{"background_top_byte_ignored", 0x00000000, 0xFF123456, 0xFF123456},
                      BlendCase{"channels_stay_apart", 0x80FF00FF, 0x0000FF00, 0xFF807F80}),
    [](const auto& info) { return std::string(info.param.rule); });

// One opaque, one transparent and one half-covered pixel share an array, so a result written to
// the wrong element is noticed.
TEST(BlendSpan, BlendsEveryPixelInPlace) {
  std::uint32_t pixels[] = {0xFF010203, 0x00010203, 0x80FF0000};
  blend_over(pixels, 0x000000FF);
  EXPECT_EQ(pixels[0], 0xFF010203u);
  EXPECT_EQ(pixels[1], 0xFF0000FFu);
  EXPECT_EQ(pixels[2], 0xFF80007Fu);
}

}  // namespace
}  // namespace decode
