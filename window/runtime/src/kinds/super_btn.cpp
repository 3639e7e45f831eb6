#include "window/kinds/super_btn.h"

namespace window {

SuperBtnModel::SuperBtnModel(SuperBtnSettings s, NativeSuperBtn& native)
    : s_(std::move(s)), native_(native), checked_(s_.checked != 0) {}

Value SuperBtnModel::get(int number) const {
  if (number == prop::super_btn::kChecked && s_.check_box) return checked_;
  return get_setting(s_, number).value_or(std::int32_t{0});
}

void SuperBtnModel::set(int number, const Value& v) {
  if (!set_setting(s_, number, v)) return;
  namespace p = prop::super_btn;
  if (number == p::kChecked) checked_ = s_.checked != 0;
  if (number == p::kFont) native_.font_changed(s_.font);
  if (number == p::kCaption) native_.show_caption(s_.caption);
  if (number == p::kToolTip) native_.show_tool_tip(s_.tool_tip);
  native_.look_changed();
}

void SuperBtnModel::clicked() {
  if (s_.check_box) checked_ = !checked_;
}

SuperBtnModel::State SuperBtnModel::state(const Input& in) {
  if (in.down) return State::kPressed;
  if (in.over) return State::kIn;
  if (in.focus) return State::kFocus;
  return State::kOut;
}

SuperBtnModel::Look SuperBtnModel::look(const Input& in, const SystemColours& system) const {
  const State st = state(in);
  // FgColorOut, BkColorOut, FgColorIn, BkColorIn, FgColorFocus, BkColorFocus.
  const std::size_t pair = st == State::kOut ? 0 : st == State::kFocus ? 2 : 1;
  auto colour = [&](std::size_t i) {
    if (!s_.default_colour && s_.colours[i] != kSystemFace) return s_.colours[i] & 0xFFFFFF;
    if (i % 2 == 0) return system.button_text;
    return i == 3 ? shade(system.button_face, 110, 100) : system.button_face;
  };
  Look l;
  l.foreground = colour(pair * 2);
  l.background = colour(pair * 2 + 1);
  l.sunken = in.down || (s_.check_box && checked_);
  if (s_.btn_style != 0)
    l.edge = Edge::kBevel;
  else if (s_.draw_border)
    l.edge = Edge::kLine;
  l.line = l.sunken ? system.shadow : system.mid;
  if (l.sunken) (s_.press_style == 0 ? l.text_dx : l.text_dy) = 1;
  l.text_flags = dt::kCenter | dt::kVCenter | dt::kSingleLine | dt::kNoPrefix;
  l.focus_frame = s_.draw_focus && in.focus;
  return l;
}

}  // namespace window
