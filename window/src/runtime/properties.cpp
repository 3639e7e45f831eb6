// Property access: the common properties 0 to 7 here, the kind's own in
// its control.
#include <algorithm>

#include "controls.h"
#include "controls/property_table.h"
#include "main_window.h"
#include "registry.h"

namespace window {
namespace {

constexpr std::int32_t kPositionLimit = 32627;
constexpr access::Range kPosition = {-kPositionLimit, kPositionLimit};
constexpr access::Range kSize = {0, kPositionLimit};

// widget() is not const because callers move and draw through it; reading
// a control's state through it changes nothing.
const QWidget* widget_of(const Control& c) {
  return const_cast<Control&>(c).widget();
}

// Where a control is: its widget's rectangle, or a timer's own.
Rect rect_of(const Control& c) {
  const QWidget* w = widget_of(c);
  return w ? Rect{w->x(), w->y(), w->width(), w->height()} : c.timer_rect;
}

template <std::int32_t Rect::*Edge>
constexpr access::Int<Control> edge() {
  return {[](const Control& c) { return rect_of(c).*Edge; },
          [](Control& c, std::int32_t v) {
            Rect r = rect_of(c);
            r.*Edge = v;
            if (QWidget* w = c.widget())
              w->setGeometry(r.left, r.top, r.width, r.height);
            else
              c.timer_rect = r;
          }};
}

void show(Control& c, bool visible) {
  if (QWidget* w = c.widget()) set_control_shown(w, visible);
}

// Every control's properties; a timer has a rectangle but is never shown.
constexpr std::array<access::Property<Control>, 8> kCommonProperties = {{
    {"left", prop::kLeft, edge<&Rect::left>(), kPosition},
    {"top", prop::kTop, edge<&Rect::top>(), kPosition},
    {"width", prop::kWidth, edge<&Rect::width>(), kSize},
    {"height", prop::kHeight, edge<&Rect::height>(), kSize},
    {"tag", prop::kTag,
     access::Text<Control>{[](const Control& c) { return c.tag; },
                           [](Control& c, std::string v) { c.tag = std::move(v); }}},
    {"visible", prop::kVisible,
     access::Flag<Control>{
         [](const Control& c) { return widget_of(c) && !widget_of(c)->isHidden(); }, show}},
    {"disabled", prop::kDisabled,
     access::Flag<Control>{
         [](const Control& c) { return widget_of(c) && !widget_of(c)->isEnabled(); },
         [](Control& c, bool v) {
           if (QWidget* w = c.widget()) w->setEnabled(!v);
         }}},
    {"mouse_pointer", prop::kMousePointer,
     access::Int<Control>{[](const Control& c) { return c.pointer; },
                          [](Control& c, std::int32_t v) { c.pointer = v; }}},
}};

// The window's own: its outer rectangle, frame included, and its title.
Value get_window(const WindowState& s, int number) {
  const QRect f = s.top->frameGeometry();
  switch (number) {
    case prop::kLeft:
      return f.x();
    case prop::kTop:
      return f.y();
    case prop::kWidth:
      return f.width();
    case prop::kHeight:
      return f.height();
    case prop::kTag:
      return std::string();
    case prop::kVisible:
      return !s.top->isHidden();
    case prop::kDisabled:
      return !s.top->isEnabled();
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
  if (!on_ui_thread()) {
    // The kind's work on the value (decoding a picture) is done here, on
    // the writer's thread, so that the UI thread only adopts the result.
    std::unique_ptr<Prepared> ready;
    if (std::shared_ptr<WindowState> s = find_window(window); s && number >= prop::kFirstOwn) {
      const int i = find_control(*s->description, control);
      if (i >= 0)
        ready = prepare_value(s->description->controls[static_cast<std::size_t>(i)], number, value);
    }
    post_property(window, control, number, std::move(value), std::move(ready));
    return;
  }
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s || !s->top) return;
  if (control.empty()) {
    if (number == prop::kVisible) s->top->setVisible(to_bool(value));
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
