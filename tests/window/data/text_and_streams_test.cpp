// GBK, the extension kinds' settings streams with their field tables, and
// the description: pure data, no Qt.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "test_support/gbk.h"
#include "window/description.h"
#include "window/gbk.h"
#include "window/properties.h"
#include "window/settings_stream.h"

using namespace window;

namespace {

// A stream's bytes spelled out apart from StreamWriter, which encode() itself
// writes with: little-endian ints and colours; a block or a text is its
// length, then its bytes.
class ExpectedStream {
 public:
  void put_int(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
      bytes_.push_back(static_cast<std::uint8_t>(u >> shift));
  }
  void put_colour(std::uint32_t v) { put_int(static_cast<std::int32_t>(v)); }
  void put_raw(const Bytes& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void put_block(const Bytes& b) {
    put_int(static_cast<std::int32_t>(b.size()));
    put_raw(b);
  }
  void put_text(const std::string& t) {
    put_int(static_cast<std::int32_t>(t.size()));
    bytes_.insert(bytes_.end(), t.begin(), t.end());
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace

struct GbkCase {
  const char* rule;
  std::string gbk_bytes;
  std::string utf8;
};

class GbkToUtf8 : public ::testing::TestWithParam<GbkCase> {};

TEST_P(GbkToUtf8, Decodes) {
  EXPECT_EQ(gbk_to_utf8(GetParam().gbk_bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GbkToUtf8,
    ::testing::Values(GbkCase{"ascii", "10.5", "10.5"}, GbkCase{"two_byte", "\xC0\xE2", "棱"},
                      GbkCase{"full_width_digits", "\xA3\xB1\xA3\xB0", "１０"},
                      GbkCase{"invalid_byte_replaced_and_skipped",
                              "a\xFF"
                              "b",
                              "a\uFFFDb"},
                      GbkCase{"truncated_lead_byte_at_end", "a\xC0", "a\uFFFD"},
                      GbkCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(Utf8ToGbk, CharactersGbkLacksBecomeQuestionMarks) {
  EXPECT_EQ(utf8_to_gbk("１０"), "\xA3\xB1\xA3\xB0");
  EXPECT_EQ(utf8_to_gbk("计算"), ::gbk("计算"));
  EXPECT_EQ(utf8_to_gbk("€"), "\x80");
  EXPECT_EQ(utf8_to_gbk("a\xF0\x9F\x98\x80"
                        "b"),
            "a?b");  // emoji
  EXPECT_EQ(utf8_to_gbk("한"), "?");
  EXPECT_EQ(utf8_to_gbk("a\xFF"), "a?");  // not UTF-8
}

TEST(Utf8ToGbk, RoundTripsEveryTwoByteCode) {
  // Every valid GBK pair survives the trip through UTF-8 and back.
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string g{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string u = gbk_to_utf8(g);
      if (u.find("\uFFFD") != std::string::npos) continue;
      ASSERT_EQ(utf8_to_gbk(u), g) << lead << " " << trail;
      ++checked;
    }
  EXPECT_GT(checked, 20000);
}

// ---------------------------------------------------------- settings streams

TEST(SettingsStream, LogFontIsSixtyBytesInLogfontOrder) {
  const Font f = logfont("微软雅黑", -20, 700);
  ASSERT_EQ(f.logfont.size(), kLogFontSize);
  EXPECT_EQ(f.logfont[0], 0xEC);  // -20 little-endian
  EXPECT_EQ(f.logfont[3], 0xFF);
  EXPECT_EQ(f.logfont[16], 700 & 0xFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f.logfont[28])), ::gbk("微软雅黑"));
  const auto back = decode_logfont(f);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->height, -20);
  EXPECT_EQ(back->weight, 700);
  EXPECT_FALSE(decode_logfont(Font{Bytes(59, 0)}));
}

TEST(SettingsStream, TransLabelLayoutAndDefaults) {
  TransLabelSettings s;
  s.text_colour = 0x00FF8800;
  s.caption = "ab";
  const Bytes b = encode(s);
  // version, effect, colour, h, v, wrap, empty font block, caption "ab"
  const Bytes expected = {1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x88, 0xFF, 0, 0, 0, 0, 0,   1,
                          0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    2, 0, 0, 0, 'a', 'b'};
  EXPECT_EQ(b, expected);
  const auto defaults = decode_trans_label({});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->caption, ::gbk("透明标签"));
  EXPECT_EQ(defaults->v_align, 1);
  // A stream that stops after the colour keeps the defaults after it.
  const auto cut = decode_trans_label(Bytes(b.begin(), b.begin() + 12));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->text_colour, 0x00FF8800u);
  EXPECT_EQ(cut->caption, ::gbk("透明标签"));
}

TEST(SettingsStream, SuperBtnAndAdvancedTabDefaults) {
  // Every field at its default, written out in stream order.
  constexpr std::uint32_t face = 0xFF000000;
  ExpectedStream button;
  for (std::int32_t v : {2, 0, 0, 0, 0, 0, 1, 0}) button.put_int(v);  // version .. DrawFocus
  button.put_colour(face);                                            // TransColorIn
  button.put_colour(face);                                            // TransColorOut
  for (std::int32_t v : {1, 0, 0}) button.put_int(v);  // DefaultColor, StandardSound, DefaultStyle
  for (int i = 0; i < 6; ++i) button.put_colour(face);
  for (int i = 0; i < 5; ++i) button.put_int(0);  // PicIn, PicOut, font, OverSound, ClickSound
  button.put_text(::gbk("超级按钮"));
  button.put_int(0);  // ToolTip
  button.put_colour(face);
  button.put_int(0);  // PicDisabled
  EXPECT_EQ(encode(SuperBtnSettings{}), button.bytes());

  PageControlSettings tab;
  tab.tabs = {TabSettings{}};
  ExpectedStream list;
  for (std::int32_t v : {3, 1, 0}) list.put_int(v);              // version, one tab, empty caption
  for (int i = 0; i < 16; ++i) list.put_int(-1);                 // groups: default
  for (std::int32_t v : {1, 1, 0, 0, 0, 0, 0}) list.put_int(v);  // visible .. hint, extra, records
  ExpectedStream page;
  for (std::int32_t v : {7, 0, 0, 0, 0}) page.put_int(v);
  Bytes font(60, 0);
  font[16] = 400 & 0xFF;  // the default LOGFONT: weight 400, all else 0
  font[17] = 400 >> 8;
  page.put_raw(font);
  page.put_block(list.bytes());
  for (int i = 0; i < 4 + 4 + 26; ++i) page.put_int(0);  // four ints, four blocks, 26 ints
  EXPECT_EQ(encode(tab), page.bytes());
}

struct VersionCase {
  const char* kind;
  std::function<Bytes(std::int32_t)> stream;
  std::function<bool(const Bytes&)> decodes;
  std::int32_t highest;
};

class StreamVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(StreamVersion, AboveTheKindsVersionFails) {
  const VersionCase& c = GetParam();
  EXPECT_TRUE(c.decodes(c.stream(c.highest)));
  EXPECT_FALSE(c.decodes(c.stream(c.highest + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StreamVersion,
    ::testing::Values(
        VersionCase{"TransLabel",
                    [](std::int32_t v) {
                      TransLabelSettings s;
                      s.version = v;
                      return encode(s);
                    },
                    [](const Bytes& b) { return decode_trans_label(b).has_value(); }, 1},
        VersionCase{"SuperBtn",
                    [](std::int32_t v) {
                      SuperBtnSettings s;
                      s.version = v;
                      return encode(s);
                    },
                    [](const Bytes& b) { return decode_super_btn(b).has_value(); }, 2},
        VersionCase{"PageControl",
                    [](std::int32_t v) {
                      PageControlSettings s;
                      s.version = v;
                      return encode(s);
                    },
                    [](const Bytes& b) { return decode_page_control(b).has_value(); }, 7}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(SettingsStream, DescriptionStreamsRoundTrip) {
  // Every extension control's stream decodes and encodes back to itself.
  for (const ControlRecord& r : main_window_description().controls) {
    const auto* s = std::get_if<SettingsStream>(&r.props);
    if (!s) continue;
    Bytes again;
    if (r.kind == Kind::kTransLabel) again = encode(*decode_trans_label(s->data));
    if (r.kind == Kind::kSuperBtn) again = encode(*decode_super_btn(s->data));
    if (r.kind == Kind::kPageControl) again = encode(*decode_page_control(s->data));
    EXPECT_EQ(again, s->data) << std::string(r.name);
  }
}

// A stored font, byte by byte: height, width 0, escapement 0, orientation 0,
// weight; the italic, underline and strike-out flags and the four bytes after
// them 0; the face in GBK, zero-padded to 32 bytes.
Bytes stored_font(const char* face, std::int32_t height, std::int32_t weight) {
  ExpectedStream f;
  for (std::int32_t v : {height, 0, 0, 0, weight}) f.put_int(v);
  Bytes rest(8 + 32, 0);
  const std::string name = ::gbk(face);
  std::copy(name.begin(), name.end(), rest.begin() + 8);
  f.put_raw(rest);
  return f.bytes();
}

struct LabelInstance {
  const char* name;
  const char* caption;
  std::uint32_t colour;
  std::int32_t h_align;  // 0 left, 1 centre
  std::int32_t word_wrap;
  const char* face;  // nullptr: the default GUI font
  std::int32_t height, weight;
};

// Every label: version 1, text effect 0, its colour, alignments (vertical:
// centre), word wrap, the font block, the caption.
const LabelInstance kLabels[] = {
    {"控盘比例", "透明标签", 0x0000FF, 0, 0, nullptr, 0, 0},
    {"人数比例", "人数比例", 0x0000FF, 0, 0, nullptr, 0, 0},
    {"成交比例", "成交比例", 0x0000FF, 0, 0, nullptr, 0, 0},
    {"净差额", "净差额", 0x0000FF, 0, 0, nullptr, 0, 0},
    {"今天成交总金额", "今天成交总金额", 0x0000FF, 0, 0, nullptr, 0, 0},
    {"透明标签31", "", 0xFF8800, 1, 1, "方正喵呜体", -21, 400},
    {"低吸极限", "", 0x0000FF, 0, 0, "微软雅黑", -20, 400},
    {"低吸正常", "", 0x00FFFF, 0, 0, "微软雅黑", -20, 400},
    {"高抛极限", "", 0x00FFFF, 0, 0, "微软雅黑", -20, 400},
    {"高抛正常", "", 0x008000, 0, 0, "微软雅黑", -20, 400},
    {"透明标签29", "澄川投研社 ", 0xC06000, 0, 0, "行楷书法体", -16, 700},
    {"透明标签32", "每周大盘图解", 0xFFFFFF, 1, 0, "幼圆", -19, 700},
    {"透明标签30", "云栖观澜台", 0x00FFFF, 0, 0, "方正字迹-童体毛笔字体", -19, 700},
};

const Bytes& stored_stream(const char* control) {
  const WindowDescription& d = main_window_description();
  const int i = find_control(d, control);
  if (i < 0) throw std::invalid_argument(std::string("no control named ") + control);
  return std::get<SettingsStream>(d.controls[static_cast<std::size_t>(i)].props).data;
}

TEST(SettingsStream, DescriptionStreamsAreLaidOutByteByByte) {
  // Each stream as the stored format lays it out, apart from the code's
  // writer; the description must store exactly it, and the reader must take
  // each field from its place.
  for (const LabelInstance& l : kLabels) {
    ExpectedStream e;
    for (std::int32_t v : {1, 0}) e.put_int(v);
    e.put_colour(l.colour);
    for (std::int32_t v : {l.h_align, 1, l.word_wrap}) e.put_int(v);
    e.put_block(l.face ? stored_font(l.face, l.height, l.weight) : Bytes{});
    e.put_text(::gbk(l.caption));
    EXPECT_EQ(stored_stream(l.name), e.bytes()) << l.name;
    const auto read = decode_trans_label(e.bytes());
    ASSERT_TRUE(read) << l.name;
    EXPECT_EQ(read->caption, ::gbk(l.caption)) << l.name;
    EXPECT_EQ(read->text_colour, l.colour) << l.name;
    EXPECT_EQ(read->h_align, l.h_align) << l.name;
    EXPECT_EQ(read->v_align, 1) << l.name;
    EXPECT_EQ(read->word_wrap, l.word_wrap) << l.name;
    EXPECT_EQ(read->font.logfont.size(), l.face ? kLogFontSize : 0u) << l.name;
  }

  // 超级按钮1, version 2: BtnStyle .. DrawFocus, the two transparent colours
  // (default), DefaultColor, StandardSound, DefaultStyle, the six colours
  // (white on red: out, in, focus), five blocks with only the font, the
  // caption and an empty tool tip; then the disabled colour (default) and an
  // empty disabled picture.
  constexpr std::uint32_t kDefault = 0xFF000000, kWhite = 0xFFFFFF, kRed = 0x0000FF;
  ExpectedStream button;
  for (std::int32_t v : {2, 0, 0, 0, 1, 1, 1, 0}) button.put_int(v);
  for (std::uint32_t c : {kDefault, kDefault}) button.put_colour(c);
  for (std::int32_t v : {0, 0, 0}) button.put_int(v);
  for (std::uint32_t c : {kWhite, kRed, kWhite, kRed, kWhite, kRed}) button.put_colour(c);
  button.put_block({});
  button.put_block({});
  button.put_block(stored_font("微软雅黑", -29, 700));
  button.put_block({});
  button.put_block({});
  button.put_text(::gbk("计算"));
  button.put_text("");
  button.put_colour(kDefault);
  button.put_block({});
  EXPECT_EQ(stored_stream("超级按钮1"), button.bytes());
  const auto btn = decode_super_btn(button.bytes());
  ASSERT_TRUE(btn);
  EXPECT_EQ(btn->align_style, 1);
  EXPECT_EQ(btn->press_style, 1);
  EXPECT_EQ(btn->default_colour, 0);
  EXPECT_EQ(btn->colours, (std::array<std::uint32_t, 6>{kWhite, kRed, kWhite, kRed, kWhite, kRed}));
  EXPECT_EQ(btn->font.logfont, stored_font("微软雅黑", -29, 700));
  EXPECT_EQ(btn->caption, ::gbk("计算"));
  EXPECT_EQ(btn->trans_colour_disabled, kDefault);

  // 高级选择夹1, version 7: four ints, the caption font's 60 bytes with no
  // length, the tab list block, four ints, four empty blocks, 26 ints. The
  // list, version 3: two tabs, each its caption, 16 ints at 0xFFFFFFFF
  // (default), visible, enabled, two ints, an empty hint, one int and no
  // records.
  ExpectedStream list;
  for (std::int32_t v : {3, 2}) list.put_int(v);
  for (const char* caption : {"K线在0.500上方", "K线在0.500下方"}) {
    list.put_text(::gbk(caption));
    for (int i = 0; i < 16; ++i) list.put_colour(0xFFFFFFFF);
    for (std::int32_t v : {1, 1, 0, 0}) list.put_int(v);
    list.put_text("");
    for (std::int32_t v : {0, 0}) list.put_int(v);
  }
  ExpectedStream tab;
  for (std::int32_t v : {7, 0, 0, 0, 0}) tab.put_int(v);
  tab.put_raw(stored_font("新宋体", -16, 700));
  tab.put_block(list.bytes());
  for (int i = 0; i < 4; ++i) tab.put_int(0);
  for (int i = 0; i < 4; ++i) tab.put_block({});
  for (int i = 0; i < 26; ++i) tab.put_int(0);
  EXPECT_EQ(stored_stream("高级选择夹1"), tab.bytes());
  const auto pages = decode_page_control(tab.bytes());
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->caption_font.logfont, stored_font("新宋体", -16, 700));
  ASSERT_EQ(pages->tabs.size(), 2u);
  EXPECT_EQ(pages->tabs[1].caption, ::gbk("K线在0.500下方"));
  for (const TabSettings& t : pages->tabs) {
    EXPECT_EQ(t.visible, 1);
    EXPECT_EQ(t.enabled, 1);
    EXPECT_EQ(t.groups[15], -1);
  }
}

TEST(SettingsStream, AVersionBelowZeroStillStoresEveryField) {
  // Only the fields of later versions depend on the version read.
  PageControlSettings tab;
  tab.tab_list_version = -1;
  TabSettings t;
  t.caption = "ab";
  t.visible = 0;
  tab.tabs = {t};
  const auto tab_back = decode_page_control(encode(tab));
  ASSERT_TRUE(tab_back);
  ASSERT_EQ(tab_back->tabs.size(), 1u);
  EXPECT_EQ(tab_back->tabs[0].caption, "ab");
  EXPECT_EQ(tab_back->tabs[0].visible, 0);

  SuperBtnSettings button;
  button.version = -1;
  button.caption = "x";
  button.pic_disabled = {1};
  const auto button_back = decode_super_btn(encode(button));
  ASSERT_TRUE(button_back);
  EXPECT_EQ(button_back->caption, "x");
  EXPECT_TRUE(button_back->pic_disabled.empty());  // a version 2 field
}

TEST(SettingsStream, HostileLengthsAreRefused) {
  // A block length beyond the data, and a tab count no data can hold.
  StreamWriter w;
  w.put_int(1);
  w.put_int(0);
  w.put_colour(0);
  w.put_int(0);
  w.put_int(1);
  w.put_int(0);
  w.put_int(0x7FFFFFF0);  // font block "length"
  const auto label = decode_trans_label(w.bytes());
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->font.logfont.empty());

  StreamWriter list;
  list.put_int(3);
  list.put_int(1000000);
  StreamWriter tab;
  tab.put_int(7);
  for (int i = 0; i < 4; ++i) tab.put_int(0);
  tab.put_raw(Bytes(60, 0));
  tab.put_block(list.bytes());
  EXPECT_FALSE(decode_page_control(tab.bytes()));
}

TEST(Description, ChildrenListsAgreeWithParents) {
  // Every container lists exactly the controls that name it as parent, in
  // description order; the advanced tab's list ends its only page with an
  // empty entry.
  const WindowDescription& d = main_window_description();
  ASSERT_EQ(d.controls.size(), 34u);
  for (const ControlRecord& container : d.controls) {
    std::vector<std::string_view> expected;
    for (const ControlRecord& r : d.controls)
      if (r.parent == container.name) expected.push_back(r.name);
    std::vector<std::string_view> listed;
    for (std::string_view c : container.children)
      if (!c.empty()) listed.push_back(c);
    EXPECT_EQ(listed, expected) << std::string(container.name);
  }
  const ControlRecord& tab = d.controls[static_cast<std::size_t>(find_control(d, "高级选择夹1"))];
  EXPECT_EQ(tab.children, (std::vector<std::string_view>{"图片框2", ""}));
  for (const ControlRecord& r : d.controls) EXPECT_EQ(r.tab_key, 0) << std::string(r.name);
}

// ------------------------------------------------------------ field tables

struct SettingCase {
  const char* rule;
  int number;
  Value set;
  Value read;
};

class LabelSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(LabelSetting, WritesConvertAndClamp) {
  TransLabelSettings s;
  ASSERT_TRUE(set_setting(s, GetParam().number, GetParam().set));
  EXPECT_EQ(get_setting(s, GetParam().number), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LabelSetting,
    ::testing::Values(SettingCase{"caption", prop::kCaption, std::string("ab"), std::string("ab")},
                      SettingCase{"effect_above", prop::kTextEffect, 7, 3},
                      SettingCase{"effect_below", prop::kTextEffect, -2, 0},
                      SettingCase{"h_align_above", prop::kHAlign, 5, 2},
                      SettingCase{"v_align_from_text", prop::kVAlign, std::string("2"), 2},
                      SettingCase{"word_wrap_is_a_flag", prop::kWordWrap, 9, true},
                      SettingCase{"colour_from_int", prop::kTextColour, 0x00FF00, Colour{0x00FF00}},
                      SettingCase{"font_from_bytes", prop::kFont, Bytes{1, 2}, Font{{1, 2}}}),
    [](const auto& info) { return std::string(info.param.rule); });

class SuperBtnSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SuperBtnSetting, WritesConvertAndClamp) {
  SuperBtnSettings s;
  ASSERT_TRUE(set_setting(s, GetParam().number, GetParam().set));
  EXPECT_EQ(get_setting(s, GetParam().number), GetParam().read);
}

namespace sb = prop::super_btn;
INSTANTIATE_TEST_SUITE_P(
    Rules, SuperBtnSetting,
    ::testing::Values(
        SettingCase{"style_above", sb::kBtnStyle, 9, 2},
        SettingCase{"align_above", sb::kAlignStyle, 9, 3},
        SettingCase{"press_below", sb::kPressStyle, -1, 0},
        SettingCase{"default_style_above", sb::kDefaultStyle, 4, 1},
        SettingCase{"check_box_is_a_flag", sb::kCheckBox, 5, true},
        SettingCase{"sound_is_a_flag", sb::kStandardSound, 0, false},
        SettingCase{"caption", sb::kCaption, std::string("x"), std::string("x")},
        SettingCase{"tool_tip", sb::kToolTip, std::string("t"), std::string("t")},
        SettingCase{"focus_background", sb::kBkColourFocus, Colour{0x123456}, Colour{0x123456}},
        SettingCase{"disabled_picture", sb::kPicDisabled, std::string("ab"), Bytes{'a', 'b'}},
        SettingCase{"click_sound", sb::kClickSound, Bytes{7}, Bytes{7}}),
    [](const auto& info) { return std::string(info.param.rule); });

// A constant of another kind's property does not compile against the
// settings; a plain number is checked when the program runs (below).
template <typename S, typename N>
concept Settable = requires(S& s, const S& c, N n) {
  set_setting(s, n, Value{});
  get_setting(c, n);
};
static_assert(Settable<SuperBtnSettings, decltype(prop::super_btn::kCaption)>);
static_assert(!Settable<SuperBtnSettings, decltype(prop::kCaption)>);
static_assert(!Settable<SuperBtnSettings, decltype(prop::kHAlign)>);
static_assert(Settable<TransLabelSettings, decltype(prop::kCaption)>);
static_assert(!Settable<TransLabelSettings, decltype(prop::super_btn::kBtnStyle)>);
static_assert(Settable<TransLabelSettings, int>);

TEST(FieldTable, NumbersOutsideAKindsOwnAreRefused) {
  TransLabelSettings label;
  SuperBtnSettings button;
  for (int number :
       std::initializer_list<int>{prop::kLeft, prop::kMousePointer, prop::kVAlign + 1, -1}) {
    EXPECT_FALSE(set_setting(label, number, 1)) << number;
    EXPECT_FALSE(get_setting(label, number)) << number;
  }
  for (int number : std::initializer_list<int>{prop::kMousePointer, sb::kDefaultStyle + 1}) {
    EXPECT_FALSE(set_setting(button, number, 1)) << number;
    EXPECT_FALSE(get_setting(button, number)) << number;
  }
  EXPECT_EQ(encode(label), encode(TransLabelSettings{}));
  EXPECT_EQ(encode(button), encode(SuperBtnSettings{}));
}

TEST(FieldTable, APropertyWriteLandsOnItsStreamField) {
  // The six state colours follow the version and twelve ints; the disabled
  // colour follows the tool tip, in version 2 only.
  SuperBtnSettings s;
  ASSERT_TRUE(set_setting(s, sb::kFgColourOut, Colour{0x00ABCDEF}));
  ASSERT_TRUE(set_setting(s, sb::kBkColourFocus, Colour{0x00123456}));
  const Bytes b = encode(s);
  EXPECT_EQ(Bytes(b.begin() + 52, b.begin() + 56), (Bytes{0xEF, 0xCD, 0xAB, 0x00}));
  EXPECT_EQ(Bytes(b.begin() + 72, b.begin() + 76), (Bytes{0x56, 0x34, 0x12, 0x00}));
  s.version = 1;
  const std::size_t v2_tail = 4 + 4;  // disabled colour, empty disabled picture block
  EXPECT_EQ(encode(s).size(), b.size() - v2_tail);

  TransLabelSettings label;
  ASSERT_TRUE(set_setting(label, prop::kWordWrap, true));
  EXPECT_EQ(encode(label)[20], 1);  // version, effect, colour, h, v, then wrap
}

TEST(FieldTable, ALabelComesOutOfTheStreamInRange) {
  TransLabelSettings s;
  s.text_effect = 9;
  s.h_align = -4;
  s.v_align = 3;
  const TransLabelSettings c = clamped(s);
  EXPECT_EQ(c.text_effect, 3);
  EXPECT_EQ(c.h_align, 0);
  EXPECT_EQ(c.v_align, 2);
}
