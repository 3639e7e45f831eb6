// Each kind's rules as the runtime holds them (window/kinds/), over native
// seams that only record what they are asked: no toolkit, no window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/interval_timer.h"
#include "window/kinds/core_kinds.h"
#include "window/kinds/look.h"
#include "window/kinds/page_control.h"
#include "window/kinds/super_btn.h"
#include "window/kinds/trans_label.h"
#include "window/toolkit.h"

namespace window {
namespace {

namespace sb = prop::super_btn;

// ---------------------------------------------------------------- look

TEST(KindLook, ShadesStayInRangeAndTheDenseRenderIsNamedBesideItsPicture) {
  // A channel is multiplied by the first number and divided by the second in whole numbers: 0x80
  // is 128, and 128 * 1 / 2 is 64, or 0x40.
  EXPECT_EQ(shade(0x808080, 1, 2), 0x404040u);
  // 240 * 110 / 100 is 264, which would spill into the next channel without the clamp.
  EXPECT_EQ(shade(0xF0F0F0, 110, 100), 0xFFFFFFu);  // clamped at 255
  // 16, 32 and 48 become 17, 35 and 52 once the fractions are dropped, which is 0x11, 0x23 and
  // 0x34.
  EXPECT_EQ(shade(0x102030, 110, 100), 0x112334u);  // each channel alone
  // 240 * 100 / 112 is 214 after rounding down, or 0xD6.
  EXPECT_EQ(shade(0xF0F0F0, 100, 112), 0xD6D6D6u);  // the unchosen tab
  // The marker colour is replaced by the button face of the colours passed in, so the result
  // follows the system's scheme at the time of the call.
  EXPECT_EQ(shown_colour(kSystemFace, {.button_face = 0xC0C0C0}), 0xC0C0C0u);
  EXPECT_EQ(dense_name("logo.jpg"), std::optional<std::string>("logo@2x.jpg"));
  // The last dot counts as the start of the extension; earlier dots belong to the name.
  EXPECT_EQ(dense_name("a.b.png"), std::optional<std::string>("a.b@2x.png"));
  EXPECT_EQ(dense_name("noextension"), std::nullopt);
  // A dense picture has to be exactly twice as wide and twice as high. One pixel too many, or the
  // same size as the plain picture, rules it out.
  EXPECT_TRUE(dense_fits(80, 80, 160, 160));
  EXPECT_FALSE(dense_fits(80, 80, 160, 161));
  EXPECT_FALSE(dense_fits(80, 80, 80, 80));
}

// ---------------------------------------------------------------- transparent label

struct LabelLog final : NativeLabel {
  void show_caption(const std::string& gbk) override { calls.push_back("caption " + gbk); }
  void font_changed(const Font&) override { calls.push_back("font"); }
  void redraw() override { calls.push_back("redraw"); }
  // One list for the different calls, so a test checks their order as well as their number.
  std::vector<std::string> calls;
};

struct FlagCase {
  const char* rule;
  // Raw numbers as a settings stream may hold them, out of range included; the model has to bring
  // them into range itself.
  std::int32_t h_align, v_align, word_wrap;
  unsigned flags;
};

class LabelFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(LabelFlags, FollowTheAlignmentsAndWordWrap) {
  const FlagCase& c = GetParam();
  LabelLog log;
  TransLabelSettings s;
  s.h_align = c.h_align;
  s.v_align = c.v_align;
  s.word_wrap = c.word_wrap;
  EXPECT_EQ(TransLabelModel(s, log).text_flags(), c.flags);
}

// Left and top add no flag of their own. Word wrap replaces the single-line flag and fixes the
// vertical flag to the centre, so the wrapped row gets kVCenter although it asks for 2, the
// bottom.
INSTANTIATE_TEST_SUITE_P(
    Label, LabelFlags,
    ::testing::Values(
        FlagCase{"LeftTop", 0, 0, 0, dt::kNoClip | dt::kSingleLine},
        FlagCase{"LeftCentre", 0, 1, 0, dt::kNoClip | dt::kSingleLine | dt::kVCenter},
        FlagCase{"RightBottom", 2, 2, 0, dt::kNoClip | dt::kRight | dt::kSingleLine | dt::kBottom},
        FlagCase{"WrappedIgnoresVertical", 1, 2, 1,
                 dt::kNoClip | dt::kCenter | dt::kWordBreak | dt::kVCenter},
        // Out of range in the stream: brought to the nearest choice.
        FlagCase{"ClampedAbove", 9, 9, 0, dt::kNoClip | dt::kRight | dt::kSingleLine | dt::kBottom},
        FlagCase{"ClampedBelow", -4, -1, 0, dt::kNoClip | dt::kSingleLine}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(KindLabel, EachEffectDrawsItsPassesAndAnEmptyCaptionNone) {
  using Pass = TransLabelModel::Pass;
  LabelLog log;
  TransLabelSettings s;
  s.caption = "x";
  s.text_colour = 0x0000FF;
  // Passes are listed in painting order and the later one covers the earlier. Effect 1 paints
  // white one pixel down and right, then the text over it; effect 2 swaps the two places; effect 3
  // paints black two pixels off. The text colour comes last in each of them.
  const std::vector<std::vector<Pass>> want = {
      {{0x0000FF, 0, 0}},
      {{0xFFFFFF, 1, 1}, {0x0000FF, 0, 0}},
      {{0xFFFFFF, 0, 0}, {0x0000FF, 1, 1}},
      {{0x000000, 2, 2}, {0x0000FF, 0, 0}},
  };
  for (int effect = 0; effect < 4; ++effect) {
    s.text_effect = effect;
    EXPECT_EQ(TransLabelModel(s, log).passes(), want[static_cast<std::size_t>(effect)]) << effect;
  }
  s.caption.clear();
  // The effect is still 3 here, so it is the empty caption alone that removes both passes.
  EXPECT_TRUE(TransLabelModel(s, log).passes().empty());
}

TEST(KindLabel, AWriteStoresShowsAndRedrawsAndAnotherKindsNumberNothing) {
  LabelLog log;
  TransLabelModel m({}, log);
  m.set(prop::kCaption, std::string("ab"));
  m.set(prop::kTextEffect, 7);
  m.set(prop::kFont, Font{});
  m.set(sb::kDrawFocus.value, 1);  // 14 is the label's vertical alignment
  m.set(40, 1);                    // no such number: nothing happens
  // By write: the caption gives "caption ab" and a redraw, the effect a redraw, the font "font"
  // and a redraw, and number 14 a redraw. Number 40 adds nothing.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"caption ab", "redraw", "redraw", "font", "redraw",
                                                 "redraw"}));
  EXPECT_EQ(m.get(prop::kCaption), Value(std::string("ab")));
  EXPECT_EQ(m.get(prop::kTextEffect), Value(3));
  EXPECT_EQ(m.get(prop::kVAlign), Value(1));
  // A number the label does not know reads as 0, and the earlier write to it left no trace.
  EXPECT_EQ(m.get(40), Value(0));
}

// ---------------------------------------------------------------- super button

struct ButtonLog final : NativeSuperBtn {
  void show_caption(const std::string& gbk) override { calls.push_back("caption " + gbk); }
  void show_tool_tip(const std::string& gbk) override { calls.push_back("tip " + gbk); }
  void font_changed(const Font&) override { calls.push_back("font"); }
  void look_changed() override { calls.push_back("look"); }
  std::vector<std::string> calls;
};

// The five colours differ, so an expectation shows which of them the model picked.
constexpr SystemColours kSystem{.button_text = 0x111111,
                                .button_face = 0x808080,
                                .light = 0xFFFFFF,
                                .mid = 0x606060,
                                .shadow = 0x202020};

struct StateCase {
  const char* rule;
  SuperBtnModel::Input in;
  SuperBtnModel::State state;
  // The test stores the colours 1 to 6 in order, so these numbers name the slots used: 1 and 2 at
  // rest, 3 and 4 hovered or pressed, 5 and 6 focused.
  std::uint32_t fg, bg;  // with six colours of its own
};

class ButtonStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(ButtonStates, ChooseTheColourPair) {
  const StateCase& c = GetParam();
  ButtonLog log;
  SuperBtnSettings s;
  // With the default colours switched on, the model would answer with the system's colours and the
  // stored six would not show.
  s.default_colour = 0;
  s.colours = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
  const SuperBtnModel m(s, log);
  EXPECT_EQ(SuperBtnModel::state(c.in), c.state);
  const SuperBtnModel::Look l = m.look(c.in, kSystem);
  EXPECT_EQ(l.foreground, c.fg);
  EXPECT_EQ(l.background, c.bg);
}

// When several inputs hold at once, pressed wins over hovered and hovered over focused. Pressed
// and hovered share a colour pair, so the state is compared as well to tell them apart.
INSTANTIATE_TEST_SUITE_P(
    SuperBtn, ButtonStates,
    ::testing::Values(
        StateCase{"Out", {}, SuperBtnModel::State::kOut, 1, 2},
        StateCase{"Over", {.over = true}, SuperBtnModel::State::kIn, 3, 4},
        StateCase{"Pressed", {.down = true}, SuperBtnModel::State::kPressed, 3, 4},
        StateCase{"Focused", {.focus = true}, SuperBtnModel::State::kFocus, 5, 6},
        StateCase{
            "OverBeforeFocus", {.over = true, .focus = true}, SuperBtnModel::State::kIn, 3, 4},
        StateCase{"PressedBeforeOver",
                  {.over = true, .down = true, .focus = true},
                  SuperBtnModel::State::kPressed,
                  3,
                  4}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(KindSuperBtn, TheSystemsColoursWhereNoneIsStoredTheHoveredFaceLighter) {
  ButtonLog log;
  SuperBtnSettings s;  // DefaultColor on
  const SuperBtnModel m(s, log);
  // Each channel is 128 * 110 / 100, or 140, which makes 0x8C8C8C.
  const std::uint32_t lit = shade(kSystem.button_face, 110, 100);
  EXPECT_EQ(m.look({}, kSystem).background, kSystem.button_face);
  EXPECT_EQ(m.look({}, kSystem).foreground, kSystem.button_text);
  EXPECT_EQ(m.look({.over = true}, kSystem).background, lit);
  // Focus alone does not lighten the face; hovering does.
  EXPECT_EQ(m.look({.focus = true}, kSystem).background, kSystem.button_face);
  // Off, a colour left at its default is still the system's.
  s.default_colour = 0;
  // Slot 1 is the background at rest. The hover background, slot 3, keeps its default and so still
  // falls back to the lightened system face.
  s.colours[1] = 0x0000FF;
  const SuperBtnModel own(s, log);
  EXPECT_EQ(own.look({}, kSystem).background, 0x0000FFu);
  EXPECT_EQ(own.look({.over = true}, kSystem).background, lit);
}

// The settings object is changed step by step, so each check also rests on the changes above it.
TEST(KindSuperBtn, PressedItSinksItsCaptionMovesByPressStyleAndOnlyFlatDrawsTheLine) {
  ButtonLog log;
  SuperBtnSettings s;
  s.press_style = 1;
  SuperBtnModel::Look l = SuperBtnModel(s, log).look({.down = true}, kSystem);
  EXPECT_TRUE(l.sunken);
  EXPECT_EQ(l.edge, SuperBtnModel::Edge::kLine);
  EXPECT_EQ(l.line, kSystem.shadow);
  // Press style 1 moves the caption one pixel down; style 0, below, moves it one pixel right.
  // Released, it does not move.
  EXPECT_EQ(std::pair(l.text_dx, l.text_dy), std::pair(0, 1));
  s.press_style = 0;
  l = SuperBtnModel(s, log).look({.down = true}, kSystem);
  EXPECT_EQ(std::pair(l.text_dx, l.text_dy), std::pair(1, 0));
  l = SuperBtnModel(s, log).look({}, kSystem);
  EXPECT_FALSE(l.sunken);
  EXPECT_EQ(l.line, kSystem.mid);
  EXPECT_EQ(std::pair(l.text_dx, l.text_dy), std::pair(0, 0));
  s.draw_border = 0;
  // Style 0 is the flat one, and its line depends on draw_border.
  EXPECT_EQ(SuperBtnModel(s, log).look({}, kSystem).edge, SuperBtnModel::Edge::kNone);
  s.btn_style = 1;
  // draw_border is still 0 here, so the bevel of style 1 does not depend on it.
  EXPECT_EQ(SuperBtnModel(s, log).look({}, kSystem).edge, SuperBtnModel::Edge::kBevel);
  s.draw_focus = 1;
  // The frame needs both the setting and the focus; the next line takes the focus away.
  EXPECT_TRUE(SuperBtnModel(s, log).look({.focus = true}, kSystem).focus_frame);
  EXPECT_FALSE(SuperBtnModel(s, log).look({}, kSystem).focus_frame);
}

TEST(KindSuperBtn, AsACheckBoxAClickTicksItAndTheTickShowsSunken) {
  ButtonLog log;
  SuperBtnSettings s;
  SuperBtnModel plain(s, log);
  // Without the check box setting a click leaves the tick as it was.
  plain.clicked();
  EXPECT_FALSE(plain.checked());
  EXPECT_EQ(plain.get(sb::kChecked), Value(false));  // the stored setting
  s.check_box = 1;
  SuperBtnModel box(s, log);
  box.clicked();
  EXPECT_TRUE(box.checked());
  EXPECT_EQ(box.get(sb::kChecked), Value(true));
  // The input is empty, so the sunken look comes from the tick and not from a press.
  EXPECT_TRUE(box.look({}, kSystem).sunken);
  // An integer is accepted for this yes-or-no property, and 0 clears the tick.
  box.set(sb::kChecked, 0);
  EXPECT_FALSE(box.checked());
  EXPECT_EQ(box.presses_on_enter(), false);
  box.set(sb::kDefaultStyle, 1);
  EXPECT_TRUE(box.presses_on_enter());
}

TEST(KindSuperBtn, AWriteShowsWhatChangedAndRepaints) {
  ButtonLog log;
  SuperBtnModel m({}, log);
  m.set(sb::kCaption, std::string("go"));
  m.set(sb::kToolTip, std::string("hint"));
  m.set(sb::kBtnStyle, 9);
  // Property numbers overlap between kinds: the label's caption number lands on the button's
  // style. The text "x" has no number in it and converts to 0, replacing the style stored just
  // before.
  m.set(prop::kCaption.value, std::string("x"));  // 8: the button's style, clamped
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"caption go", "look", "tip hint", "look", "look", "look"}));
  EXPECT_EQ(m.get(sb::kBtnStyle), Value(0));  // "x" reads as 0
}

