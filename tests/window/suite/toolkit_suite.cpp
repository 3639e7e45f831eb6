// The toolkit suite's cases (toolkit_suite.h): the same table on every layer.
#include "toolkit_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support/gbk.h"
#include "window/description.h"
#include "window/window_access.h"

namespace suite {
namespace {

using window::Colour;
using window::EventArgs;
using window::Value;
using window::WindowHandle;
namespace prop = window::prop;
namespace sb = prop::super_btn;
namespace event = window::event;

constexpr int kVkTab = 0x09, kVkReturn = 0x0D, kVkA = 0x41;

struct Seen {
  std::string control;
  int event;
  EventArgs args;
  friend bool operator==(const Seen& a, const Seen& b) {
    return a.control == b.control && a.event == b.event && a.args.a == b.args.a &&
           a.args.b == b.args.b && a.args.c == b.args.c;
  }
};

std::string describe(const Seen& s) {
  return s.control + ':' + std::to_string(s.event) + '(' + std::to_string(s.args.a) + ',' +
         std::to_string(s.args.b) + ',' + std::to_string(s.args.c) + ')';
}

class ToolkitSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { driver().start(); }
  void SetUp() override {
    window::set_event_observer([this](WindowHandle, std::string_view c, int e, const EventArgs& a) {
      seen_.push_back({std::string(c), e, a});
    });
    w_ = window::load_window(window::main_window_description(), {});
    ASSERT_TRUE(window::window_exists(w_));
    driver().settle();
    seen_.clear();
  }
  void TearDown() override {
    window::set_event_observer({});
    window::close_window(w_);
    driver().settle();
  }
  std::size_t count(std::string_view control, int e) const {
    return static_cast<std::size_t>(std::count_if(seen_.begin(), seen_.end(), [&](const Seen& s) {
      return s.control == control && s.event == e;
    }));
  }
  ::testing::AssertionResult saw(const Seen& s) const {
    if (std::find(seen_.begin(), seen_.end(), s) != seen_.end())
      return ::testing::AssertionSuccess();
    std::string all;
    for (const Seen& e : seen_) all += ' ' + describe(e);
    return ::testing::AssertionFailure() << describe(s) << " not among" << all;
  }

