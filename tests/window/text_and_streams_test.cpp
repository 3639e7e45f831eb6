// GBK at the widget boundary, the DrawText layout rules and the extension
// kinds' settings streams: pure code, no window.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <cstring>

#include "../calc/gbk.h"
#include "platform.h"
#include "qt_env.h"
#include "window/description.h"
#include "window/gbk.h"
#include "window/settings_stream.h"

using namespace window;

// Checks conversions by comparing their results with literal bytes, strings and positions. GBK is
// tested in each direction on chosen strings, then both ways over the whole two-byte range. The
// layout table feeds one test body that works out the expected places from the font's own metrics.
// The stream tests encode settings, shorten them or overstate a length, and decode the result. Two
// tests walk the main window's description, so editing that description can fail them as well. The
// tests share no state and can run in any order.
struct GbkCase {
  const char* rule;
  // Built from a string literal, so a zero byte would end it early; the rows hold none.
  std::string gbk_bytes;
  QString unicode;
};

class GbkToUnicode : public ::testing::TestWithParam<GbkCase> {};

TEST_P(GbkToUnicode, Decodes) {
  EXPECT_EQ(gbk_to_qstring(GetParam().gbk_bytes), GetParam().unicode);
}

// The invalid byte's literal is split because a hex escape takes every hex digit after it, so
// "\xFFb" would be read as one escape. Both bad inputs cost one U+FFFD for one byte: "a", 0xFF,
// "b" keeps its "b", and a lead byte with nothing after it is not dropped silently. The rule
// becomes part of the test's name, so it must be unique here and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, GbkToUnicode,
    ::testing::Values(GbkCase{"ascii", "10.5", QStringLiteral("10.5")},
                      GbkCase{"two_byte", "\xC0\xE2", QStringLiteral("棱")},
                      GbkCase{"full_width_digits", "\xA3\xB1\xA3\xB0", QStringLiteral("１０")},
                      GbkCase{"invalid_byte_replaced_and_skipped",
                              "a\xFF"
                              "b",
                              QStringLiteral("a\uFFFDb")},
                      GbkCase{"truncated_lead_byte_at_end", "a\xC0", QStringLiteral("a\uFFFD")},
                      GbkCase{"empty", "", QString()}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(UnicodeToGbk, CharactersGbkLacksBecomeQuestionMarks) {
  EXPECT_EQ(qstring_to_gbk(QStringLiteral("１０")), "\xA3\xB1\xA3\xB0");
  // The expected bytes come from the helper at global scope, hence the leading colons.
  EXPECT_EQ(qstring_to_gbk(QStringLiteral("计算")), ::gbk("计算"));
  EXPECT_EQ(qstring_to_gbk(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                             "b")),
            "a?b");                                        // emoji
  EXPECT_EQ(qstring_to_gbk(QString(QChar(0xD800))), "?");  // lone surrogate
  EXPECT_EQ(qstring_to_gbk(QStringLiteral("한")), "?");
}

TEST(UnicodeToGbk, RoundTripsEveryTwoByteCode) {
  // Every valid GBK pair survives the trip through Qt and back.
  int checked = 0;
  // 126 lead bytes by 190 trail bytes, without 0x7F, make 23940 pairs to try.
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      // GBK never uses 0x7F as a trail byte.
      if (trail == 0x7F) continue;
      const std::string g{static_cast<char>(lead), static_cast<char>(trail)};
      const QString u = gbk_to_qstring(g);
      // A replacement character means the pair has no character of its own, so there is nothing to
      // bring back.
      if (u.contains(QChar(0xFFFD))) continue;
      // An assertion, so a broken table stops at its first bad pair instead of reporting
      // thousands. The message gives both bytes in decimal.
      ASSERT_EQ(qstring_to_gbk(u), g) << lead << " " << trail;
      ++checked;
    }
  // Without this floor, a decoder that refused nearly every pair would pass, since refused pairs
  // are skipped above.
  EXPECT_GT(checked, 20000);
}

// ------------------------------------------------------------- text layout

