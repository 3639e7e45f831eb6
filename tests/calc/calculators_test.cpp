#include "calc/calculators.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "test_support/gbk.h"

namespace calc {
namespace {

std::vector<std::string> captions(const LabelWrites& writes) {
  std::vector<std::string> out;
  for (const LabelWrite& w : writes) {
    if (w.kind == LabelWrite::Kind::kCaption) out.push_back(w.caption);
  }
  return out;
}

// ---- support and pressure --------------------------------------------------

struct SupportCase {
  const char* rule;
  std::string life, holding;
  std::array<const char*, 4> levels;  // 高抛极限, 高抛正常, 低吸正常, 低吸极限
};

class SupportPressureTest : public testing::TestWithParam<SupportCase> {};

TEST_P(SupportPressureTest, GivesTheFourCaptionsInOrder) {
  const SupportCase& c = GetParam();
  const LabelWrites writes = calc_support_pressure(c.life, c.holding);
  ASSERT_EQ(writes.size(), 4u);
  const std::array<std::string_view, 4> labels = {"高抛极限", "高抛正常", "低吸正常", "低吸极限"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(writes[i].label, labels[i]);
    EXPECT_EQ(writes[i].kind, LabelWrite::Kind::kCaption);
    EXPECT_EQ(writes[i].caption, c.levels[i]) << labels[i];
  }
}

const SupportCase kSupportCases[] = {
    SupportCase{"worked_example", "10", "8", {"10.53", "11.28", "9.04", "8.41"}},
    SupportCase{"equal_lines", "10", "10", {"9.9", "10.1", "10.1", "9.9"}},
    SupportCase{"life_below_holding", "8", "10", {"7.52", "7.26", "9.04", "9.42"}},
    SupportCase{"ratio_below_the_pole", "1", "10", {"-0.92", "0.42", "3.26", "-8.34"}},
    SupportCase{"both_negative", "-10", "-8", {"-10.73", "-11.08", "-8.84", "-8.61"}},
    SupportCase{"full_width", gbk("１０"), gbk("８"), {"10.53", "11.28", "9.04", "8.41"}},
    SupportCase{"both_empty", "", "", {"-1.#IND", "-1.#IND", "-1.#IND", "-1.#IND"}},
    SupportCase{"empty_life_line", "", "8", {"-0.1", "-1.#IND", "-1.#IND", "-0.1"}},
    SupportCase{"empty_holding_line", "10", "", {"-1.#IND", "-1.#IND", "0.1", "-0.1"}},
    SupportCase{"negative_ratio", "-10", "8", {"-1.#IND", "-1.#IND", "-1.#IND", "-1.#IND"}},
    SupportCase{
        "large",
        "1e20",
        "1e19",
        {"2.53771226297e+020", "3.162277660168e+020", "3.162277660168e+019", "2.53771226297e+019"}},
    // Found by comparing with double-only arithmetic over random inputs:
    // there the last caption ends in ...984e+014 and the first in ...931.
    SupportCase{"extended_steps_matter_low_buy",
                "1.2e+15",
                "4.7862456770905e+14",
                {"1.633571044588e+015", "1.900090889069e+015", "7.57858483657e+014",
                 "6.515560291983e+014"}},
    SupportCase{"extended_steps_matter_high_sell",
                "6e+11",
                "4261760998040.6152",
                {"-6903771238930", "225129460332.1", "1599079922588", "-4.903703834245e+013"}}};

INSTANTIATE_TEST_SUITE_P(Table, SupportPressureTest, testing::ValuesIn(kSupportCases),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(SupportPressure, PoleOfTheLimitBaseGivesInfinity) {
  // s + q = 1 exactly makes u = 0 and B infinite: the limit levels show 1.#INF
  // (with the sign of L), the normal levels their numbers. The ratio is the
  // double r for which sqrt(r) + r^0.25 rounds to exactly 1.
  const LabelWrites writes = calc_support_pressure("0.1458980337503155", "1");
  const std::vector<std::string> c = captions(writes);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], "1.#INF");
  EXPECT_EQ(c[3], "1.#INF");
  EXPECT_NE(c[1], "1.#INF");
  EXPECT_NE(c[2], "1.#INF");
  const std::vector<std::string> negative =
      captions(calc_support_pressure("-0.1458980337503155", "-1"));
  EXPECT_EQ(negative[0], "-1.#INF");
  EXPECT_EQ(negative[3], "-1.#INF");
}

// ---- fund flow -------------------------------------------------------------

enum class Band { kNone, k1, k2, k3, k4, k5, k6, k7, k8 };

std::string hint_of(Band band) {
  switch (band) {
    case Band::kNone:
      return "";
    case Band::k1:
      return gbk("注意K线阴阳，请用衡仪测算！");
    case Band::k2:
      return gbk("关注！资金流入！请用衡仪测算！");
    case Band::k3:
      return gbk("关注量比变化，请用衡仪测算！");
    case Band::k4:
      return gbk("偏离青岚线，谨慎！咨询！");
    case Band::k5:
      return gbk("偏离均线，谨慎！咨询！");
    case Band::k6:
      return gbk("涨停或跌停封住交易困难。");
    case Band::k7:
      return gbk("注意横盘双向，短期0.5上下！");
    case Band::k8:
      return gbk("注意高位双阴K线！出货！");
  }
  return "?";
}

bool warns(Band band) {
  return band == Band::k4 || band == Band::k5 || band == Band::k8;
}

// Green for the bands that warn, azure (the label's first colour) for the rest.
std::uint32_t hint_colour_of(Band band) {
  return warns(band) ? 0x0000FF00 : 0x00FF8800;
}

// Checks the seven writes of one run: five value captions, the hint caption
// and the hint colour, each for its label and in this order.
void expect_fund_flow(const LabelWrites& writes, const std::array<const char*, 5>& values,
                      Band band) {
  ASSERT_EQ(writes.size(), 7u);
  const std::array<std::string_view, 5> labels = {"今天成交总金额", "净差额", "成交比例",
                                                  "人数比例", "控盘比例"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(writes[i].label, labels[i]);
    EXPECT_EQ(writes[i].kind, LabelWrite::Kind::kCaption);
    EXPECT_EQ(writes[i].caption, values[i]) << labels[i];
  }
  EXPECT_EQ(writes[5].label, "透明标签31");
  EXPECT_EQ(writes[5].kind, LabelWrite::Kind::kCaption);
  EXPECT_EQ(writes[5].caption, hint_of(band));
  EXPECT_EQ(writes[6].label, "透明标签31");
  EXPECT_EQ(writes[6].kind, LabelWrite::Kind::kTextColour);
  EXPECT_EQ(writes[6].colour, hint_colour_of(band));
}

struct FundFlowCase {
  const char* rule;
  std::array<const char*, 5> inputs;  // 换手率, 流通盘, 收盘价, 今天净流入, 今天大宗交易
  std::array<const char*, 5> values;  // 今天成交总金额, 净差额, 成交比例, 人数比例, 控盘比例
  Band band;
};

class FundFlowTest : public testing::TestWithParam<FundFlowCase> {};

TEST_P(FundFlowTest, GivesValuesHintAndColour) {
  const FundFlowCase& c = GetParam();
  expect_fund_flow(calc_fund_flow(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3], c.inputs[4]),
                   c.values, c.band);
}

