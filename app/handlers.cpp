#include "handlers.h"

#include "calc/calculators.h"
#include "window/description.h"
#include "window/gbk.h"

namespace app {
namespace {

using window::Kind;
using window::WindowHandle;
namespace prop = window::prop;
namespace c = controls;

// The calculators write transparent labels only.
void apply_writes(WindowHandle w, const calc::LabelWrites& writes) {
  for (const calc::LabelWrite& wr : writes) {
    const c::Named<Kind::kTransLabel> label{wr.label};
    if (wr.kind == calc::LabelWrite::Kind::kCaption)
      window::set_property(w, label, prop::kCaption, wr.caption);
    else
      window::set_property(w, label, prop::kTextColour, window::Colour{wr.colour});
  }
}

std::string content(WindowHandle w, c::Named<Kind::kEditBox> box) {
  return window::to_text(window::get_property(w, box, prop::kContent));
}

// Reads 生命线 and 持股线; writes the four level labels.
void calc_support_pressure(WindowHandle w) {
  apply_writes(w,
               calc::calc_support_pressure(content(w, c::kLifeLine), content(w, c::kHoldingLine)));
}

// Reads the five fund-flow boxes; writes six captions and a colour.
void calc_fund_flow(WindowHandle w) {
  apply_writes(w, calc::calc_fund_flow(content(w, c::kTurnoverRate), content(w, c::kTradableShares),
                                       content(w, c::kClosingPrice), content(w, c::kNetInflow),
                                       content(w, c::kBlockTrades)));
}

std::string caption(WindowHandle w, c::Named<Kind::kTransLabel> label) {
  return window::to_text(window::get_property(w, label, prop::kCaption));
}

std::string levels_text(WindowHandle w) {
  std::string out;
  for (c::Named<Kind::kTransLabel> level : c::kLevels) {
    const std::string value = caption(w, level);
    if (value.empty()) continue;
    if (!out.empty()) out += '\n';
    out += window::gbk(level.name) + '\t' + value;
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
  std::vector<std::string> levels;
  for (c::Named<Kind::kTransLabel> level : c::kLevels) levels.emplace_back(level.name);
  window::add_copy_group(w, {std::move(levels), levels_text});
  // The hint offers its own caption alone: "all results" are the four levels,
  // and those come from other inputs (another share, perhaps) than the hint.
  window::add_copy_group(w, {{std::string(c::kHint.name)}, {}});
}

}  // namespace app
