// The toolkit suite's cases (toolkit_suite.h): the same table on every layer.
#include "toolkit_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// Input fires its common event once, under the name of the control that
// gets it, whether or not the control uses it: nothing goes on to the
// controls that hold it.
TEST_F(ToolkitSuite, APressFiresOnceOnTheControlThatGetsIt) {
  struct Row {
    const char* control;
    int x, y;
  };
  for (const Row& r : {Row{"透明标签29", 10, 10}, Row{"透明标签31", 10, 10}, Row{"图片框5", 60, 15},
                       Row{"图片框2", 20, 20}, Row{"按钮1", 10, 10}}) {
    seen_.clear();
    driver().click(w_, r.control, r.x, r.y);
    std::vector<std::string> got;
    for (const Seen& s : seen_)
      if (s.event == event::kLeftDown || s.event == event::kLeftUp)
        got.push_back(s.control + ':' + std::to_string(s.event));
    EXPECT_EQ(got, (std::vector<std::string>{std::string(r.control) + ":-1",
                                             std::string(r.control) + ":-2"}));
  }
}

// Alt held: the key's events fire as without it, with the Alt bit.
TEST_F(ToolkitSuite, AltKeysFireTheirKeyEvents) {
  driver().focus(w_, "生命线");
  seen_.clear();
  driver().alt_key(kVkA);
  EXPECT_EQ(count("生命线", event::kKeyDown) - count("生命线", event::kKeyUp), 0u);
  EXPECT_TRUE(saw({"生命线", event::kKeyDown, {kVkA, window::kKeyAlt, 0}}));
  EXPECT_TRUE(saw({"生命线", event::kKeyUp, {kVkA, window::kKeyAlt, 0}}));
}

// The focus event fires once, at the show: later moves of the focus, by a
// click, by Tab, by the program or by a tab switch, fire none.
TEST_F(ToolkitSuite, FocusMovesAfterTheShowFireNoFocusEvent) {
  driver().click(w_, "生命线", 4, 4);
  driver().key(kVkTab);
  ASSERT_EQ(driver().focused(w_), "持股线");
  window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 1);
  driver().settle();
  ASSERT_EQ(driver().focused(w_), "收盘价");
  driver().focus(w_, "按钮1");
  EXPECT_EQ(std::count_if(seen_.begin(), seen_.end(),
                          [](const Seen& s) { return s.event == event::kFocusGained; }),
            0);
}

// A double click on a button: press, release, double click, release on the
// button, and the button clicked by each of its two presses.
TEST_F(ToolkitSuite, ADoubleClickOnAButtonClicksItTwice) {
  for (const char* button : {"按钮1", "超级按钮1"}) {
    seen_.clear();
    driver().double_click(w_, button, 10, 10);
    std::vector<std::string> mouse;
    for (const Seen& s : seen_)
      if (s.event <= event::kLeftDown && s.event >= event::kLeftDoubleClick)
        mouse.push_back(s.control + ':' + std::to_string(s.event));
    const std::string b(button);
    EXPECT_EQ(mouse, (std::vector<std::string>{b + ":-1", b + ":-2", b + ":-3", b + ":-2"}));
    EXPECT_EQ(count(button, event::kClicked), 2u) << button;
  }
}

// ---------------------------------------------------------------- frames

// Each edit box keeps its plain 1-pixel grey line frame whichever way the
// focus reaches it or leaves it: a click, typing, a walk of Tab presses, the
// second tab and back.
TEST_F(ToolkitSuite, EditBoxFramesStayHoweverTheFocusArrives) {
  constexpr std::uint32_t kFrameGrey = 0x7A7A7A;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a click into 生命线", [this] { driver().click(w_, "生命线", 4, 4); }},
      {"typing into 收盘价",
       [this] {
         driver().click(w_, "收盘价", 4, 4);
         driver().key(0x31);
       }},
      {"eight Tab presses",
       [] {
         for (int k = 0; k < 8; ++k) driver().key(kVkTab);
       }},
      {"the second tab and back",
       [this] {
         driver().click(w_, "生命线", 4, 4);
         window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 1);
         driver().settle();
         window::set_property(w_, "高级选择夹1", prop::kCurrentTab, 0);
         driver().settle();
       }},
  };
  for (const auto& [step, run] : steps) {
    run();
    for (const window::ControlRecord& r : window::main_window_description().controls) {
      if (r.kind != window::Kind::kEditBox) continue;
      const std::vector<std::uint32_t> ring = driver().ring(w_, r.name);
      ASSERT_FALSE(ring.empty()) << r.name;
      EXPECT_EQ(std::count(ring.begin(), ring.end(), kFrameGrey),
                static_cast<std::ptrdiff_t>(ring.size()))
          << r.name << " after " << step;
    }
  }
}

