// Property numbers, as get_property and set_property take them. 0 to 7 are
// every control's; 8 and up are the kind's own. Each constant carries the
// kinds it belongs to, so that where the kind is known to the compiler a
// number of another kind does not compile (set_setting, Named in runtime.h);
// anywhere else it is the plain number.
#pragma once

#include "window/description.h"

namespace window::prop {

// A set of kinds, one bit for each.
using Kinds = unsigned;
constexpr Kinds of(Kind k) {
  return 1u << static_cast<unsigned>(k);
}
inline constexpr Kinds kEveryKind = ~0u;

template <Kinds K>
struct Number {
  static constexpr Kinds kinds = K;
  int value;
  constexpr operator int() const { return value; }
};

// A number type of kind K, or of other kinds only; a plain int is neither.
template <typename N, Kind K>
concept NumberOf = requires {
  N::kinds;
}
&&(N::kinds& of(K)) != 0;
template <typename N, Kind K>
concept NumberOfOtherKinds = requires {
  N::kinds;
}
&&(N::kinds& of(K)) == 0;

// Every control (and the window, for 0 to 7).
inline constexpr Number<kEveryKind> kLeft{0}, kTop{1}, kWidth{2}, kHeight{3};
inline constexpr Number<kEveryKind> kTag{4}, kVisible{5}, kDisabled{6}, kMousePointer{7};
// The first number of a kind's own properties.
inline constexpr int kFirstOwn = 8;

// The window.
inline constexpr Number<of(Kind::kWindow)> kTitle{8};
// Edit box: the text in the box now.
inline constexpr Number<of(Kind::kEditBox)> kContent{8};
// Picture box.
inline constexpr Number<of(Kind::kPicBox)> kDisplayMode{8}, kBackground{9}, kPicture{10},
    kAnimate{11};
// Push button and transparent label.
inline constexpr Number<of(Kind::kButton) | of(Kind::kTransLabel)> kCaption{8};
// Timer, in ms.
inline constexpr Number<of(Kind::kTimer)> kInterval{8};
// Advanced tab: the current tab, 0 the first.
inline constexpr Number<of(Kind::kPageControl)> kCurrentTab{8};
// Transparent label.
inline constexpr Number<of(Kind::kTransLabel)> kTextEffect{9}, kFont{10}, kTextColour{11},
    kHAlign{12}, kWordWrap{13}, kVAlign{14};

// Super button.
namespace super_btn {
using N = Number<of(Kind::kSuperBtn)>;
inline constexpr N kBtnStyle{8}, kCheckBox{9}, kChecked{10}, kAlignStyle{11}, kPressStyle{12},
    kDrawBorder{13}, kDrawFocus{14};
inline constexpr N kPicOut{15}, kTransColourOut{16}, kPicIn{17}, kTransColourIn{18},
    kPicDisabled{19}, kTransColourDisabled{20};
inline constexpr N kFont{21}, kCaption{22}, kDefaultColour{23};
inline constexpr N kFgColourOut{24}, kBkColourOut{25}, kFgColourIn{26}, kBkColourIn{27},
    kFgColourFocus{28}, kBkColourFocus{29};
inline constexpr N kStandardSound{30}, kOverSound{31}, kClickSound{32}, kToolTip{33},
    kDefaultStyle{34};
}  // namespace super_btn

}  // namespace window::prop
