// A control of each kind from its record, and the classes of this layer's
// own kinds.

#include "controls.h"

#include "controls/control.h"
#include "event_relay.h"

namespace window::win32 {
namespace {

Bytes settings_of(const ControlRecord& r) {
  if (const auto* s = std::get_if<SettingsStream>(&r.props)) return s->data;
  return {};
}

}  // namespace

std::unique_ptr<Win32Control> make_kind(Win32Window& w, int i, const ControlRecord& r,
                                        RaiseEvent raise) {
  switch (r.kind) {
    case Kind::kEditBox:
      if (std::holds_alternative<EditBoxProps>(r.props))
        return make_edit_box(w, i, r, std::move(raise));
      break;
    case Kind::kPicBox:
      if (std::holds_alternative<PicBoxProps>(r.props))
        return make_pic_box(w, i, r, std::move(raise));
      break;
    case Kind::kButton:
      if (std::holds_alternative<ButtonProps>(r.props))
        return make_push_button(w, i, r, std::move(raise));
      break;
    case Kind::kTimer:
      if (std::holds_alternative<TimerProps>(r.props)) return make_timer(w, i, r, std::move(raise));
      break;
    case Kind::kTransLabel:
      if (auto s = decode_trans_label(settings_of(r)))
        return make_trans_label(w, i, r, std::move(raise), std::move(*s));
      break;
    case Kind::kSuperBtn:
      if (auto s = decode_super_btn(settings_of(r)))
        return make_super_btn(w, i, r, std::move(raise), std::move(*s));
      break;
    case Kind::kPageControl:
      if (auto s = decode_page_control(settings_of(r)))
        return make_page_control(w, i, r, std::move(raise), std::move(*s));
      break;
    case Kind::kWindow:
      break;
  }
  return nullptr;
}

void register_classes() {
  auto add = [](const wchar_t* name, WNDPROC proc, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  };
  add(kBoxClass, own_class_proc, CS_DBLCLKS);
  add(kLabelClass, own_class_proc, CS_DBLCLKS);
  add(kTabClass, own_class_proc, CS_DBLCLKS);
}

}  // namespace window::win32
