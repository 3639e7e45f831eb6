// Word-wrapped lines break where the Unicode line-breaking rules allow it:
// the fund-flow hints as the hint label draws them, and the general rules.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <variant>

#include "platform.h"
#include "test_support/qt_app.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/settings_stream.h"

using namespace window;
using namespace window::qt;

// Lines print as text when they differ.
void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

// The hint label: its stored font through the window's own conversion and
// its rectangle.
struct HintLabel {
  QFont font;
  QRect rect;
};

// Looks the label up by name in the window description and decodes its settings stream, so the
// tests measure with the font and size stored for the window, not with copies kept here. A lookup
// that finds nothing gives a default font and a rectangle of width 0.
HintLabel hint_label() {
  for (const ControlRecord& r : main_window_description().controls) {
    if (r.name != "透明标签31") continue;
    const auto settings = decode_trans_label(std::get<SettingsStream>(r.props).data);
    // The rectangle keeps the control's size but starts at the origin, so the positions
    // layout_text returns are relative to the label itself.
    return {make_font(settings->font), QRect(0, 0, r.rect.width, r.rect.height)};
  }
  // ADD_FAILURE records the failure and carries on; FAIL() would not compile here, because it
  // returns from the function without a value.
  ADD_FAILURE() << "no hint label";
  return {};
}

// As a centred word-wrapped label draws.
constexpr unsigned kHintFlags = kDtNoClip | kDtCenter | kDtWordBreak | kDtVCenter;

// Drops the positions and keeps the order. An empty line stays in the result as an empty string,
// which the paragraph case below relies on.
std::vector<QString> texts(const std::vector<TextLine>& lines) {
  std::vector<QString> out;
  for (const TextLine& l : lines) out.push_back(l.text);
  return out;
}

// The eight hints of the fund-flow calculator, as its band table gives them.
const char* const kHints[] = {
    "注意K线阴阳，请用衡仪测算！",     // band 1
    "关注！资金流入！请用衡仪测算！",  // band 2
    "关注量比变化，请用衡仪测算！",    // band 3
    "偏离青岚线，谨慎！咨询！",        // band 4
    "偏离均线，谨慎！咨询！",          // band 5
    "涨停或跌停封住交易困难。",        // band 6
    "注意横盘双向，短期0.5上下！",     // band 7
    "注意高位双阴K线！出货！",         // band 8
};

// Characters that may not begin a line, in full-width and ASCII forms. A break before one of them
// would part it from the text it closes.
const QString kClosing = QStringLiteral("！，。？、）：；」』】〕》〉”’!,.?:;)]}");
// The counterpart set: characters that may not end a line, because they belong to what follows.
const QString kOpening = QStringLiteral("（「『【〔《〈“‘([{");

TEST(HintLineBreaks, EveryHintBreaksOnlyWhereTheRulesAllow) {
  const HintLabel label = hint_label();
  // The expected breaks hold for this width alone. The assertion also ends the test when the label
  // was not found, since its width is then 0.
  ASSERT_EQ(label.rect.width(), 152);
  const QFontMetrics fm(label.font);
  for (const char* hint : kHints) {
    const QString text = QString::fromUtf8(hint);
    SCOPED_TRACE(hint);
    const std::vector<TextLine> lines = layout_text(label.font, label.rect, kHintFlags, text);
    ASSERT_GE(lines.size(), 2u);  // none fits on one line: each is a real case
    // Collects the lines again. The hints contain no blanks, the one thing wrapping may drop, so
    // the joined lines must equal the hint character for character.
    QString joined;
    for (const TextLine& l : lines) {
      SCOPED_TRACE(l.text.toStdString());
      // Must stop the test here: front() and back() below need a string that is not empty.
      ASSERT_FALSE(l.text.isEmpty());
      EXPECT_FALSE(kClosing.contains(l.text.front()));
      EXPECT_FALSE(kOpening.contains(l.text.back()));
      // Holds for the hints because none has an unbreakable run wider than the label; a long word
      // in the general rules may overflow its rectangle.
      EXPECT_LE(fm.horizontalAdvance(l.text), label.rect.width());
      // A centred line wider than the label would start left of its edge, at a negative x.
      EXPECT_GE(l.baseline.x(), label.rect.left());
      joined += l.text;
    }
    EXPECT_EQ(joined, text);
  }
}

struct HintCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters, digits and
  // underscores.
  const char* rule;
  const char* text;
  // The expected lines from top to bottom.
  std::vector<const char*> lines;
};

void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.rule;
}

class HintBreaks : public ::testing::TestWithParam<HintCase> {};

// Each full-width form is one 21-px em of the label's font, so seven fit in
// 152 px; the eighth goes to the next line with the character it may not be
// parted from.
TEST_P(HintBreaks, AsReadByEye) {
  const HintLabel label = hint_label();
  std::vector<QString> expected;
  for (const char* l : GetParam().lines) expected.push_back(QString::fromUtf8(l));
  // Comparing whole vectors checks the number of lines, their order and their text at once.
  EXPECT_EQ(
      texts(layout_text(label.font, label.rect, kHintFlags, QString::fromUtf8(GetParam().text))),
      expected);
}

