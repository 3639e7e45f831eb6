// A loaded window seen from outside (window_access.h).
#include "window/window_access.h"

#include "registry.h"

namespace window {

// Assigned child ids start at 100, so 0 is free to mean that the window or the control was not
// found.
int control_child_id(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return 0;
  Control* c = lookup(*s, control);
  return c ? c->child_id : 0;
}

// An empty result covers an unknown window, an unknown control and a kind that keeps the base
// class's save().
Bytes save_control(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return {};
  Control* c = lookup(*s, control);
  return c ? c->save() : Bytes{};
}

std::vector<std::string> focus_order(WindowHandle window) {
  std::vector<std::string> out;
  auto s = find_window(window);
  if (!s) return out;
  for (int i : s->focus_order)
    out.emplace_back(s->description->controls[static_cast<std::size_t>(i)].name);
  return out;
}

}  // namespace window
