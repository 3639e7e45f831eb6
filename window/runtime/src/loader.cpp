// Loading a window from its description, step by step: the window, its
// controls, their parents and stacking, the focus order, the events, the end
// of creation, the shown states, the created event and showing.
#include <algorithm>
#include <ranges>

#include "registry.h"
#include "window/gbk.h"

namespace window {
namespace {

constexpr int kFirstChildId = 100, kChildIdStep = 10;

[[noreturn]] void load_failed(WindowHandle handle) {
  destroy_window(handle.id);
  fatal_error(std::nullopt, gbk("载入启动窗口失败"));
}

// The embedded pictures that the window and its controls show, in the order
// they are asked for: the icon with the window, then each control's as it is
// made, from the last record back to the first.
std::vector<std::string_view> pictures_of(const WindowDescription& d, bool with_icon) {
  std::vector<std::string_view> names;
  if (with_icon) names.push_back(d.window.icon);
  for (const ControlRecord& r : std::ranges::reverse_view(d.controls))
    std::visit(
        [&names](const auto& props) {
          if constexpr (requires { props.picture; }) names.push_back(props.picture);
        },
        r.props);
  return names;
}

// 2. The controls, hidden, from the last record back to the first.
void create_controls(WindowState& s, StartPictures& pictures) {
  const WindowDescription& d = *s.description;
  const WindowHandle handle = s.handle;
  s.controls.resize(d.controls.size());
  int child_id = kFirstChildId;
  for (std::size_t k = d.controls.size(); k-- > 0;) {
    const ControlRecord& r = d.controls[k];
    const std::string name(r.name);
    auto raise = [handle, name](int event) { fire_event(handle, name, event); };
    std::unique_ptr<Control> c = toolkit().make_control(r, *s.top, pictures, raise);
    if (!c) load_failed(handle);
    c->child_id = child_id;
    child_id += kChildIdStep;
    s.controls[k] = std::move(c);
  }
}

// 3. Each control into its parent; the pages of a control with pages; stacking.
void place_controls(WindowState& s) {
  const WindowDescription& d = *s.description;
  const std::size_t n = d.controls.size();
  for (std::size_t k = 0; k < n; ++k) {
    const ControlRecord& r = d.controls[k];
    if (r.kind == Kind::kTimer || r.parent.empty()) continue;
    const int p = find_control(d, r.parent);
    Control* holder = p < 0 ? nullptr : s.controls[static_cast<std::size_t>(p)].get();
    if (!holder || !holder->holds_children()) load_failed(s.handle);
    holder->hold(*s.controls[k]);
  }
  // A run of children separated by empty names: one page each.
  for (std::size_t k = 0; k < n; ++k) {
    int page = 0;
    for (std::string_view child : d.controls[k].children) {
      if (child.empty()) {
        ++page;
        continue;
      }
      const int c = find_control(d, child);
      if (c >= 0 && d.controls[static_cast<std::size_t>(c)].kind != Kind::kTimer)
        s.controls[k]->put_on_page(*s.controls[static_cast<std::size_t>(c)], page);
    }
  }
  // Earlier in the description lies in front: raise from the last to the first.
  for (std::size_t k = n; k-- > 0;) s.controls[k]->raise();
}

// The focus order: tab-order key, then falling description order.
void order_focus(WindowState& s) {
  const WindowDescription& d = *s.description;
  for (std::size_t k = 0; k < d.controls.size(); ++k) {
    const ControlRecord& r = d.controls[k];
    if (s.controls[k]->can_focus() && (r.flags & kVisible) && !(r.flags & kDisabled) &&
        (r.flags & kTabStop))
      s.focus_order.push_back(static_cast<int>(k));
  }
  std::stable_sort(s.focus_order.begin(), s.focus_order.end(), [&d](int a, int b) {
    const int ka = d.controls[static_cast<std::size_t>(a)].tab_key,
              kb = d.controls[static_cast<std::size_t>(b)].tab_key;
    return ka != kb ? ka < kb : a > b;
  });
  s.top->order_focus();
}

// 5. Show the controls whose visible bit is set; a later page's stay hidden.
void show_controls(WindowState& s) {
  for (std::size_t k = 0; k < s.controls.size(); ++k)
    if (s.description->controls[k].kind != Kind::kTimer)
      s.controls[k]->set_shown((s.description->controls[k].flags & kVisible) != 0);
  for (auto& c : s.controls) c->show_current_page();
}

// 8. Show the window; the focus event at the control that holds the focus.
void show_window(WindowState& s) {
  const int f = s.top->show_with_focus();
  if (f >= 0)
    fire_event(s.handle, s.description->controls[static_cast<std::size_t>(f)].name,
               event::kFocusGained);
}

}  // namespace

WindowHandle load_window(const WindowDescription& d, HandlerRegistry handlers) {
  Toolkit& tk = toolkit();
  // Decoded beside the steps below; each control waits only for its own.
  StartPictures pictures(pictures_of(d, !tk.reads_icon_itself()));
  tk.before_first_window();
  auto state = std::make_shared<WindowState>();
  WindowState& s = *state;
  s.description = &d;
  s.handlers = std::move(handlers);

  // 1. The window itself, hidden.
  s.top = tk.make_window(s, pictures);
  const WindowHandle handle = register_window(state);
  create_controls(s, pictures);
  if (!tk.controls_made(s, pictures)) load_failed(handle);
  place_controls(s);
  order_focus(s);
  s.top->relay_events();
  // 4. Creation complete.
  for (auto& c : s.controls) c->finish_creation();
  hear_ticks(s);
  show_controls(s);

  // 6. The created event, while the window is still hidden; 7. its position
  // and size made known.
  fire_event(handle, {}, event::kCreated);
  if (window_exists(handle)) {
    fire_event(handle, {}, event::kPositionKnown);
    fire_event(handle, {}, event::kSizeKnown);
  }
  if (window_exists(handle) && d.window.visible) show_window(s);
  // A window that loading leaves hidden never opens on screen: its timers
  // run from the end of loading.
  if (window_exists(handle) && !d.window.visible) open_window(s);
  return handle;
}

}  // namespace window