// Band 2 traced: seven characters take 147 px and the eighth would make 168, over 152. That eighth
// is the mark after 入, which may not begin a line, so 入 moves down with it and the first line
// keeps six characters, 126 px. The second line then takes seven again, from 入 to 测, and 算 ends up
// with its mark on the third.
INSTANTIATE_TEST_SUITE_P(Bands, HintBreaks,
                         ::testing::Values(HintCase{"band2_mark_keeps_its_character",
                                                    "关注！资金流入！请用衡仪测算！",
                                                    {"关注！资金流", "入！请用衡仪测", "算！"}},
                                           HintCase{"band1_latin_letter_between_cjk",
                                                    "注意K线阴阳，请用衡仪测算！",
                                                    {"注意K线阴阳，", "请用衡仪测算！"}},
                                           HintCase{"band4_comma_mid_line",
                                                    "偏离青岚线，谨慎！咨询！",
                                                    {"偏离青岚线，谨", "慎！咨询！"}},
                                           HintCase{"band7_number_stays_whole",
                                                    "注意横盘双向，短期0.5上下！",
                                                    {"注意横盘双向，", "短期0.5上下！"}}),
                         [](const auto& info) { return std::string(info.param.rule); });

// ------------------------------------------------------------ general rules

struct RuleCase {
  const char* rule;
  QString text;
  // Given as text instead of pixels, so that a case does not depend on the glyph widths of the
  // font in use.
  QString width_of;  // the rectangle is as wide as this text
  std::vector<QString> lines;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.rule;
}

class LineBreakRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LineBreakRules, BreaksOnlyAtOpportunities) {
  const RuleCase& c = GetParam();
  // The same font measures the rectangle and lays out the text; with two different fonts the width
  // would no longer match the text it stands for.
  QFont font = default_gui_font();
  font.setPixelSize(20);
  const QRect rect(0, 0, QFontMetrics(font).horizontalAdvance(c.width_of), 100);
  EXPECT_EQ(texts(layout_text(font, rect, kDtWordBreak, c.text)), c.lines);
}

// In the first case the rectangle holds two characters. 一二 would fit, but the comma would then
// begin the next line, so the break moves back before 二 and gives 一, then 二 with its comma, then
// 三. Blanks at a break count for no width and vanish, while those at the start of the text stay. A
// word or number wider than the rectangle is left whole and overflows. In the last case a carriage
// return with its line feed makes one break, and two line feeds in a row leave an empty line
// between them.
INSTANTIATE_TEST_SUITE_P(
    Rules, LineBreakRules,
    ::testing::Values(
        RuleCase{"comma_goes_with_the_character_before",
                 QStringLiteral("一二，三"),
                 QStringLiteral("一二"),
                 {QStringLiteral("一"), QStringLiteral("二，"), QStringLiteral("三")}},
        RuleCase{"ideographic_full_stop_and_enumeration_comma",
                 QStringLiteral("甲乙、丙丁。"),
                 QStringLiteral("甲乙、丙丁"),
                 {QStringLiteral("甲乙、丙"), QStringLiteral("丁。")}},
        RuleCase{"opening_bracket_goes_with_the_character_after",
                 QStringLiteral("一二（三）"),
                 QStringLiteral("一二（"),
                 {QStringLiteral("一二"), QStringLiteral("（三）")}},
        RuleCase{"corner_brackets",
                 QStringLiteral("他说「好」了"),
                 QStringLiteral("他说「"),
                 {QStringLiteral("他说"), QStringLiteral("「好」"), QStringLiteral("了")}},
        RuleCase{"decimal_number_stays_whole",
                 QStringLiteral("短期0.5上下"),
                 QStringLiteral("短期0."),
                 {QStringLiteral("短期"), QStringLiteral("0.5上"), QStringLiteral("下")}},
        RuleCase{"percent_stays_with_its_number",
                 QStringLiteral("换手5%以上"),
                 QStringLiteral("换手5"),
                 {QStringLiteral("换手"), QStringLiteral("5%以"), QStringLiteral("上")}},
        RuleCase{"latin_word_stays_whole_between_cjk",
                 QStringLiteral("看MACD线"),
                 QStringLiteral("看MA"),
                 {QStringLiteral("看"), QStringLiteral("MACD"), QStringLiteral("线")}},
        RuleCase{"full_width_forms_break_between_them",
                 QStringLiteral("ＡＢＣＤ"),
                 QStringLiteral("ＡＢ"),
                 {QStringLiteral("ＡＢ"), QStringLiteral("ＣＤ")}},
        RuleCase{"breaks_at_spaces_and_drops_them",
                 QStringLiteral("ab  cd ef"),
                 QStringLiteral("ab cd"),
                 {QStringLiteral("ab"), QStringLiteral("cd ef")}},
        RuleCase{"trailing_blanks_take_no_room",
                 QStringLiteral("ab    cd"),
                 QStringLiteral("ab"),
                 {QStringLiteral("ab"), QStringLiteral("cd")}},
        RuleCase{"leading_blanks_of_the_first_line_kept",
                 QStringLiteral("  ab"),
                 QStringLiteral("  ab"),
                 {QStringLiteral("  ab")}},
        RuleCase{"long_word_stays_whole",
                 QStringLiteral("abcdefgh ij"),
                 QStringLiteral("abc"),
                 {QStringLiteral("abcdefgh"), QStringLiteral("ij")}},
        RuleCase{"long_number_stays_whole_after_cjk",
                 QStringLiteral("约1234567890元"),
                 QStringLiteral("约123"),
                 {QStringLiteral("约"), QStringLiteral("1234567890"), QStringLiteral("元")}},
        RuleCase{"line_feeds_split_paragraphs",
                 QStringLiteral("一二\r\n三\n\n四"),
                 QStringLiteral("一二三四"),
                 {QStringLiteral("一二"), QStringLiteral("三"), QString(), QStringLiteral("四")}}),
    [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
