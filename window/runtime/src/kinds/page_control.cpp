#include "window/kinds/page_control.h"

#include <algorithm>
#include <array>

namespace window {

PageControlModel::PageControlModel(PageControlSettings s, NativePageControl& native)
    : s_(std::move(s)), native_(native) {
  boxes_.assign(s_.tabs.size(), Box{});
  int left = 2;
  for (std::size_t i = 0; i < s_.tabs.size(); ++i) {
    if (!s_.tabs[i].visible) continue;
    const int w = native_.caption_width(s_.tabs[i].caption) + 16;
    boxes_[i] = Box{left, 2, w, kStripHeight - 2};
    left += w;
  }
}

namespace {

using P = PageControlModel;
constexpr auto kPageControlProperties = std::to_array<access::Property<P>>({
    {"current_tab", prop::kCurrentTab,
     access::Int<P>{[](const P& p) { return p.current(); },
                    [](P& p, std::int32_t v) { p.select(v); }}},
});

}  // namespace

const access::Table<PageControlModel> PageControlModel::kProperties = kPageControlProperties;

bool PageControlModel::select(int tab) {
  if (tab < 0 || tab >= static_cast<int>(s_.tabs.size())) return false;
  const TabSettings& t = s_.tabs[static_cast<std::size_t>(tab)];
  if (!t.visible || !t.enabled) return false;
  current_ = tab;
  show_pages();
  return true;
}

Box PageControlModel::tab_box(int tab) const {
  if (tab < 0 || tab >= static_cast<int>(boxes_.size())) return {};
  return boxes_[static_cast<std::size_t>(tab)];
}

int PageControlModel::tab_at(int x, int y) const {
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
    Box b = boxes_[static_cast<std::size_t>(i)];
    if (b.width <= 0) continue;
    b.top -= 2;
    b.height += 2;
    if (b.contains(x, y)) return i;
  }
  return -1;
}

std::vector<PageControlModel::TabLook> PageControlModel::tabs_to_draw(
    const SystemColours& system) const {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(s_.tabs.size()); ++i)
    if (i != current_) order.push_back(i);
  order.push_back(current_);
  std::vector<TabLook> out;
  for (int i : order) {
    Box b = tab_box(i);
    if (b.width <= 0) continue;
    TabLook t;
    t.tab = i;
    t.chosen = i == current_;
    if (t.chosen)
      b = Box{b.left - 2, b.top - 2, b.width + 4, b.height + 3};
    else
      b = Box{b.left, b.top + 1, b.width, b.height - 2};
    t.box = b;
    t.face = t.chosen ? system.button_face : shade(system.button_face, 100, 112);
    t.text = s_.tabs[static_cast<std::size_t>(i)].enabled ? system.button_text : 0x808080;
    t.text_box = Box{b.left, b.top + 1, b.width, b.height - 1};
    out.push_back(t);
  }
  return out;
}

void PageControlModel::put_on_page(Control& child, int page) {
  on_page_.push_back({&child, page, true});
}

bool PageControlModel::holds(const Control& child) const {
  return std::any_of(on_page_.begin(), on_page_.end(),
                     [&child](const OnPage& p) { return p.control == &child; });
}

bool PageControlModel::wanted(const Control& child) const {
  for (const OnPage& p : on_page_)
    if (p.control == &child) return p.wanted;
  return false;
}

void PageControlModel::set_wanted(Control& child, bool shown) {
  for (OnPage& p : on_page_)
    if (p.control == &child) {
      p.wanted = shown;
      native_.show_on_page(child, p.page == current_ && shown);
    }
  native_.pages_changed();
}

void PageControlModel::show_pages() {
  for (OnPage& p : on_page_) native_.show_on_page(*p.control, p.page == current_ && p.wanted);
  native_.pages_changed();
}

}  // namespace window