const FundFlowCase kFundFlowCases[] = {
    FundFlowCase{"worked_example",
                 {"5", "2", "10.5", "0.3", "0.05"},
                 {"1.05", "0.7", "33.33333333333", "1.667", "3.333"},
                 Band::k2},
    FundFlowCase{"band_1",
                 {"3", "1.5", "8.88", "0.12", ""},
                 {"0.3996", "0.2796", "30.03003003003", "0.901", "2.099"},
                 Band::k1},
    FundFlowCase{"block_trades_only",
                 {"4", "1", "10", "", "0.02"},
                 {"0.4", "0.38", "5", "0.2", "3.8"},
                 Band::k2},
    FundFlowCase{"band_3_lower_bound",
                 {"8", "2", "10", "0.4", ""},
                 {"1.6", "1.2", "25", "2", "6"},
                 Band::k3},
    FundFlowCase{
        "band_4_green", {"12", "1", "10", "", ""}, {"1.2", "1.2", "0", "0", "12"}, Band::k4},
    FundFlowCase{
        "band_5_green", {"16", "1", "10", "", ""}, {"1.6", "1.6", "0", "0", "16"}, Band::k5},
    FundFlowCase{"band_7",
                 {"2", "10", "5.2", "0.5", "0.1"},
                 {"1.04", "0.44", "57.69230769231", "1.154", "0.846"},
                 Band::k7},
    FundFlowCase{
        "band_7_half", {"0.5", "1", "10", "", ""}, {"0.05", "0.05", "0", "0", "0.5"}, Band::k7},
    FundFlowCase{
        "band_8_green", {"25", "1", "10", "", ""}, {"2.5", "2.5", "0", "0", "25"}, Band::k8},
    FundFlowCase{
        "twenty_is_no_band", {"20", "1", "10", "", ""}, {"2", "2", "0", "0", "20"}, Band::kNone},
    FundFlowCase{
        "zero_is_no_band", {"5", "2", "10", "1", ""}, {"1", "0", "100", "5", "0"}, Band::kNone},
    FundFlowCase{"negative_control_share",
                 {"5", "1", "10", "1", ""},
                 {"0.5", "-0.5", "200", "10", "-5"},
                 Band::k6},
    FundFlowCase{
        "all_empty", {"", "", "", "", ""}, {"0", "0", "-1.#IND", "-1.#IND", "-1.#IND"}, Band::k6},
    FundFlowCase{"no_turnover_rate",
                 {"", "2", "10.5", "0.3", ""},
                 {"0", "-0.3", "1.#INF", "-1.#IND", "-1.#IND"},
                 Band::k6},
    FundFlowCase{"no_tradable_shares",
                 {"5", "", "10.5", "0.3", ""},
                 {"0", "-0.3", "1.#INF", "1.#INF", "-1.#INF"},
                 Band::k6},
    FundFlowCase{"no_tradable_shares_outflow",
                 {"5", "", "10.5", "-0.3", ""},
                 {"0", "0.3", "-1.#INF", "-1.#INF", "1.#INF"},
                 Band::k8},
    // t * F = 1e606 lies beyond the double range but inside the extended
    // one; only the stored S overflows.
    FundFlowCase{"turnover_overflows",
                 {"1e300", "1e300", "1e300", "", ""},
                 {"1.#INF", "1.#INF", "0", "0", "1e+300"},
                 Band::k8},
    FundFlowCase{"full_width_inputs",
                 {"\xA3\xB5", "\xA3\xB2", "\xA3\xB1\xA3\xB0\xA3\xAE\xA3\xB5",
                  "\xA3\xB0\xA3\xAE\xA3\xB3", "\xA3\xB0\xA3\xAE\xA3\xB0\xA3\xB5"},
                 {"1.05", "0.7", "33.33333333333", "1.667", "3.333"},
                 Band::k2},
    // Found by comparing with double-only arithmetic over random inputs:
    // there the trade share ends in ...736, and the net difference in
    // ...988: storing t * F before multiplying by P leaves S one ulp lower.
    FundFlowCase{"extended_steps_matter_trade_share",
                 {"13.78", "56.46", "96.18", "0.866", "0.767"},
                 {"748.29848184", "746.66548184", "0.2182284261735", "0.03", "13.75"},
                 Band::k4},
    FundFlowCase{"chained_product_matters",
                 {"7.14", "51.28", "1.44", "4.981", "0.291"},
                 {"5.27240448", "0.0004044799999994", "99.99232835793", "7.139", "0.001"},
                 Band::k7}};

