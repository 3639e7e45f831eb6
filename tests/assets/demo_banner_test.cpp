// The demo content server's banner: an animated GIF of the banner area's
// size that loops, read block by block from its own structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Gif {
  int width = 0;
  int height = 0;
  int frames = 0;
  bool loops = false;
  int shortest_delay_cs = 0;  // the smallest frame delay, in 1/100 s
};

std::optional<Gif> read_gif(const std::vector<std::uint8_t>& b) {
  auto le16 = [&](std::size_t at) { return b[at] | b[at + 1] << 8; };
  if (b.size() < 13 || std::string(b.begin(), b.begin() + 6) != "GIF89a") return std::nullopt;
  Gif g;
  g.width = le16(6);
  g.height = le16(8);
  std::size_t at = 13;
  if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // global colour table
  // Skips a run of data sub-blocks; false when it runs past the end.
  auto skip_sub_blocks = [&]() {
    while (at < b.size()) {
      const std::uint8_t n = b[at++];
      if (n == 0) return true;
      at += n;
    }
    return false;
  };
  while (at < b.size()) {
    const std::uint8_t block = b[at++];
    if (block == 0x3b) return at == b.size() ? std::optional(g) : std::nullopt;  // trailer
    if (at >= b.size()) return std::nullopt;
    if (block == 0x21) {
      const std::uint8_t label = b[at++];
      if (label == 0xf9 && at + 5 < b.size()) {  // graphic control: the frame delay
        const int delay = le16(at + 2);
        g.shortest_delay_cs = g.frames == 0 ? delay : std::min(g.shortest_delay_cs, delay);
      }
      if (label == 0xff && at + 12 < b.size() &&
          std::string(b.begin() + at + 1, b.begin() + at + 12) == "NETSCAPE2.0") {
        g.loops = true;
      }
      if (!skip_sub_blocks()) return std::nullopt;
    } else if (block == 0x2c) {
      if (at + 9 > b.size()) return std::nullopt;
      const std::uint8_t flags = b[at + 8];
      at += 9;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);  // local colour table
      at += 1;                                          // LZW minimum code size
      if (!skip_sub_blocks()) return std::nullopt;
      ++g.frames;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no trailer
}

TEST(DemoBanner, IsALoopingAnimationOfTheBannerAreasSize) {
  std::ifstream in(XHY_DEMO_BANNER, std::ios::binary);
  ASSERT_TRUE(in) << "cannot open " << XHY_DEMO_BANNER;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto gif = read_gif(bytes);
  ASSERT_TRUE(gif.has_value()) << "not a well-formed GIF89a";
  EXPECT_EQ(gif->width, 640);
  EXPECT_EQ(gif->height, 150);
  EXPECT_GE(gif->frames, 3);
  EXPECT_TRUE(gif->loops);
  EXPECT_GE(gif->shortest_delay_cs, 50) << "frames change too fast to be read";
}

}  // namespace
