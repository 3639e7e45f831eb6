// Texts at the widget boundary (GBK to Qt strings and back) and the
// DrawText layout rules that the labels rely on.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform.h"
#include "qt_text.h"
#include "test_support/gbk.h"
#include "test_support/qt_app.h"

using namespace window;
using namespace window::qt;

// Checks text conversion between GBK bytes and QString, then where layout_text puts each line of a
// text. The conversion test covers plain round trips and input that one side cannot represent. The
// layout test is parameterised: each LayoutCase carries flags, a text and a width, with the lines
// and baseline points expected from them. All cases share one body, one font size and a rectangle
// that differs only in width, so the expected points can be worked out from a few font metrics.
TEST(QtText, GbkBecomesAQtStringAndBack) {
  EXPECT_EQ(gbk_to_qstring("\xC0\xE2"), QStringLiteral("棱"));
  // 0xC0 opens a two-byte character; with no second byte it becomes one U+FFFD, and the "a" before
  // it is kept.
  EXPECT_EQ(gbk_to_qstring("a\xC0"), QStringLiteral("a\uFFFD"));
  // Full-width digits are two bytes each in GBK, so they must not collapse to ASCII "10".
  EXPECT_EQ(qstring_to_gbk(QStringLiteral("１０")), "\xA3\xB1\xA3\xB0");
  EXPECT_EQ(qstring_to_gbk(QStringLiteral("计算")), ::gbk("计算"));
  // The literal is split before "b" because b is a hex digit and would otherwise be read as part
  // of the \x80 escape. The emoji takes two UTF-16 units but must yield a single "?".
  EXPECT_EQ(qstring_to_gbk(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                             "b")),
            "a?b");                                        // emoji
  EXPECT_EQ(qstring_to_gbk(QString(QChar(0xD800))), "?");  // lone surrogate
  // A low surrogate with no high one before it costs one "?" and leaves its neighbours intact.
  EXPECT_EQ(qstring_to_gbk(QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y")), "x?y");
}

// ------------------------------------------------------------- text layout

struct LayoutCase {
  // Also serves as the test name's suffix, so it must be unique and use only letters, digits and
  // underscores.
  const char* rule;
  // A combination of the kDt flags; vertical centring and bottom alignment appear here only
  // together with kDtSingleLine, apart from the case that shows centring being ignored.
  unsigned flags;
  QString text;
  int width;  // of a rectangle at (10, 20), 100 high
  std::vector<QString> lines;
  // Runs parallel to lines and needs an entry for each. Points are in the rectangle's outer
  // coordinates, so x can be negative when a centred text is wider than the rectangle.
  std::vector<QPoint> baselines;  // the start of each line's baseline
};

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

// For "breaks_between_cjk_characters", width 45 holds two characters (40) but not three (60), so
// five characters make lines of 2, 2 and 1. Their baselines are 20 + 23 = 43, then 43 + 29 = 72
// and 72 + 29 = 101. For "vcenter_ignored_with_word_break" the text is 40 wide, so x is 10 + (150
// - 40) / 2 = 65, while y stays at the top value, 43.
TEST_P(TextLayout, FollowsDrawTextRules) {
  const LayoutCase& c = GetParam();
  QFont font = default_gui_font();
  font.setPixelSize(20);
  // The positions below are worked out by hand from the default face's
  // metrics at 20 px: ascent 23, lines 29 apart, CJK characters 20 wide.
  const QFontMetrics fm(font);
  // These are assertions, not expectations: with another font face the hand-computed points mean
  // nothing, so the case stops here instead of reporting misleading positions.
  ASSERT_EQ(fm.ascent(), 23);
  ASSERT_EQ(fm.height(), 29);
  ASSERT_EQ(fm.horizontalAdvance(QStringLiteral("一")), 20);
  const std::vector<TextLine> lines =
      layout_text(font, QRect(10, 20, c.width, 100), c.flags, c.text);
  // Must stop the test on a mismatch, because the loop uses the index of lines to read c.lines and
  // c.baselines.
  ASSERT_EQ(lines.size(), c.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, c.lines[i]) << i;
    EXPECT_EQ(lines[i].baseline, c.baselines[i]) << i;
  }
}

// Top: 20 + 23 = 43; centred: 20 + (100 - 29) / 2 + 23 = 78; bottom:
// 20 + 100 - 29 + 23 = 114. Centred across: 10 + (width - advance) / 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextLayout,
    ::testing::Values(LayoutCase{"single_line_top",
                                 kDtSingleLine,
                                 QStringLiteral("10.53"),
                                 88,
                                 {QStringLiteral("10.53")},
                                 {{10, 43}}},
                      LayoutCase{"single_line_vcenter",
                                 kDtSingleLine | kDtVCenter,
                                 QStringLiteral("10.53"),
                                 88,
                                 {QStringLiteral("10.53")},
                                 {{10, 78}}},
                      // "8.41" is 39 wide: 10 + 88 - 39.
                      LayoutCase{"single_line_bottom_right",
                                 kDtSingleLine | kDtBottom | kDtRight,
                                 QStringLiteral("8.41"),
                                 88,
                                 {QStringLiteral("8.41")},
                                 {{59, 114}}},
                      // Twelve characters, 240 wide, centred in 40: 10 + (40 - 240) / 2.
                      LayoutCase{"single_line_never_wraps",
                                 kDtSingleLine | kDtCenter,
                                 QStringLiteral("每周大盘图解每周大盘图解"),
                                 40,
                                 {QStringLiteral("每周大盘图解每周大盘图解")},
                                 {{-90, 43}}},
                      LayoutCase{"vcenter_ignored_with_word_break",
                                 kDtWordBreak | kDtVCenter | kDtCenter,
                                 QStringLiteral("主力"),
                                 150,
                                 {QStringLiteral("主力")},
                                 {{65, 43}}},
                      LayoutCase{
                          "breaks_between_cjk_characters",
                          kDtWordBreak,
                          QStringLiteral("一二三四五"),
                          45,
                          {QStringLiteral("一二"), QStringLiteral("三四"), QStringLiteral("五")},
                          {{10, 43}, {10, 72}, {10, 101}}},
                      LayoutCase{"breaks_at_spaces_and_drops_them",
                                 kDtWordBreak,
                                 QStringLiteral("ab cd"),
                                 25,
                                 {QStringLiteral("ab"), QStringLiteral("cd")},
                                 {{10, 43}, {10, 72}}},
                      LayoutCase{"long_word_stays_whole",
                                 kDtWordBreak,
                                 QStringLiteral("abcdefgh"),
                                 10,
                                 {QStringLiteral("abcdefgh")},
                                 {{10, 43}}},
                      LayoutCase{"line_feed_breaks",
                                 kDtWordBreak,
                                 QStringLiteral("a\r\nb"),
                                 150,
                                 {QStringLiteral("a"), QStringLiteral("b")},
                                 {{10, 43}, {10, 72}}}),
    [](const auto& info) { return std::string(info.param.rule); });
