// The two calculators: input texts in, an ordered list of label writes out.
// Texts are GBK byte strings; label names are the controls' names (UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// One output of a calculator: a caption text or a text colour for a label.
struct LabelWrite {
  enum class Kind { kCaption, kTextColour };
  std::string_view label;  // control name, e.g. "高抛极限"; static storage
  Kind kind = Kind::kCaption;
  std::string caption;       // GBK, for kCaption
  std::uint32_t colour = 0;  // 0x00BBGGRR, for kTextColour
};

using LabelWrites = std::vector<LabelWrite>;

// Colours of the fund-flow hint label 透明标签31.
inline constexpr std::uint32_t kHintGreen = 0x0000FF00;
inline constexpr std::uint32_t kHintAzure = 0x00FF8800;  // the label's initial colour

// Support and pressure levels from the life line and the holding line.
// Writes, in order, the captions of 高抛极限, 高抛正常, 低吸正常, 低吸极限.
//   ("10", "8") -> "10.53", "11.28", "9.04", "8.41"
LabelWrites calc_support_pressure(std::string_view life_line, std::string_view holding_line);

// Fund-flow reading from five figures of one trading day. Writes, in order,
// the captions of 今天成交总金额, 净差额, 成交比例, 人数比例, 控盘比例 and
// 透明标签31 (the hint, possibly empty), then the hint's text colour:
// kHintGreen for the bands that warn, kHintAzure for every other outcome.
LabelWrites calc_fund_flow(std::string_view turnover_rate, std::string_view tradable_shares,
                           std::string_view closing_price, std::string_view net_inflow,
                           std::string_view block_trades);

// The hints calc_fund_flow may write to 透明标签31 (GBK), in the order their
// bands are tried; the empty hint is not among them.
std::vector<std::string_view> fund_flow_hints();

}  // namespace calc
