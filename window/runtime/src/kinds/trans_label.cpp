#include "window/kinds/trans_label.h"

namespace window {

TransLabelModel::TransLabelModel(TransLabelSettings s, NativeLabel& native)
    : s_(clamped(std::move(s))), native_(native) {}

Value TransLabelModel::get(int number) const {
  return get_setting(s_, number).value_or(std::int32_t{0});
}

void TransLabelModel::set(int number, const Value& v) {
  if (!set_setting(s_, number, v)) return;
  if (number == prop::kFont) native_.font_changed(s_.font);
  if (number == prop::kCaption) native_.show_caption(s_.caption);
  native_.redraw();
}

unsigned TransLabelModel::text_flags() const {
  unsigned flags = dt::kNoClip;
  if (s_.h_align == 1) flags |= dt::kCenter;
  if (s_.h_align == 2) flags |= dt::kRight;
  // DT_VCENTER does nothing without DT_SINGLELINE.
  if (s_.word_wrap)
    flags |= dt::kWordBreak | dt::kVCenter;
  else if (s_.v_align == 1)
    flags |= dt::kSingleLine | dt::kVCenter;
  else if (s_.v_align == 2)
    flags |= dt::kSingleLine | dt::kBottom;
  else
    flags |= dt::kSingleLine;
  return flags;
}

std::vector<TransLabelModel::Pass> TransLabelModel::passes() const {
  if (s_.caption.empty()) return {};
  const std::uint32_t c = s_.text_colour;
  constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
  switch (s_.text_effect) {
    case 1:
      return {{kWhite, 1, 1}, {c, 0, 0}};
    case 2:
      return {{kWhite, 0, 0}, {c, 1, 1}};
    case 3:
      return {{kBlack, 2, 2}, {c, 0, 0}};
  }
  return {{c, 0, 0}};
}

}  // namespace window
