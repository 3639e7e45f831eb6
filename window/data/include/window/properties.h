// Property numbers, as get_property and set_property take them. 0 to 7 are
// every control's; 8 and up are the kind's own.
#pragma once

namespace window::prop {

// Every control (and the window, for 0 to 7).
inline constexpr int kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3;
inline constexpr int kTag = 4, kVisible = 5, kDisabled = 6, kMousePointer = 7;
// The first number of a kind's own properties.
inline constexpr int kFirstOwn = 8;

// The window.
inline constexpr int kTitle = 8;
// Edit box: the text in the box now.
inline constexpr int kContent = 8;
// Picture box.
inline constexpr int kDisplayMode = 8, kBackground = 9, kPicture = 10, kAnimate = 11;
// Push button and transparent label.
inline constexpr int kCaption = 8;
// Timer, in ms.
inline constexpr int kInterval = 8;
// Advanced tab: the current tab, 0 the first.
inline constexpr int kCurrentTab = 8;
// Transparent label.
inline constexpr int kTextEffect = 9, kFont = 10, kTextColour = 11, kHAlign = 12, kWordWrap = 13,
                     kVAlign = 14;

// Super button.
namespace super_btn {
inline constexpr int kBtnStyle = 8, kCheckBox = 9, kChecked = 10, kAlignStyle = 11,
                     kPressStyle = 12, kDrawBorder = 13, kDrawFocus = 14;
inline constexpr int kPicOut = 15, kTransColourOut = 16, kPicIn = 17, kTransColourIn = 18,
                     kPicDisabled = 19, kTransColourDisabled = 20;
inline constexpr int kFont = 21, kCaption = 22, kDefaultColour = 23;
inline constexpr int kFgColourOut = 24, kBkColourOut = 25, kFgColourIn = 26, kBkColourIn = 27,
                     kFgColourFocus = 28, kBkColourFocus = 29;
inline constexpr int kStandardSound = 30, kOverSound = 31, kClickSound = 32, kToolTip = 33,
                     kDefaultStyle = 34;
}  // namespace super_btn

}  // namespace window::prop