// ---------------------------------------------------------------- advanced tab

// Controls to lie on the pages; only their identity matters to the model.
class Child final : public Control {
 public:
  explicit Child(const ControlRecord& r) : Control(r) {}
  Rect rect() const override { return {}; }
  void set_rect(const Rect&) override {}
  bool shown() const override { return false; }
  void set_shown(bool) override {}
  bool enabled() const override { return true; }
  void set_enabled(bool) override {}
  Value get(int) const override { return 0; }
  void set(int, const Value&) override {}
};

struct TabLog final : NativePageControl {
  int caption_width(const std::string& gbk) const override {
    // Ten pixels for each byte, so the tab widths can be worked out by hand without a font.
    return 10 * static_cast<int>(gbk.size());
  }
  void show_on_page(Control& c, bool shown) override {
    // Logs the request instead of acting on the child, so the tests see what the model asked for,
    // repeats included.
    calls.push_back(std::string(c.record().name) + (shown ? " shown" : " hidden"));
  }
  void pages_changed() override { calls.push_back("changed"); }
  std::vector<std::string> calls;
};

PageControlSettings three_tabs() {
  PageControlSettings s;
  s.tabs.resize(3);
  s.tabs[0].caption = "ab";    // 20 + 16 wide
  s.tabs[1].caption = "abcd";  // 40 + 16
  s.tabs[2].caption = "c";
  // Disabled but visible: it keeps its place in the strip and is still drawn, yet cannot be
  // chosen.
  s.tabs[2].enabled = 0;
  return s;
}

