#include "decode/stored_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"

namespace decode {
namespace {

using decode_test::frame_of;

// Runs longer than one code holds, literals longer than one code holds, a
// run of two, single pixels between runs, alpha: 23 x 20 pixels.
std::vector<std::uint32_t> mixed_pixels() {
  std::vector<std::uint32_t> p(300, 0xFF000000);  // a run over two codes
  for (std::uint32_t i = 0; i < 140; ++i) p.push_back(0xFF000000 | (i * 0x010203));
  p.push_back(0x80FF0000);
  p.push_back(0x80FF0000);
  p.push_back(0x00123456);
  p.push_back(0xFFFFFFFF);
  p.resize(460, 0xFF00FF00);
  return p;
}

TEST(StoredPixels, GiveBackEveryPixel) {
  const std::vector<std::uint32_t> pixels = mixed_pixels();
  const std::vector<std::uint8_t> stored = store_pixels(frame_of(23, 20, pixels));
  EXPECT_LT(stored.size(), pixels.size() * 4) << "runs are coded";
  const auto got = read_stored_pixels(stored);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->frames.size(), 1u);
  const Frame& f = got->frames[0];
  EXPECT_EQ(f.width, 23);
  EXPECT_EQ(f.height, 20);
  EXPECT_EQ(std::vector<std::uint32_t>(f.pixels.begin(), f.pixels.end()), pixels);
  EXPECT_EQ(f.delay_ms, 0);
  EXPECT_TRUE(got->has_alpha);

  const auto opaque = read_stored_pixels(store_pixels(frame_of(2, 1, {0xFF010203, 0xFF040506})));
  ASSERT_TRUE(opaque);
  EXPECT_FALSE(opaque->has_alpha);
}

// Bytes that are not a whole stored picture are none, whatever they promise.
TEST(StoredPixels, RefuseWhatIsNotAWholePicture) {
  const std::vector<std::uint8_t> good = store_pixels(frame_of(23, 20, mixed_pixels()));
  auto with = [&good](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> cut = good, longer = good, short_by_a_run = good;
  cut.resize(good.size() - 1);
  longer.push_back(0);
  short_by_a_run.resize(good.size() - 5);  // the last run (one code and its pixel) gone
  for (const Case& c : {
           Case{"empty", {}},
           Case{"another magic", with(0, {'X', 'H', 'Y', 'P', 'I', 'X', 'E', 'L', 'S', '2'})},
           Case{"no width", with(10, {0, 0, 0, 0})},
           Case{"too wide", with(10, {0x00, 0x80, 0, 0})},  // 32768
           Case{"over the pixels of a frame", with(10, {0xFF, 0x7F, 0, 0, 0x01, 0x08, 0, 0})},
           Case{"more pixels promised", with(14, {21, 0, 0, 0})},
           Case{"fewer pixels promised", with(14, {19, 0, 0, 0})},
           Case{"cut inside a pixel", cut},
           Case{"a byte after the runs", longer},
           Case{"a run short", short_by_a_run},
       })
    EXPECT_FALSE(read_stored_pixels(c.bytes)) << c.what;
}

}  // namespace
}  // namespace decode
