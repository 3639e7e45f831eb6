// The start pictures decoded ahead on other threads: each control must get
// the picture that decoding it at once gives, whatever the set holds.
#include <gtest/gtest.h>

#include "controls/box_picture.h"
#include "test_support/qt_app.h"

using namespace window;
using namespace window::qt;

namespace {

void expect_same(const std::optional<BoxPicture>& got, const std::optional<BoxPicture>& want,
                 std::string_view name) {
  ASSERT_EQ(got.has_value(), want.has_value()) << name;
  if (!want) return;
  EXPECT_EQ(got->has_alpha, want->has_alpha) << name;
  EXPECT_EQ(got->delays_ms, want->delays_ms) << name;
  ASSERT_EQ(got->frames.size(), want->frames.size()) << name;
  for (std::size_t i = 0; i < want->frames.size(); ++i) {
    EXPECT_EQ(got->frames[i].format(), want->frames[i].format()) << name;
    EXPECT_EQ(got->frames[i], want->frames[i]) << name << " frame " << i;
  }
}

}  // namespace

TEST(PicturesAhead, EachNameGivesThePictureDecodedAtOnce) {
  // JPEG, PNG with alpha, an icon; a name twice, an empty one, and one that is
  // no embedded file.
  const std::vector<std::string_view> asked = {
      "support_page.jpg", "hand.png", "window_icon.ico", "logo.jpg", "hand.png", "", "no_such.png"};
  std::vector<std::optional<BoxPicture>> at_once;
  for (std::string_view name : asked) at_once.push_back(decode_box_picture(asset_bytes(name)));
  ASSERT_TRUE(at_once[0] && at_once[1] && at_once[2] && at_once[3]);
  EXPECT_TRUE(at_once[1]->has_alpha);
  {
    StartPictures ahead(asked);
    // The set itself holds a result for every name it was given, so a set
    // that decoded nothing ahead (and left asset_picture to decode each name
    // itself) fails here.
    for (std::size_t k = 0; k < asked.size(); ++k) {
      const auto held = ahead.take(asked[k]);
      ASSERT_EQ(held.has_value(), !asked[k].empty()) << asked[k];
      if (held) expect_same(box_picture_of(*held), at_once[k], asked[k]);
    }
    EXPECT_FALSE(ahead.take("tip_strip.png"));
    for (std::size_t k = 0; k < asked.size(); ++k)
      expect_same(asset_picture(asked[k], &ahead), at_once[k], asked[k]);
    // A name the set was not given is decoded when it is asked for.
    expect_same(asset_picture("tip_strip.png", &ahead),
                decode_box_picture(asset_bytes("tip_strip.png")), "tip_strip.png");
  }
  // Without a set the pictures are decoded on demand.
  expect_same(asset_picture("logo.jpg"), at_once[3], "logo.jpg");
}
