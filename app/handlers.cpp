#include "handlers.h"

#include "calc/calculators.h"
#include "window/description.h"
#include "window/gbk.h"

namespace app {
namespace {

using window::WindowHandle;
namespace prop = window::prop;

void apply_writes(WindowHandle w, const calc::LabelWrites& writes) {
  for (const calc::LabelWrite& wr : writes) {
    if (wr.kind == calc::LabelWrite::Kind::kCaption)
      window::set_property(w, wr.label, prop::kCaption, wr.caption);
    else
      window::set_property(w, wr.label, prop::kTextColour, window::Colour{wr.colour});
  }
}

std::string content(WindowHandle w, std::string_view box) {
  return window::to_text(window::get_property(w, box, prop::kContent));
}

// Reads 生命线 and 持股线; writes the four level labels.
void calc_support_pressure(WindowHandle w) {
  apply_writes(w, calc::calc_support_pressure(content(w, "生命线"), content(w, "持股线")));
}

// Reads the five fund-flow boxes; writes six captions and a colour.
void calc_fund_flow(WindowHandle w) {
  apply_writes(
      w, calc::calc_fund_flow(content(w, "换手率"), content(w, "流通盘"), content(w, "收盘价"),
                              content(w, "今天净流入"), content(w, "今天大宗交易")));
}

std::string caption(WindowHandle w, std::string_view label) {
  return window::to_text(window::get_property(w, label, prop::kCaption));
}

constexpr std::string_view kLevels[] = {"高抛极限", "高抛正常", "低吸正常", "低吸极限"};
constexpr std::string_view kHint = "透明标签31";

std::string levels_text(WindowHandle w) {
  std::string out;
  for (std::string_view level : kLevels) {
    const std::string value = caption(w, level);
    if (value.empty()) continue;
    if (!out.empty()) out += '\n';
    out += window::gbk(level) + '\t' + value;
  }
  return out;
}

}  // namespace

window::HandlerRegistry program_handlers(OnlineHandlers online) {
  namespace id = window::handler_id;
  window::HandlerRegistry r;
  r.emplace(id::kCalcSupportPressure, calc_support_pressure);
  r.emplace(id::kCalcFundFlow, calc_fund_flow);
  r.emplace(id::kStartFetchCycle, std::move(online.start_fetch_cycle));
  r.emplace(id::kOpenFirstBlog, std::move(online.open_first_blog));
  r.emplace(id::kOpenSecondBlog, std::move(online.open_second_blog));
  return r;
}

void add_copy_menus(WindowHandle w) {
  window::add_copy_group(w, {{std::begin(kLevels), std::end(kLevels)}, levels_text});
  // The hint offers its own caption alone: "all results" are the four levels,
  // and those come from other inputs (another share, perhaps) than the hint.
  window::add_copy_group(w, {{std::string(kHint)}, {}});
}

}  // namespace app