// ---------------------------------------------------------------- screen readers

// Each kind as its accessible rule has it: roles, names (a caption, the name
// while it is empty, the current tab's caption), the press of buttons and
// links; only the focus order's controls say that they take the focus.
TEST_F(ToolkitSuite, ScreenReadersGetEachKindsRoleNameAndPress) {
  using window::AccessRole;
  struct Row {
    const char* control;
    AccessRole role;
    const char* name;
    bool press;
  };
  for (const Row& r : {Row{"超级按钮1", AccessRole::kPushButton, "计算", true},
                       Row{"按钮1", AccessRole::kPushButton, "按钮1", true},
                       Row{"透明标签29", AccessRole::kLink, "澄川投研社 ", true},
                       Row{"透明标签30", AccessRole::kLink, "云栖观澜台", true},
                       Row{"透明标签32", AccessRole::kStaticText, "每周大盘图解", false},
                       Row{"低吸极限", AccessRole::kStaticText, "低吸极限", false},
                       Row{"图片框1", AccessRole::kGraphic, "图片框1", false},
                       Row{"高级选择夹1", AccessRole::kPageTabList, "K线在0.500上方", false},
                       Row{"生命线", AccessRole::kEditableText, "生命线", false}}) {
    const Driver::Accessible a = driver().accessible(w_, r.control);
    EXPECT_EQ(a.role, r.role) << r.control;
    EXPECT_EQ(a.name, r.name) << r.control;
    EXPECT_EQ(a.press, r.press) << r.control;
  }
  const std::vector<std::string> order = window::focus_order(w_);
  for (const window::ControlRecord& r : window::main_window_description().controls) {
    if (r.kind == window::Kind::kTimer) continue;
    const bool in_order = std::find(order.begin(), order.end(), r.name) != order.end();
    EXPECT_EQ(driver().accessible(w_, r.name).focusable, in_order) << r.name;
  }
}

// A reader's press follows a link once, as a click does, and clicks a button.
TEST_F(ToolkitSuite, AReadersPressFollowsALinkAndClicksAButton) {
  EXPECT_TRUE(driver().press_accessible(w_, "透明标签29"));
  driver().settle();
  EXPECT_EQ(count("透明标签29", event::kLeftDown), 1u);
  EXPECT_TRUE(driver().press_accessible(w_, "按钮1"));
  driver().settle();
  EXPECT_EQ(count("按钮1", event::kClicked), 1u);
  // No pointer was involved.
  EXPECT_EQ(count("按钮1", event::kLeftDown), 0u);
  EXPECT_FALSE(driver().press_accessible(w_, "低吸极限"));
}

// The advanced tab's two pages, as a reader lists them; choosing the second
// shows its empty page and names the tab list by it, choosing the first
// brings the support page back.
TEST_F(ToolkitSuite, TheTabsPagesAreListedAndChosenByAReader) {
  using P = Driver::Page;
  EXPECT_EQ(driver().pages(w_, "高级选择夹1"),
            (std::vector<P>{P{"K线在0.500上方", true}, P{"K线在0.500下方", false}}));
  ASSERT_TRUE(driver().choose_page(w_, "高级选择夹1", 1));
  driver().settle();
  EXPECT_FALSE(driver().seen(w_, "生命线"));
  EXPECT_EQ(driver().pages(w_, "高级选择夹1"),
            (std::vector<P>{P{"K线在0.500上方", false}, P{"K线在0.500下方", true}}));
  EXPECT_EQ(driver().accessible(w_, "高级选择夹1").name, "K线在0.500下方");
  ASSERT_TRUE(driver().choose_page(w_, "高级选择夹1", 0));
  driver().settle();
  EXPECT_TRUE(driver().seen(w_, "生命线"));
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
