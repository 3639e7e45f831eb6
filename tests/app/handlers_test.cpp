// The controls the handlers name with a kind are controls of that kind in
// the main window's description: the compiler checks the property numbers
// against the kind, this checks the kind against the description.
#include <gtest/gtest.h>

#include "handlers.h"
#include "window/description.h"

namespace {

using window::Kind;

template <Kind K>
void expect_kind(window::Named<K> named) {
  const window::WindowDescription& d = window::main_window_description();
  const int i = window::find_control(d, named.name);
  ASSERT_GE(i, 0) << named.name;
  EXPECT_EQ(d.controls[static_cast<std::size_t>(i)].kind, K) << named.name;
}

TEST(HandlerControlsTest, EachNamedControlIsOfItsKindInTheDescription) {
  namespace c = app::controls;
  for (auto box : {c::kLifeLine, c::kHoldingLine, c::kClosingPrice, c::kTurnoverRate,
                   c::kTradableShares, c::kNetInflow, c::kBlockTrades})
    expect_kind(box);
  for (auto label : c::kLevels) expect_kind(label);
  expect_kind(c::kHint);
  expect_kind(c::kBanner);
}

}  // namespace