INSTANTIATE_TEST_SUITE_P(Table, FundFlowTest, testing::ValuesIn(kFundFlowCases),
                         [](const auto& info) { return std::string(info.param.rule); });

// The control share equals the turnover rate when there is no inflow and no
// block trade (and the turnover is finite and nonzero), so these rows test the
// band bounds on C directly. C = 0 and the infinities are rows of the table above.
struct BoundaryCase {
  const char* rule;
  const char* c;
  Band band;
};

class HintBoundaryTest : public testing::TestWithParam<BoundaryCase> {};

TEST_P(HintBoundaryTest, ChoosesTheBand) {
  const LabelWrites writes = calc_fund_flow(GetParam().c, "1", "10", "", "");
  ASSERT_EQ(writes.size(), 7u);
  EXPECT_EQ(writes[5].caption, hint_of(GetParam().band));
  EXPECT_EQ(writes[6].colour, hint_colour_of(GetParam().band));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, HintBoundaryTest,
    testing::Values(BoundaryCase{"tolerance_above_zero", "1e-7", Band::kNone},
                    BoundaryCase{"two_tolerances_above_zero", "2e-7", Band::k7},
                    BoundaryCase{"two_tolerances_below_zero", "-2e-7", Band::k6},
                    BoundaryCase{"one_within_tolerance", "0.9999999", Band::k1},
                    BoundaryCase{"one", "1", Band::k1},
                    BoundaryCase{"three_within_tolerance", "2.99999995", Band::k2},
                    BoundaryCase{"three_beyond_tolerance", "2.9999998", Band::k1},
                    BoundaryCase{"six", "6", Band::k3}, BoundaryCase{"ten", "10", Band::k4},
                    BoundaryCase{"fourteen", "14", Band::k5},
                    BoundaryCase{"twenty_within_tolerance_below", "19.99999995", Band::kNone},
                    BoundaryCase{"twenty", "20", Band::kNone},
                    BoundaryCase{"twenty_beyond_tolerance", "20.0000002", Band::k8}),
    [](const auto& info) { return std::string(info.param.rule); });