struct LayoutCase {
  const char* rule;
  unsigned flags;
  QString text;
  // Width of the rectangle in pixels; its height is 100 in every case.
  int width;
  std::vector<QString> lines;
  // Where the first line is expected, stated apart from the flags because a flag may have no
  // effect: kDtVCenter together with kDtWordBreak still expects kTop.
  enum Place { kTop, kCentre, kBottom } place;
};

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayout, FollowsDrawTextRules) {
  const LayoutCase& c = GetParam();
  QFont font = default_gui_font();
  // The widths in the table count on this size. An ideograph is about 20 pixels wide, so 45 pixels
  // hold two of them but not three.
  font.setPixelSize(20);
  const QFontMetrics fm(font);
  // The origin is off zero on both axes, so a layout that forgot the rectangle's left or top would
  // miss the expected places.
  const QRect rect(10, 20, c.width, 100);
  const std::vector<TextLine> lines = layout_text(font, rect, c.flags, c.text);
  // Must stop the test on a mismatch, because the code below indexes both lists by the same
  // number.
  ASSERT_EQ(lines.size(), c.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, c.lines[i]) << i;
    // The centre and bottom formulas place a single line, so rows with several lines must use
    // kTop. With a line height of 24, the centre starts at (100 - 24) / 2 = 38 and the bottom at
    // 76.
    const int first = c.place == LayoutCase::kTop      ? 0
                      : c.place == LayoutCase::kCentre ? (100 - fm.height()) / 2
                                                       : 100 - fm.height();
    // Baseline less ascent is the line's top. Lines step by height(), which leaves out the font's
    // extra leading.
    EXPECT_EQ(lines[i].baseline.y() - fm.ascent(), 20 + first + static_cast<int>(i) * fm.height());
  }
  // Only the first line is checked sideways. Text wider than the rectangle still centres: twelve
  // ideographs of 20 pixels in a width of 40 start at 10 + (40 - 240) / 2 = -90, left of the
  // rectangle.
  if (c.flags & kDtCenter)
    EXPECT_EQ(lines[0].baseline.x(), 10 + (c.width - fm.horizontalAdvance(c.lines[0])) / 2);
  else if (c.flags & kDtRight)
    EXPECT_EQ(lines[0].baseline.x(), 10 + c.width - fm.horizontalAdvance(c.lines[0]));
  else
    EXPECT_EQ(lines[0].baseline.x(), 10);
}

// Each width is chosen to force its rule: at 25 pixels "ab" fits but "ab cd" does not, and the
// space ends up in neither line; at 10 pixels a lone word overflows rather than being cut. In the
// line feed case the carriage return must vanish too, or the first line would not equal "a".
INSTANTIATE_TEST_SUITE_P(Rules, TextLayout,
                         ::testing::Values(LayoutCase{"single_line_top",
                                                      kDtSingleLine,
                                                      QStringLiteral("10.53"),
                                                      88,
                                                      {QStringLiteral("10.53")},
                                                      LayoutCase::kTop},
                                           LayoutCase{"single_line_vcenter",
                                                      kDtSingleLine | kDtVCenter,
                                                      QStringLiteral("10.53"),
                                                      88,
                                                      {QStringLiteral("10.53")},
                                                      LayoutCase::kCentre},
                                           LayoutCase{"single_line_bottom_right",
                                                      kDtSingleLine | kDtBottom | kDtRight,
                                                      QStringLiteral("8.41"),
                                                      88,
                                                      {QStringLiteral("8.41")},
                                                      LayoutCase::kBottom},
                                           LayoutCase{"single_line_never_wraps",
                                                      kDtSingleLine | kDtCenter,
                                                      QStringLiteral("每周大盘图解每周大盘图解"),
                                                      40,
                                                      {QStringLiteral("每周大盘图解每周大盘图解")},
                                                      LayoutCase::kTop},
                                           LayoutCase{"vcenter_ignored_with_word_break",
                                                      kDtWordBreak | kDtVCenter | kDtCenter,
                                                      QStringLiteral("主力"),
                                                      150,
                                                      {QStringLiteral("主力")},
                                                      LayoutCase::kTop},
                                           LayoutCase{
                                               "breaks_between_cjk_characters",
                                               kDtWordBreak,
                                               QStringLiteral("一二三四五"),
                                               45,
                                               {QStringLiteral("一二"), QStringLiteral("三四"),
                                                QStringLiteral("五")},
                                               LayoutCase::kTop},
                                           LayoutCase{"breaks_at_spaces_and_drops_them",
                                                      kDtWordBreak,
                                                      QStringLiteral("ab cd"),
                                                      25,
                                                      {QStringLiteral("ab"), QStringLiteral("cd")},
                                                      LayoutCase::kTop},
                                           LayoutCase{"long_word_stays_whole",
                                                      kDtWordBreak,
                                                      QStringLiteral("abcdefgh"),
                                                      10,
                                                      {QStringLiteral("abcdefgh")},
                                                      LayoutCase::kTop},
                                           LayoutCase{"line_feed_breaks",
                                                      kDtWordBreak,
                                                      QStringLiteral("a\r\nb"),
                                                      150,
                                                      {QStringLiteral("a"), QStringLiteral("b")},
                                                      LayoutCase::kTop}),
                         [](const auto& info) { return std::string(info.param.rule); });

// ---------------------------------------------------------- settings streams

