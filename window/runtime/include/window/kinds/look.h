// What the kinds' models say a control shows, in terms that both toolkits
// draw: text flags as DrawText takes them, colours as 0x00BBGGRR with the
// system's own colours given by the toolkit at each drawing, rectangles in
// the description's units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace window {

// Text flags, with DrawText's values.
namespace dt {
inline constexpr unsigned kLeft = 0x0, kCenter = 0x1, kRight = 0x2, kVCenter = 0x4, kBottom = 0x8,
                          kWordBreak = 0x10, kSingleLine = 0x20, kNoClip = 0x100, kNoPrefix = 0x800;
}  // namespace dt

// The system's colours now, 0x00BBGGRR, as the toolkit looks them up.
struct SystemColours {
  std::uint32_t button_text = 0x000000;
  std::uint32_t button_face = 0xF0F0F0;
  std::uint32_t light = 0xFFFFFF;   // the light edge of a bevel
  std::uint32_t mid = 0xA0A0A0;     // its middle shadow
  std::uint32_t shadow = 0x696969;  // its dark shadow
};

// A stored colour as drawn: kSystemFace is the system's button face now.
std::uint32_t shown_colour(std::uint32_t bgr, const SystemColours& system);

// A colour brighter (times above 1) or darker, each channel times
// `times` / `per` within 0..255: shade(0x808080, 1, 2) -> 0x404040,
// shade(0xF0F0F0, 110, 100) -> 0xFFFFFF.
std::uint32_t shade(std::uint32_t bgr, int times, int per);

// The name of an embedded picture's 2x render: dense_name("logo.jpg") ->
// "logo@2x.jpg"; nothing for a name without an extension.
std::optional<std::string> dense_name(std::string_view name);
// A 2x render fits its picture when each frame is exactly twice as wide and
// as high (and there are as many frames; the caller compares those).
constexpr bool dense_fits(int width, int height, int dense_width, int dense_height) {
  return dense_width == 2 * width && dense_height == 2 * height;
}

// A rectangle in the description's units.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Box&, const Box&) = default;
  bool contains(int x, int y) const {
    return x >= left && x < left + width && y >= top && y < top + height;
  }
};

}  // namespace window
