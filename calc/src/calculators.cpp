#include "calc/calculators.h"

#include "calc/numeric.h"
#include "extended.h"

namespace calc {
namespace {

using detail::Extended;
using detail::PrecisionGuard;
using detail::store;

LabelWrite caption(std::string_view label, std::string text) {
  return LabelWrite{label, LabelWrite::Kind::kCaption, std::move(text), 0};
}

LabelWrite text_colour(std::string_view label, std::uint32_t colour) {
  return LabelWrite{label, LabelWrite::Kind::kTextColour, {}, colour};
}

constexpr std::string_view kHintLabel = "透明标签31";

// The hint bands, tried in this order on the unrounded control share C.
struct HintBand {
  enum class Test { kRange, kBelowZero, kAboveZeroBelowOne, kAboveTwenty };
  Test test;
  double lower, upper;  // for kRange: tolerant_less(C, upper) and tolerant_not_less(C, lower)
  const char* hint;     // GBK
  bool warns;           // shown in hint green
};

constexpr HintBand kHintBands[] = {
    // "注意K线阴阳，请用衡仪测算！"
    {HintBand::Test::kRange, 1, 3,
     "\xD7\xA2\xD2\xE2K\xCF\xDF\xD2\xF5\xD1\xF4\xA3\xAC\xC7\xEB\xD3\xC3\xBA\xE2\xD2\xC7\xB2\xE2\xCB"
     "\xE3\xA3\xA1",
     false},
    // "关注！资金流入！请用衡仪测算！"
    {HintBand::Test::kRange, 3, 6,
     "\xB9\xD8\xD7\xA2\xA3\xA1\xD7\xCA\xBD\xF0\xC1\xF7\xC8\xEB\xA3\xA1\xC7\xEB\xD3\xC3\xBA\xE2\xD2"
     "\xC7\xB2\xE2\xCB\xE3\xA3\xA1",
     false},
    // "关注量比变化，请用衡仪测算！"
    {HintBand::Test::kRange, 6, 10,
     "\xB9\xD8\xD7\xA2\xC1\xBF\xB1\xC8\xB1\xE4\xBB\xAF\xA3\xAC\xC7\xEB\xD3\xC3\xBA\xE2\xD2\xC7\xB2"
     "\xE2\xCB\xE3\xA3\xA1",
     false},
    // "偏离青岚线，谨慎！咨询！"
    {HintBand::Test::kRange, 10, 14,
     "\xC6\xAB\xC0\xEB\xC7\xE0\xE1\xB0\xCF\xDF\xA3\xAC\xBD\xF7\xC9\xF7\xA3\xA1\xD7\xC9\xD1\xAF\xA3"
     "\xA1",
     true},
    // "偏离均线，谨慎！咨询！"
    {HintBand::Test::kRange, 14, 20,
     "\xC6\xAB\xC0\xEB\xBE\xF9\xCF\xDF\xA3\xAC\xBD\xF7\xC9\xF7\xA3\xA1\xD7\xC9\xD1\xAF\xA3\xA1",
     true},
    // "涨停或跌停封住交易困难。"
    {HintBand::Test::kBelowZero, 0, 0,
     "\xD5\xC7\xCD\xA3\xBB\xF2\xB5\xF8\xCD\xA3\xB7\xE2\xD7\xA1\xBD\xBB\xD2\xD7\xC0\xA7\xC4\xD1\xA1"
     "\xA3",
     false},
    // "注意横盘双向，短期0.5上下！"
    {HintBand::Test::kAboveZeroBelowOne, 0, 1,
     "\xD7\xA2\xD2\xE2\xBA\xE1\xC5\xCC\xCB\xAB\xCF\xF2\xA3\xAC\xB6\xCC\xC6\xDA"
     "0.5\xC9\xCF\xCF\xC2\xA3\xA1",
     false},
    // "注意高位双阴K线！出货！"
    {HintBand::Test::kAboveTwenty, 20, 0,
     "\xD7\xA2\xD2\xE2\xB8\xDF\xCE\xBB\xCB\xAB\xD2\xF5K\xCF\xDF\xA3\xA1\xB3\xF6\xBB\xF5\xA3\xA1",
     true},
};

bool band_holds(const HintBand& band, double c) {
  switch (band.test) {
    case HintBand::Test::kRange:  // the upper bound is tried first
      return tolerant_less(c, band.upper) && tolerant_not_less(c, band.lower);
    case HintBand::Test::kBelowZero:
      return tolerant_less(c, 0);
    case HintBand::Test::kAboveZeroBelowOne:
      return tolerant_greater(c, 0) && tolerant_less(c, 1);
    case HintBand::Test::kAboveTwenty:
      return tolerant_greater(c, 20);
  }
  return false;
}

}  // namespace

std::vector<std::string_view> fund_flow_hints() {
  std::vector<std::string_view> hints;
  for (const HintBand& band : kHintBands) hints.push_back(band.hint);
  return hints;
}

LabelWrites calc_support_pressure(std::string_view life_line, std::string_view holding_line) {
  const PrecisionGuard guard;      // whatever precision the calling thread left
  constexpr double kOffset = 0.1;  // the double nearest 0.1, widened as it is
  const double L = text_to_number(life_line);
  const double H = text_to_number(holding_line);
  const double r = store(Extended{L} / H);
  const double s = power(r, 0.5);
  const double A = store(Extended{L} / s);
  const double q = power(r, 0.25);
  const double t = store(Extended{s} + q);
  const double u = store(Extended{t} - 1.0);
  const double B = store(Extended{L} / u);
  const double x1 = store(Extended{A} + kOffset);                       // low-buy normal
  const double x2 = store(Extended{B} - kOffset);                       // low-buy limit
  const double x3 = store(Extended{store(Extended{r} * A)} + kOffset);  // high-sell normal
  const double x4 = store(Extended{store(Extended{r} * B)} - kOffset);  // high-sell limit

  LabelWrites writes;
  writes.reserve(4);
  writes.push_back(caption("高抛极限", number_to_text(to_decimal_places(x4, 2))));
  writes.push_back(caption("高抛正常", number_to_text(to_decimal_places(x3, 2))));
  writes.push_back(caption("低吸正常", number_to_text(to_decimal_places(x1, 2))));
  writes.push_back(caption("低吸极限", number_to_text(to_decimal_places(x2, 2))));
  return writes;
}

LabelWrites calc_fund_flow(std::string_view turnover_rate, std::string_view tradable_shares,
                           std::string_view closing_price, std::string_view net_inflow,
                           std::string_view block_trades) {
  const PrecisionGuard guard;     // whatever precision the calling thread left
  constexpr double kScale = 1e8;  // the panel's figures are in units of 1e8
  constexpr double kPercent = 100;
  const double T = text_to_number(turnover_rate);
  const double F = store(Extended{text_to_number(tradable_shares)} * kScale);
  const double P = text_to_number(closing_price);
  const double N = store(Extended{text_to_number(net_inflow)} * kScale);
  const double K = store(Extended{text_to_number(block_trades)} * kScale);
  const double t = store(Extended{T} / kPercent);
  // Two chained steps: the first product and the first difference stay
  // extended (64-bit significand, wider exponent) and only the result is
  // stored, so t * F * P may exceed the double range in between.
  const double S = store(Extended{t} * F * P);
  const double D = store(Extended{S} - N - K);
  const double M = store(Extended{N} + K);
  const double R = store(Extended{M} / S);
  const double Q = store(Extended{T} * R);
  const double C = store(Extended{T} - Q);

  LabelWrites writes;
  writes.reserve(7);
  writes.push_back(caption("今天成交总金额", number_to_text(store(Extended{S} / kScale))));
  writes.push_back(caption("净差额", number_to_text(store(Extended{D} / kScale))));
  writes.push_back(caption("成交比例", number_to_text(store(Extended{R} * kPercent))));
  writes.push_back(caption("人数比例", number_to_text(to_decimal_places(Q, 3))));
  writes.push_back(caption("控盘比例", number_to_text(to_decimal_places(C, 3))));

  const HintBand* chosen = nullptr;
  for (const HintBand& band : kHintBands) {
    if (band_holds(band, C)) {
      chosen = &band;
      break;
    }
  }
  writes.push_back(caption(kHintLabel, chosen ? chosen->hint : ""));
  // Every run sets the hint's colour, so a neutral hint after a warning is
  // not left in the warning colour.
  writes.push_back(text_colour(kHintLabel, chosen && chosen->warns ? kHintGreen : kHintAzure));
  return writes;
}

}  // namespace calc