// Every band's run ends with the one colour write of the hint label, so the
// window, which keeps the colour of the run before, shows the right one.
struct HintColourCase {
  const char* rule;
  const char* c;  // the control share, given as the turnover rate (see above)
  std::uint32_t colour;
};

void PrintTo(const HintColourCase& c, std::ostream* out) {
  *out << c.rule;
}

class HintColourTest : public testing::TestWithParam<HintColourCase> {};

TEST_P(HintColourTest, RunEndsWithTheBandsColour) {
  const LabelWrites writes = calc_fund_flow(GetParam().c, "1", "10", "", "");
  ASSERT_FALSE(writes.empty());
  const LabelWrite& last = writes.back();
  EXPECT_EQ(last.label, "透明标签31");
  ASSERT_EQ(last.kind, LabelWrite::Kind::kTextColour);
  EXPECT_EQ(last.colour, GetParam().colour);
  int colour_writes = 0;
  for (const LabelWrite& w : writes) colour_writes += w.kind == LabelWrite::Kind::kTextColour;
  EXPECT_EQ(colour_writes, 1);
}

INSTANTIATE_TEST_SUITE_P(Bands, HintColourTest,
                         testing::Values(HintColourCase{"no_band_azure", "20", 0x00FF8800},
                                         HintColourCase{"band_1_azure", "1", 0x00FF8800},
                                         HintColourCase{"band_2_azure", "3", 0x00FF8800},
                                         HintColourCase{"band_3_azure", "6", 0x00FF8800},
                                         HintColourCase{"band_4_green", "10", 0x0000FF00},
                                         HintColourCase{"band_5_green", "14", 0x0000FF00},
                                         HintColourCase{"band_6_azure", "-1", 0x00FF8800},
                                         HintColourCase{"band_7_azure", "0.5", 0x00FF8800},
                                         HintColourCase{"band_8_green", "25", 0x0000FF00}),
                         [](const auto& info) { return std::string(info.param.rule); });

// ---- the precision of the calling thread ------------------------------------

#if defined(__i386__) || defined(__x86_64__)
std::uint16_t x87_control_word() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void set_x87_control_word(std::uint16_t word) {
  asm volatile("fldcw %0" : : "m"(word));
}

// 1 + 2^-60 is exact at 64 bits of precision and rounds to 1 at 53.
bool x87_rounds_at_53_bits() {
  volatile long double one = 1;
  volatile long double tiny = 0x1p-60L;
  return one + tiny == one;
}
#endif

// A thread may start with the x87 precision at 53 bits (so does one made by
// CreateThread on Windows); the calculators must still give every case of the
// tables above, and leave the caller's control word as it was.
TEST(CalculatorPrecision, TablesHoldOnAThreadLeftAt53Bits) {
#if !defined(__i386__) && !defined(__x86_64__)
  GTEST_SKIP() << "this processor has no x87 unit";
#else
  constexpr std::uint16_t k53Bits = 0x027F;  // the default word with precision control 10
  bool lowered = false;
  std::uint16_t after = 0;
  std::vector<LabelWrites> support, fund;
  std::thread worker([&] {
    set_x87_control_word(k53Bits);
    lowered = x87_rounds_at_53_bits();
    for (const SupportCase& c : kSupportCases) {
      support.push_back(calc_support_pressure(c.life, c.holding));
    }
    for (const FundFlowCase& c : kFundFlowCases) {
      fund.push_back(
          calc_fund_flow(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3], c.inputs[4]));
    }
    after = x87_control_word();
  });
  worker.join();
  ASSERT_TRUE(lowered) << "the thread's precision control was not lowered";
  EXPECT_EQ(after, k53Bits) << "the caller's control word was not given back";
  std::size_t i = 0;
  for (const SupportCase& c : kSupportCases) {
    const std::vector<std::string> got = captions(support[i++]);
    EXPECT_EQ(got, std::vector<std::string>(c.levels.begin(), c.levels.end())) << c.rule;
  }
  i = 0;
  for (const FundFlowCase& c : kFundFlowCases) {
    SCOPED_TRACE(c.rule);
    expect_fund_flow(fund[i++], c.values, c.band);
  }
#endif
}

}  // namespace
}  // namespace calc