TEST(KindPageControl, TabsLieOneAfterAnotherAndAPressFindsItsTab) {
  TabLog log;
  PageControlSettings s = three_tabs();
  s.tabs[1].visible = 0;
  const PageControlModel m(s, log);
  // The strip starts at 2, 2 and its tabs are 21 high; the width is 20 for the caption plus 16.
  EXPECT_EQ(m.tab_box(0), (Box{2, 2, 36, 21}));
  EXPECT_EQ(m.tab_box(1), Box{});  // hidden: no place in the strip
  // The hidden tab takes no room, so this one starts right after the first: 2 + 36 is 38, and its
  // width is 10 + 16.
  EXPECT_EQ(m.tab_box(2), (Box{38, 2, 26, 21}));
  // An index past the last tab gives an empty box, the same answer as for a hidden tab.
  EXPECT_EQ(m.tab_box(3), Box{});
  EXPECT_EQ(m.tab_at(2, 2), 0);
  // The last pixel inside the first tab: it covers 2 to 37 across and ends at 22 down.
  EXPECT_EQ(m.tab_at(37, 22), 0);
  EXPECT_EQ(m.tab_at(38, 0), 2);    // 2 pixels above the tab count as on it
  EXPECT_EQ(m.tab_at(10, 23), -1);  // the page
  EXPECT_EQ(m.tab_at(1, 10), -1);
}

