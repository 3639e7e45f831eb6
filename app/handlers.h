// The program's handlers: what each bound event of the main window does.
// The description's bindings name them by id; program_handlers() fills the
// registry that load_window is given.
#pragma once

#include <functional>

#include "window/runtime.h"

namespace app {

// The main window's controls that the program reads and writes, each named
// with its kind: a property number of another kind does not compile on them.
namespace controls {
template <window::Kind K>
using Named = window::Named<K>;
using window::Kind;
inline constexpr Named<Kind::kEditBox> kLifeLine{"生命线"}, kHoldingLine{"持股线"};
inline constexpr Named<Kind::kEditBox> kClosingPrice{"收盘价"}, kTurnoverRate{"换手率"},
    kTradableShares{"流通盘"}, kNetInflow{"今天净流入"}, kBlockTrades{"今天大宗交易"};
inline constexpr Named<Kind::kTransLabel> kLevels[] = {
    {"高抛极限"}, {"高抛正常"}, {"低吸正常"}, {"低吸极限"}};
inline constexpr Named<Kind::kTransLabel> kHint{"透明标签31"};
inline constexpr Named<Kind::kPicBox> kBanner{"图片框1"};
}  // namespace controls

// The handlers that the online part provides. Each runs on the UI thread
// and is given the window that raised the event; an empty one runs nothing.
//   start_fetch_cycle  tick of the fetch timer: start one fetch worker and return at once
//   open_first_blog    left press on the first link label
//   open_second_blog   left press on the second link label
struct OnlineHandlers {
  window::Handler start_fetch_cycle;
  window::Handler open_first_blog;
  window::Handler open_second_blog;
};

// The registry of every handler the main window's description binds: the two
// calculators (inputs read from their edit boxes, results written to their
// labels) and the online ones.
window::HandlerRegistry program_handlers(OnlineHandlers online);

// The copy menus of the shown results, for a loaded main window. From each
// of the four level labels "复制全部结果" copies the four levels, one line
// each as name, tab, value, in the order the calculator writes them (a level
// without a value is left out):
//   "高抛极限\t10.53\n高抛正常\t11.28\n低吸正常\t9.04\n低吸极限\t8.41"
// and from the fund-flow hint the hint text.
void add_copy_menus(window::WindowHandle w);

}  // namespace app
