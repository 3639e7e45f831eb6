/*
 * Chooses the maker that fits a record's kind, gives makers the stream a record carries, and sends
 * a value written off the UI thread to the one kind that works on it beforehand.
 */
#include "control.h"

namespace window {

Bytes settings_of(const ControlRecord& r) {
  const SettingsStream* s = std::get_if<SettingsStream>(&r.props);
  return s ? s->data : Bytes{};
}

std::unique_ptr<Control> create_control(const ControlRecord& r, QWidget* parent,
                                        RaiseEvent raise_event) {
  switch (r.kind) {
    case Kind::kEditBox:
      return make_edit_box(r, parent);
    case Kind::kPicBox:
      return make_pic_box(r, parent);
    case Kind::kButton:
      return make_push_button(r, parent, std::move(raise_event));
    case Kind::kTimer:
      return make_timer(r, parent, std::move(raise_event));
    case Kind::kTransLabel:
      return make_trans_label(r, parent);
    case Kind::kSuperBtn:
      return make_super_btn(r, parent, std::move(raise_event));
    case Kind::kPageControl:
      return make_page_control(r, parent);
    // A window record gets no control here and ends in the null below, as does a kind that no case
    // names.
    case Kind::kWindow:
      break;
  }
  return nullptr;
}

std::unique_ptr<Prepared> prepare_value(const ControlRecord& r, int number, Value& value) {
  return r.kind == Kind::kPicBox ? prepare_pic_box(number, value) : nullptr;
}

}  // namespace window