TEST(KindPageControl, OnlyAVisibleEnabledTabIsChosenAndTheChosenIsDrawnLast) {
  TabLog log;
  PageControlSettings s = three_tabs();
  PageControlModel m(s, log);
  EXPECT_FALSE(m.select(2));  // disabled
  EXPECT_FALSE(m.select(3));
  EXPECT_FALSE(m.select(-1));
  EXPECT_TRUE(m.select(1));
  // The property write obeys the same rule as select: the disabled tab is refused and tab 1 stays
  // chosen.
  m.set(prop::kCurrentTab, 2);
  EXPECT_EQ(m.get(prop::kCurrentTab), Value(1));
  const std::vector<PageControlModel::TabLook> drawn = m.tabs_to_draw(kSystem);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn.back().tab, 1);
  EXPECT_TRUE(drawn.back().chosen);
  // Tab 1 lies at 38, 2 and is 56 by 21. Widening it by 2 on both sides gives 36 and 60; 2 higher
  // and 1 lower gives 0 and 24.
  EXPECT_EQ(drawn.back().box, (Box{36, 0, 60, 24}));  // 2 wider each side, 2 higher, 1 lower
  EXPECT_EQ(drawn.back().face, kSystem.button_face);
  // An unchosen tab is drawn 1 pixel lower and 2 less high than its box, so the chosen one stands
  // out.
  EXPECT_EQ(drawn[0].box, (Box{2, 3, 36, 19}));
  EXPECT_EQ(drawn[0].face, shade(kSystem.button_face, 100, 112));
  EXPECT_EQ(drawn[1].text, 0x808080u);  // the disabled tab's caption is grey
  EXPECT_EQ(drawn[0].text, kSystem.button_text);
}

