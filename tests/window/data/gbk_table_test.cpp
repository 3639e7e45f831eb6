// GBK over its whole domain: every lone byte, every byte pair and every BMP
// character, against one table digest that the Linux (iconv) and the Windows
// (code page 936) builds must both give.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "window/gbk.h"

namespace window {
namespace {

std::string utf8_of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// FNV-1a over each input and its output, each closed by a byte that neither
// contains, so that no two different tables can be a mere regrouping.
class Digest {
 public:
  void add(const std::string& input, const std::string& output) {
    feed(input);
    feed(output);
  }
  std::uint64_t value() const { return h_; }

 private:
  void feed(const std::string& s) {
    for (unsigned char c : s) h_ = (h_ ^ c) * 0x100000001B3ULL;
    h_ = (h_ ^ 0x100) * 0x100000001B3ULL;
  }
  std::uint64_t h_ = 0xCBF29CE484222325ULL;
};

bool replaced(const std::string& utf8) {
  return utf8.find("\uFFFD") != std::string::npos;
}

// The digests were taken from the Linux build and match the Windows build under wine. A change
// here means one platform now reads or writes some text differently from the other.
TEST(GbkTable, LoneBytesAndPairsDecodeAlikeOnEveryPlatform) {
  Digest lone, pairs;
  int lone_read = 0, pairs_read = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string in(1, static_cast<char>(b));
    const std::string out = gbk_to_utf8(in);
    lone.add(in, out);
    lone_read += !replaced(out);
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string out = gbk_to_utf8(in);
      pairs.add(in, out);
      pairs_read += !replaced(out);
    }
  EXPECT_EQ(lone_read, 1);  // 80 is the euro sign
  EXPECT_EQ(pairs_read, 23940);
  EXPECT_EQ(lone.value(), 0x00C993806E4B21B6ULL);
  EXPECT_EQ(pairs.value(), 0x5FD90ABC87B583C3ULL);
}

TEST(GbkTable, EveryBmpCharacterEncodesAlikeOnEveryPlatform) {
  Digest characters;
  int written = 0;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string in = utf8_of(c);
    const std::string out = utf8_to_gbk(in);
    characters.add(in, out);
    written += out != "?";
  }
  EXPECT_EQ(written, 23941);  // every character that some byte or pair reads as, and no other
  EXPECT_EQ(characters.value(), 0xDCE909ACEEBD7690ULL);
}

struct UserAreaCase {
  const char* rule;
  std::string gbk_bytes;
  std::string utf8;
};

class GbkUserArea : public ::testing::TestWithParam<UserAreaCase> {};

// The ends of each user-defined block and of the unassigned places after
// them read as private-use characters, and those write back as the same pair.
TEST_P(GbkUserArea, ReadsAndWritesBothWays) {
  EXPECT_EQ(gbk_to_utf8(GetParam().gbk_bytes), GetParam().utf8);
  EXPECT_EQ(utf8_to_gbk(GetParam().utf8), GetParam().gbk_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, GbkUserArea,
    ::testing::Values(UserAreaCase{"first_block_first", "\xAA\xA1", "\uE000"},
                      UserAreaCase{"first_block_last", "\xAF\xFE", "\uE233"},
                      UserAreaCase{"second_block_first", "\xF8\xA1", "\uE234"},
                      UserAreaCase{"second_block_last", "\xFE\xFE", "\uE4C5"},
                      UserAreaCase{"third_block_first", "\xA1\x40", "\uE4C6"},
                      UserAreaCase{"third_block_across_7f", "\xA1\x7E\xA1\x80", "\uE504\uE505"},
                      UserAreaCase{"third_block_last", "\xA7\xA0", "\uE765"},
                      UserAreaCase{"unassigned_first", "\xA2\xAB", "\uE766"},
                      UserAreaCase{"unassigned_low_trail",
                                   "a\xFE\x50"
                                   "b",
                                   "a\uE815b"},
                      UserAreaCase{"unassigned_last", "\xFE\xA0", "\uE864"},
                      UserAreaCase{"among_hanzi", "\xC0\xE2\xAA\xA1\xC0\xE2", "棱\uE000棱"}),
    [](const auto& info) { return std::string(info.param.rule); });

struct RefusalCase {
  const char* rule;
  std::string utf8;
  std::string gbk_bytes;
};

class GbkRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Characters without a GBK form of their own: none is replaced by a
// look-alike, and the private-use characters past the area have no pair.
TEST_P(GbkRefusal, BecomesAQuestionMark) {
  EXPECT_EQ(utf8_to_gbk(GetParam().utf8), GetParam().gbk_bytes);
}

INSTANTIATE_TEST_SUITE_P(Characters, GbkRefusal,
                         ::testing::Values(RefusalCase{"cent_sign", "a¢b", "a?b"},
                                           RefusalCase{"broken_bar", "¦", "?"},
                                           RefusalCase{"feminine_ordinal", "ª", "?"},
                                           RefusalCase{"after_the_user_area", "\uE865", "?"},
                                           RefusalCase{"lone_byte_ff_form", "\uF8F5", "?"},
                                           RefusalCase{"replacement_character", "\uFFFD", "?"},
                                           RefusalCase{"user_area_lead_bad_continuation",
                                                       "\xEE\x80"
                                                       "A",
                                                       "?"}),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
}  // namespace window
