// Property access: the common properties 0 to 7 here, the kind's own in
// its control.
#include <array>

#include "registry.h"
#include "window/property_table.h"

namespace window {
namespace {

constexpr std::int32_t kPositionLimit = 32627;
constexpr access::Range kPosition = {-kPositionLimit, kPositionLimit};
constexpr access::Range kSize = {0, kPositionLimit};

template <std::int32_t Rect::*Edge>
constexpr access::Int<Control> edge() {
  return {[](const Control& c) { return c.rect().*Edge; },
          [](Control& c, std::int32_t v) {
            Rect r = c.rect();
            r.*Edge = v;
            c.set_rect(r);
          }};
}

// Every control's properties; a timer has a rectangle but is never shown.
constexpr auto kCommonProperties = std::to_array<access::Property<Control>>({
    {"left", prop::kLeft, edge<&Rect::left>(), kPosition},
    {"top", prop::kTop, edge<&Rect::top>(), kPosition},
    {"width", prop::kWidth, edge<&Rect::width>(), kSize},
    {"height", prop::kHeight, edge<&Rect::height>(), kSize},
    {"tag", prop::kTag,
     access::Text<Control>{[](const Control& c) { return c.tag; },
                           [](Control& c, std::string v) { c.tag = std::move(v); }}},
    {"visible", prop::kVisible,
     access::Flag<Control>{[](const Control& c) { return c.shown(); },
                           [](Control& c, bool v) { c.set_shown(v); }}},
    {"disabled", prop::kDisabled,
     access::Flag<Control>{[](const Control& c) { return !c.enabled(); },
                           [](Control& c, bool v) { c.set_enabled(!v); }}},
    {"mouse_pointer", prop::kMousePointer,
     access::Int<Control>{[](const Control& c) { return c.pointer; },
                          [](Control& c, std::int32_t v) { c.pointer = v; }}},
});

// The window's own: its outer rectangle, frame included, and its title.
Value get_window(const WindowState& s, int number) {
  const Rect f = s.top->outer_rect();
  switch (number) {
    case prop::kLeft:
      return f.left;
    case prop::kTop:
      return f.top;
    case prop::kWidth:
      return f.width;
    case prop::kHeight:
      return f.height;
    case prop::kTag:
      return std::string();
    case prop::kVisible:
      return s.top->shown();
    case prop::kDisabled:
      return !s.top->enabled();
    case prop::kTitle:
      return s.description->window.title;
  }
  return std::int32_t{0};
}

}  // namespace

Value get_property(WindowHandle window, std::string_view control, int number) {
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s || !s->top) not_loaded();
  if (control.empty()) return get_window(*s, number);
  Control* c = lookup(*s, control);
  if (!c) not_loaded();
  if (number < prop::kFirstOwn) return access::get<Control>(kCommonProperties, *c, number);
  return c->get(number);
}

void set_property(WindowHandle window, std::string_view control, int number, Value value) {
  if (!toolkit().on_ui_thread()) {
    // A picture is decoded here, on the writer's thread, so that the UI
    // thread only adopts the result.
    std::optional<PreparedPicture> ready;
    if (std::shared_ptr<WindowState> s = find_window(window); s && number == prop::kPicture) {
      const int i = find_control(*s->description, control);
      if (i >= 0 && s->description->controls[static_cast<std::size_t>(i)].kind == Kind::kPicBox)
        ready = prepare_picture(value);
    }
    post_property(window, control, number, std::move(value), std::move(ready));
    return;
  }
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s || !s->top) return;
  if (control.empty()) {
    if (number == prop::kVisible) s->top->set_shown(to_bool(value));
    return;
  }
  Control* c = lookup(*s, control);
  if (!c) not_loaded();
  if (number < prop::kFirstOwn)
    access::set<Control>(kCommonProperties, *c, number, value);
  else
    c->set(number, value);
}

}  // namespace window
