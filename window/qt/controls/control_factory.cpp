/*
 * Answers a control's common state from its widget and picks the maker for a record by its kind. A
 * control without a widget keeps its rectangle in timer_rect, reads as enabled but neither shown
 * nor visible, and ignores requests to change those states.
 */
#include "control.h"

#include "page_control.h"

namespace window::qt {

Rect QtControl::rect() const {
  const QWidget* w = widget();
  return w ? Rect{w->x(), w->y(), w->width(), w->height()} : timer_rect;
}

void QtControl::set_rect(const Rect& r) {
  if (QWidget* w = widget())
    w->setGeometry(r.left, r.top, r.width, r.height);
  else
    timer_rect = r;
}

// Reads the widget's own hidden flag, so a control shown inside a hidden parent still counts as
// shown; visible() also needs its ancestors shown.
bool QtControl::shown() const {
  return widget() && !widget()->isHidden();
}

void QtControl::set_shown(bool shown) {
  if (QWidget* w = widget()) set_control_shown(*this, w, shown);
}

bool QtControl::enabled() const {
  return !widget() || widget()->isEnabled();
}

void QtControl::set_enabled(bool enabled) {
  if (QWidget* w = widget()) w->setEnabled(enabled);
}

bool QtControl::visible() const {
  return widget() && widget()->isVisible();
}

void QtControl::hold(Control& child) {
  QWidget* w = qt_control(child).widget();
  if (!w) return;
  // setParent moves the widget to (0, 0) of its new parent, so the rectangle is saved first and
  // put back. The explicit hide keeps the child from appearing with its parent until something
  // shows it.
  const QRect g = w->geometry();
  w->setParent(widget());
  w->setGeometry(g);
  w->hide();
}

void QtControl::raise() {
  if (QWidget* w = widget()) w->raise();
}

Bytes settings_of(const ControlRecord& r) {
  const SettingsStream* s = std::get_if<SettingsStream>(&r.props);
  return s ? s->data : Bytes{};
}

std::unique_ptr<QtControl> create_control(const ControlRecord& r, QWidget* parent,
                                          StartPictures* pictures, RaiseEvent raise_event) {
  switch (r.kind) {
    case Kind::kEditBox:
      return make_edit_box(r, parent);
    case Kind::kPicBox:
      return make_pic_box(r, parent, pictures);
    case Kind::kButton:
      return make_push_button(r, parent, pictures, std::move(raise_event));
    case Kind::kTimer:
      return make_timer(r, parent, std::move(raise_event));
    case Kind::kTransLabel:
      return make_trans_label(r, parent);
    case Kind::kSuperBtn:
      return make_super_btn(r, parent, std::move(raise_event));
    case Kind::kPageControl:
      return make_page_control(r, parent);
    case Kind::kWindow:
      break;
  }
  return nullptr;
}

}  // namespace window::qt