TEST(KindPageControl, AControlOnAPageKeepsItsWantedStateWhileItsPageIsAway) {
  TabLog log;
  PageControlModel m(three_tabs(), log);
  const ControlRecord ra{.name = "a"}, rb{.name = "b"};
  Child a(ra), b(rb);
  m.put_on_page(a, 0);
  m.put_on_page(b, 1);
  m.show_pages();
  // Page 0 is the current one at the start, so the child on page 1 is hidden. The change is
  // announced once, after the children.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a shown", "b hidden", "changed"}));
  log.calls.clear();
  m.select(1);
  m.set_wanted(a, false);  // asked while its page is away
  EXPECT_FALSE(m.wanted(a));
  m.select(0);
  // The first three entries are select(1), the next two set_wanted, the last three select(0). On
  // the way back the control stays hidden although its page is shown, because it is no longer
  // wanted.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a hidden", "b shown", "changed", "a hidden",
                                                 "changed", "a hidden", "b hidden", "changed"}));
  log.calls.clear();
  m.select(1);
  m.set_wanted(a, true);
  EXPECT_EQ(log.calls.back(), "changed");
  EXPECT_EQ(log.calls[log.calls.size() - 2], "a hidden");  // wanted, but its page is away
  m.select(0);
  // The last three entries belong to select(0), the first of them to this control: its page is
  // back and it is wanted again.
  EXPECT_EQ(log.calls[log.calls.size() - 3], "a shown");
  EXPECT_TRUE(m.holds(a));
  const ControlRecord rc{.name = "c"};
  EXPECT_FALSE(m.holds(Child(rc)));
}