  WindowHandle w_;
  std::vector<Seen> seen_;
};

// ---------------------------------------------------------------- properties and clamps

struct PropertyCase {
  const char* rule;
  const char* control;
  int number;
  Value written, read;
};

void PrintTo(const PropertyCase& c, std::ostream* os) {
  *os << c.rule;
}

class Properties : public ToolkitSuite, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(Properties, AWriteIsConvertedClampedAndReadBack) {
  const PropertyCase& c = GetParam();
  window::set_property(w_, c.control, c.number, c.written);
  driver().settle();
  EXPECT_EQ(window::get_property(w_, c.control, c.number), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, Properties,
    ::testing::Values(
        PropertyCase{"EditBoxContent", "生命线", prop::kContent, std::string("12.5"),
                     std::string("12.5")},
        PropertyCase{"EditBoxContentFromAnInt", "收盘价", prop::kContent, 7, std::string("7")},
        PropertyCase{"PicBoxModeAbove2Is2", "图片框1", prop::kDisplayMode, 7, 2},
        PropertyCase{"PicBoxModeBelow0Is0", "图片框1", prop::kDisplayMode, -1, 0},
        PropertyCase{"PicBoxBackground", "图片框1", prop::kBackground, Colour{0x123456},
                     Colour{0x123456}},
        PropertyCase{"PicBoxAnimateOffFromAText", "图片框1", prop::kAnimate, std::string(), false},
        PropertyCase{"PicBoxUnknownNumberReads0", "图片框1", 30, 5, 0},
        PropertyCase{"PushButtonCaption", "按钮1", prop::kCaption, std::string("ok"),
                     std::string("ok")},
        PropertyCase{"TimerIntervalBelow0Is0", "时钟1", prop::kInterval, -5, 0},
        PropertyCase{"TimerIntervalFromAText", "时钟1", prop::kInterval, std::string("2000"), 2000},
        PropertyCase{"LabelCaptionFromAnInt", "透明标签32", prop::kCaption, 12, std::string("12")},
        PropertyCase{"LabelEffectBelow0Is0", "透明标签32", prop::kTextEffect, -3, 0},
        PropertyCase{"LabelHAlignAbove2Is2", "透明标签31", prop::kHAlign, 9, 2},
        PropertyCase{"LabelVAlignAbove2Is2", "透明标签31", prop::kVAlign, 5, 2},
        PropertyCase{"LabelColour", "透明标签31", prop::kTextColour, Colour{0x00FF00},
                     Colour{0x00FF00}},
        PropertyCase{"SuperBtnStyleAbove2Is2", "超级按钮1", sb::kBtnStyle, 5, 2},
        PropertyCase{"SuperBtnAlignAbove3Is3", "超级按钮1", sb::kAlignStyle, 9, 3},
        PropertyCase{"SuperBtnCaption", "超级按钮1", sb::kCaption, std::string("go"),
                     std::string("go")},
        PropertyCase{"SuperBtnCheckedWithoutCheckBox", "超级按钮1", sb::kChecked, 1, true},
        PropertyCase{"TabSecondChosen", "高级选择夹1", prop::kCurrentTab, 1, 1},
        PropertyCase{"TabOutOfRangeRefused", "高级选择夹1", prop::kCurrentTab, 5, 0}),
    [](const auto& info) { return std::string(info.param.rule); });

// ---------------------------------------------------------------- state colours

// The calculate button: white on red outside, under the pointer and focused.
TEST_F(ToolkitSuite, TheCalculateButtonKeepsWhiteOnRedInEveryState) {
  constexpr std::uint32_t kRed = 0x0000FF;
  driver().focus(w_, "生命线");
  driver().hover_away(w_);
  EXPECT_EQ(driver().colour_at(w_, "超级按钮1", 3, 3), kRed) << "outside";
  driver().hover(w_, "超级按钮1");
  EXPECT_EQ(driver().colour_at(w_, "超级按钮1", 3, 3), kRed) << "over";
  driver().hover_away(w_);
  driver().focus(w_, "超级按钮1");
  EXPECT_EQ(driver().colour_at(w_, "超级按钮1", 3, 3), kRed) << "focused";
}

// With the system's colours the face is the button face, a lighter shade of
// it under the pointer.
TEST_F(ToolkitSuite, WithTheSystemsColoursTheHoveredFaceIsLighter) {
  window::set_property(w_, "超级按钮1", sb::kDefaultColour, 1);
  driver().focus(w_, "生命线");
  driver().hover_away(w_);
  const std::uint32_t face = window::shown_colour(window::kSystemFace, driver().system_colours());
  EXPECT_EQ(driver().colour_at(w_, "超级按钮1", 3, 3), face) << "outside";
  driver().hover(w_, "超级按钮1");
  EXPECT_EQ(driver().colour_at(w_, "超级按钮1", 3, 3), window::shade(face, 110, 100)) << "over";
  driver().hover_away(w_);
  driver().focus(w_, "超级按钮1");
  EXPECT_EQ(driver().colour_at(w_, "超级按钮1", 3, 3), face) << "focused";
}

// The hint shows while the pointer rests on the button, from the settings
// or written later.
TEST_F(ToolkitSuite, TheSuperButtonsToolTipIsItsHint) {
  EXPECT_EQ(driver().tool_tip(w_, "超级按钮1"), L"");
  window::set_property(w_, "超级按钮1", sb::kToolTip, gbk("计算高抛低吸"));
  EXPECT_EQ(driver().tool_tip(w_, "超级按钮1"), L"\u8ba1\u7b97\u9ad8\u629b\u4f4e\u5438");
  window::set_property(w_, "超级按钮1", sb::kToolTip, gbk("算"));
  EXPECT_EQ(driver().tool_tip(w_, "超级按钮1"), L"\u7b97");
}

// ---------------------------------------------------------------- pages

// A control on the first page shows only with its page, and keeps the shown
// state it was given while its page was away.
TEST_F(ToolkitSuite, AControlOnAPageKeepsItsWantedStateWhileItsPageIsAway) {
  EXPECT_TRUE(driver().seen(w_, "生命线"));
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 1);
  EXPECT_FALSE(driver().seen(w_, "图片框2"));
  EXPECT_FALSE(driver().seen(w_, "生命线"));
  window::set_property(w_, "图片框2", prop::kVisible, false);
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 0);
  EXPECT_FALSE(driver().seen(w_, "图片框2"));
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 1);
  window::set_property(w_, "图片框2", prop::kVisible, true);
  EXPECT_FALSE(driver().seen(w_, "图片框2"));
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 0);
  EXPECT_TRUE(driver().seen(w_, "图片框2"));
  EXPECT_TRUE(driver().seen(w_, "生命线"));
}

