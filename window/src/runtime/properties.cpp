// Property access: the common properties 0 to 7 here, the kind's own in
// its control.
#include <algorithm>

#include "controls.h"
#include "main_window.h"
#include "registry.h"

namespace window {
namespace {

constexpr std::int32_t kPositionLimit = 32627;

Value get_common(QWidget* w, const Control* c, int number) {
  const QRect g =
      w ? w->geometry()
        : QRect(c->timer_rect.left, c->timer_rect.top, c->timer_rect.width, c->timer_rect.height);
  switch (number) {
    case prop::kLeft:
      return g.x();
    case prop::kTop:
      return g.y();
    case prop::kWidth:
      return g.width();
    case prop::kHeight:
      return g.height();
    case prop::kTag:
      return c ? c->tag : std::string();
    case prop::kVisible:
      return w ? !w->isHidden() : false;
    case prop::kDisabled:
      return w ? !w->isEnabled() : false;
    case prop::kMousePointer:
      return c ? c->pointer : 0;
  }
  return std::int32_t{0};
}

}  // namespace

Value get_property(WindowHandle window, std::string_view control, int number) {
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s || !s->top) not_loaded();
  if (control.empty()) {
    if (number >= prop::kLeft && number <= prop::kHeight) {
      // The window's rectangle is its outer one, frame included.
      const QRect f = s->top->frameGeometry();
      const int v[] = {f.x(), f.y(), f.width(), f.height()};
      return v[number];
    }
    if (number == prop::kTitle) return s->description->window.title;
    return get_common(s->top, nullptr, number);
  }
  Control* c = lookup(*s, control);
  if (!c) not_loaded();
  if (number < prop::kFirstOwn) return get_common(c->widget(), c, number);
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
  QWidget* w = c->widget();
  if (number >= prop::kFirstOwn) {
    c->set(number, value);
    return;
  }
  const std::int32_t v = to_int(value);
  if (number >= prop::kLeft && number <= prop::kHeight) {
    Rect r = c->timer_rect;
    if (w) r = {w->x(), w->y(), w->width(), w->height()};
    std::int32_t* const edges[] = {&r.left, &r.top, &r.width, &r.height};
    *edges[number] = number < prop::kWidth ? std::clamp(v, -kPositionLimit, kPositionLimit)
                                           : std::clamp(v, 0, kPositionLimit);
    if (w)
      w->setGeometry(r.left, r.top, r.width, r.height);
    else
      c->timer_rect = r;
    return;
  }
  switch (number) {
    case prop::kTag:
      c->tag = to_text(value);
      return;
    case prop::kVisible:
      if (!w) return;
      if (auto* tab = dynamic_cast<PageControl*>(w->parentWidget()))
        tab->set_wanted_visible(w, to_bool(value));
      else
        w->setVisible(to_bool(value));
      return;
    case prop::kDisabled:
      if (w) w->setEnabled(!to_bool(value));
      return;
    case prop::kMousePointer:
      c->pointer = v;
      return;
  }
}

}  // namespace window