// ---------------------------------------------------------------- core kinds

struct BoxLog final : NativeEditBox, NativePicBox, NativeButton {
  std::string text_now() const override { return text; }
  void put_text(const std::string& gbk) override { text = gbk; }
  void select_all() override { calls.push_back("select all"); }
  void caret_to_end() override { calls.push_back("caret to end"); }
  void show_picture(const Bytes& bytes) override {
    // The size is enough to tell an empty picture from a real one.
    calls.push_back("picture " + std::to_string(bytes.size()));
  }
  void animate_changed() override { calls.push_back("animate"); }
  void look_changed() override { calls.push_back("look"); }
  std::string caption() const override { return text; }
  // The prefix tells a caption write apart from put_text, which fills the same string.
  void set_caption(const std::string& gbk) override { text = "caption " + gbk; }
  std::string text;
  std::vector<std::string> calls;
};

TEST(KindEditBox, ABoxGrowsToOneLineOfItsFontAndTheKeysSelectItsText) {
  // The result is the larger of the asked height and the line height plus 4: 26 + 4 is 30, which
  // beats 27 but not 32.
  EXPECT_EQ(EditBoxModel::height(27, 26), 30);
  EXPECT_EQ(EditBoxModel::height(32, 26), 32);
  EXPECT_EQ(EditBoxModel::height(30, 26), 30);
  EXPECT_EQ(EditBoxModel::height(0, 0), 4);  // no such character: the edges alone
  BoxLog log;
  EditBoxModel m(log);
  m.set(prop::kContent, 12);
  EXPECT_EQ(log.text, "12");
  EXPECT_EQ(m.get(prop::kContent), Value(std::string("12")));
  // This number is not the edit box's, so it reads as 0.
  EXPECT_EQ(m.get(prop::kCaption.value + 1), Value(0));
  // Focus that came by the keys selects the text; focus that came another way puts the caret at
  // its end.
  m.focus_arrived(true);
  m.focus_arrived(false);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"select all", "caret to end"}));
}

TEST(KindPicBox, TheModeIsClampedAndEachWriteReachesTheBox) {
  BoxLog log;
  PicBoxModel m(PicBoxProps{.display_mode = 1, .background = 0x10}, Bytes{1, 2, 3}, log);
  EXPECT_EQ(m.get(prop::kPicture), Value(Bytes{1, 2, 3}));
  m.set(prop::kDisplayMode, 7);
  EXPECT_EQ(m.get(prop::kDisplayMode), Value(2));
  m.set(prop::kDisplayMode, -1);
  EXPECT_EQ(m.get(prop::kDisplayMode), Value(0));
  m.set(prop::kBackground, Colour{0x123456});
  EXPECT_EQ(m.get(prop::kBackground), Value(Colour{0x123456}));
  m.set(prop::kPicture, std::string());
  m.set(prop::kAnimate, 0);
  EXPECT_EQ(m.get(prop::kAnimate), Value(false));
  // Adopting a picture stores its bytes without asking the box to show them: the log below has no
  // second "picture" entry.
  m.adopted(Bytes{9});
  EXPECT_EQ(m.get(prop::kPicture), Value(Bytes{9}));
  // Two mode writes and the background make the three "look" entries. The empty text counts as a
  // picture of 0 bytes.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"look", "look", "look", "picture 0", "animate"}));
}

TEST(KindButtonAndTimer, TheirOneProperty) {
  BoxLog log;
  PushButtonModel b(log);
  b.set(prop::kCaption, std::string("ok"));
  EXPECT_EQ(log.text, "caption ok");
  // Does nothing, since this test looks at the stored interval alone; the starts and stops are
  // tested with the runtime.
  struct Ticks final : NativeTimer {
    void start(std::int32_t) override {}
    void stop() override {}
  };
  IntervalTimer t(std::make_unique<Ticks>());
  t.set(prop::kInterval, -5);
  EXPECT_EQ(t.get(prop::kInterval), Value(0));
  t.set(prop::kInterval, std::string("2000"));
  EXPECT_EQ(t.get(prop::kInterval), Value(2000));
}

}  // namespace
}  // namespace window