// ---------------------------------------------------------------- events and their arguments

TEST_F(ToolkitSuite, InputBecomesEventsWithTheirArguments) {
  driver().click(w_, "透明标签32", 5, 6);
  EXPECT_TRUE(saw({"透明标签32", event::kLeftDown, {5, 6, 0}}));
  EXPECT_TRUE(saw({"透明标签32", event::kLeftUp, {5, 6, 0}}));
  seen_.clear();
  driver().click(w_, "按钮1", 40, 40);
  EXPECT_EQ(count("按钮1", event::kClicked), 1u);
  driver().click(w_, "超级按钮1", 20, 20);
  EXPECT_EQ(count("超级按钮1", event::kClicked), 1u);
  driver().focus(w_, "生命线");
  seen_.clear();
  driver().key(kVkA);
  EXPECT_TRUE(saw({"生命线", event::kKeyDown, {kVkA, 0, 0}}));
  EXPECT_TRUE(saw({"生命线", event::kKeyUp, {kVkA, 0, 0}}));
  driver().key(kVkTab, true);
  EXPECT_TRUE(saw({"生命线", event::kKeyDown, {kVkTab, window::kKeyShift, 0}}));
}

// ---------------------------------------------------------------- focus moves

TEST_F(ToolkitSuite, TabAndShiftTabGoRoundTheFocusOrderAndEnterMovesOn) {
  const std::vector<std::string> order = window::focus_order(w_);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(driver().focused(w_), order.front());
  for (std::size_t k = 1; k <= order.size(); ++k) {
    driver().key(kVkTab);
    EXPECT_EQ(driver().focused(w_), order[k % order.size()]) << "tab " << k;
  }
  driver().key(kVkTab, true);
  EXPECT_EQ(driver().focused(w_), order.back()) << "shift+tab";
  driver().focus(w_, "收盘价");
  driver().key(kVkReturn);
  EXPECT_EQ(driver().focused(w_), "换手率") << "enter";
}

// A box the keys reach has its text selected; one the focus reaches because
// the focused control was hidden has nothing selected, the caret at the end.
TEST_F(ToolkitSuite, FocusByTheKeysSelectsABoxsTextAQuietMoveDoesNot) {
  window::set_property(w_, "生命线", prop::kContent, std::string("12.5"));
  window::set_property(w_, "收盘价", prop::kContent, std::string("3.25"));
  driver().focus(w_, "按钮1");
  driver().key(kVkTab);
  ASSERT_EQ(driver().focused(w_), "生命线");
  EXPECT_EQ(driver().selection(w_, "生命线"), std::pair(0, 4));
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 1);
  driver().settle();
  ASSERT_EQ(driver().focused(w_), "收盘价");
  EXPECT_EQ(driver().selection(w_, "收盘价"), std::pair(4, 4));
}

}  // namespace
}  // namespace suite