TEST(SettingsStream, LogFontIsSixtyBytesInLogfontOrder) {
  const Font f = logfont("微软雅黑", -20, 700);
  ASSERT_EQ(f.logfont.size(), kLogFontSize);
  EXPECT_EQ(f.logfont[0], 0xEC);  // -20 little-endian
  EXPECT_EQ(f.logfont[3], 0xFF);
  // Offset 16 follows four 4-byte fields. 700 is 0x2BC, so this byte is 0xBC; the decoded weight
  // further down covers the other bytes.
  EXPECT_EQ(f.logfont[16], 700 & 0xFF);
  // The face name starts at 28 and has the remaining 32 bytes. Reading it as a C string also needs
  // a zero byte after the name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f.logfont[28])), ::gbk("微软雅黑"));
  const auto back = decode_logfont(f);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->height, -20);
  EXPECT_EQ(back->weight, 700);
  // One byte short of the full size is refused, not padded.
  EXPECT_FALSE(decode_logfont(Font{Bytes(59, 0)}));
}

TEST(SettingsStream, TransLabelLayoutAndDefaults) {
  TransLabelSettings s;
  // Three different bytes, so a swapped order would show: they are written as 00 88 FF 00.
  s.text_colour = 0x00FF8800;
  s.caption = "ab";
  const Bytes b = encode(s);
  // version, effect, colour, h, v, wrap, empty font block, caption "ab"
  const Bytes expected = {1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x88, 0xFF, 0, 0, 0, 0, 0,   1,
                          0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    2, 0, 0, 0, 'a', 'b'};
  // 34 bytes: six 4-byte fields, a zero length for the font, then length 2 and the two caption
  // bytes. The lone 1 at offset 16 is the default vertical alignment.
  EXPECT_EQ(b, expected);
  // An empty stream is valid and gives the defaults, not a failure.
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

struct VersionCase {
  const char* kind;
  // Encodes default settings that carry the given version, so only the version differs between the
  // two calls.
  std::function<Bytes(std::int32_t)> stream;
  // Reduces each kind's own result type to whether it decoded, which lets one test body serve all
  // the kinds.
  std::function<bool(const Bytes&)> decodes;
  std::int32_t highest;
};

class StreamVersion : public ::testing::TestWithParam<VersionCase> {};

// Tests both sides of the limit: for PageControl, 7 decodes and 8 does not. Raising a kind's
// version means raising its number in the table.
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
    // A kind without a line above leaves `again` empty, so a new extension kind with a non-empty
    // stream fails here until it is added.
    EXPECT_EQ(again, s->data) << std::string(r.name);
  }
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
  // Everything before this is well formed, and no bytes follow. The label still decodes, with an
  // empty font, much as a stream cut short keeps its defaults.
  w.put_int(0x7FFFFFF0);  // font block "length"
  const auto label = decode_trans_label(w.bytes());
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->font.logfont.empty());

  StreamWriter list;
  list.put_int(3);
  // The list claims a million tabs while holding eight bytes in all.
  list.put_int(1000000);
  StreamWriter tab;
  // 7 is the highest version the kind accepts, so the refusal below is not due to the version.
  tab.put_int(7);
  for (int i = 0; i < 4; ++i) tab.put_int(0);
  tab.put_raw(Bytes(60, 0));
  tab.put_block(list.bytes());
  // Unlike the label's font block, a bad tab count fails the whole decode.
  EXPECT_FALSE(decode_page_control(tab.bytes()));
}

TEST(Description, ChildrenListsAgreeWithParents) {
  // Every container lists exactly the controls that name it as parent, in
  // description order; the advanced tab's list ends its only page with an
  // empty entry.
  const WindowDescription& d = main_window_description();
  // Adding or removing a control means changing this count.
  ASSERT_EQ(d.controls.size(), 34u);
  for (const ControlRecord& container : d.controls) {
    std::vector<std::string_view> expected;
    for (const ControlRecord& r : d.controls)
      if (r.parent == container.name) expected.push_back(r.name);
    std::vector<std::string_view> listed;
    for (std::string_view c : container.children)
      if (!c.empty()) listed.push_back(c);
    // Compares order as well as content. A control without children compares two empty lists.
    EXPECT_EQ(listed, expected) << std::string(container.name);
  }
  const ControlRecord& tab = d.controls[static_cast<std::size_t>(find_control(d, "高级选择夹1"))];
  // The loop above skips empty entries, so the page's closing one is checked here.
  EXPECT_EQ(tab.children, (std::vector<std::string_view>{"图片框2", ""}));
  for (const ControlRecord& r : d.controls) EXPECT_EQ(r.tab_key, 0) << std::string(r.name);
}
