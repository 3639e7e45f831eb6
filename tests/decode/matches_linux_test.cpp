// This platform's decoder against the Linux one, fixture by fixture, on the
// formats whose pixels come from the platform's codecs (PNG, JPEG, BMP, ICO,
// CUR): the same frames, the same has_alpha, every pixel within the format's
// allowance below; the first pixel over it is reported by x, y and both values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "decode/picture.h"
#include "fixtures.h"
#include "reference.h"

namespace decode {
namespace {

using decode_test::Fixture;

// Per channel. Lossless formats must agree exactly. A JPEG's inverse DCT is
// the codec's choice (libjpeg's default integer transform rounds its own way),
// so a level either way is allowed. Semi-transparent pixels of BMP-coded icons
// go through Qt's premultiplied form on Linux, which may lose one level in a
// colour channel.
int allowance(const Fixture& f) {
  switch (sniff_format(f.bytes)) {
    case Format::kJpeg:
    case Format::kIcon:
    case Format::kCursor:
      return 1;
    default:
      return 0;
  }
}

bool from_the_platform(const Fixture& f) {
  const Format format = sniff_format(f.bytes);
  return format != Format::kGif && format != Format::kPcx;
}

// Fully transparent pixels are equal whatever colour they carry.
int channel_distance(std::uint32_t a, std::uint32_t b) {
  if ((a >> 24) == 0 && (b >> 24) == 0) return 0;
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// Chroma stored at half resolution is brought back up by the codec's own rule:
// libjpeg interpolates between chroma samples, the Windows codec repeats each
// one. Where the colour changes, a pixel beside the edge may so take the
// colour of the other side: in a JPEG such a pixel is allowed if it matches
// (within a level) some Linux pixel of its 3 x 3 neighbourhood, so that the
// colours are the same and an edge moves by a pixel at most.
bool matches_a_neighbour(const decode_test::ReferenceFrame& want, int x, int y, std::uint32_t got) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= want.width || ny >= want.height) continue;
      if (channel_distance(got, want.pixels[std::size_t(ny) * want.width + nx]) <= 1) return true;
    }
  return false;
}

TEST(MatchesLinux, EveryPlatformDecodedFixture) {
  int compared = 0;
  for (const Fixture& f : decode_test::valid_fixtures()) {
    if (!from_the_platform(f)) continue;
    SCOPED_TRACE(f.name);
    const auto found = decode_test::loaded_pack().find(decode_test::reference_key(f.name));
    ASSERT_NE(found, decode_test::loaded_pack().end()) << "no Linux reference";
    const decode_test::Reference linux = decode_test::reference_from_bytes(found->second);
    const auto picture = decode_picture(f.bytes);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->has_alpha, linux.has_alpha);
    ASSERT_EQ(picture->frames.size(), linux.frames.size());
    for (std::size_t i = 0; i < linux.frames.size(); ++i) {
      const Frame& got = picture->frames[i];
      const decode_test::ReferenceFrame& want = linux.frames[i];
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.height, want.height);
      EXPECT_EQ(got.delay_ms, want.delay_ms);
      int by_one = 0, moved = 0;
      for (std::size_t p = 0; p < want.pixels.size(); ++p) {
        const int x = static_cast<int>(p % want.width), y = static_cast<int>(p / want.width);
        const int distance = channel_distance(got.pixels[p], want.pixels[p]);
        if (distance == 0) continue;
        if (distance <= allowance(f)) {
          ++by_one;
        } else if (sniff_format(f.bytes) == Format::kJpeg &&
                   matches_a_neighbour(want, x, y, got.pixels[p])) {
          ++moved;
        } else {
          ADD_FAILURE() << std::hex << "pixel (" << std::dec << x << ", " << y << std::hex
                        << ") is " << got.pixels[p] << ", Linux " << want.pixels[p];
          break;
        }
      }
      if (by_one || moved)
        std::printf("%s: %d pixels differ by 1, %d beside a colour edge\n", f.name.c_str(), by_one,
                    moved);
    }
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

}  // namespace
}  // namespace decode
