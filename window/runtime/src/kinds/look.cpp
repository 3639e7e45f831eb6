#include "window/kinds/look.h"

#include <algorithm>

#include "window/values.h"

namespace window {

std::uint32_t shown_colour(std::uint32_t bgr, const SystemColours& system) {
  return bgr == kSystemFace ? system.button_face : bgr & 0xFFFFFF;
}

std::uint32_t shade(std::uint32_t bgr, int times, int per) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const int c = static_cast<int>((bgr >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(std::clamp(c * times / per, 0, 255)) << shift;
  }
  return out;
}

std::optional<std::string> dense_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (name.empty() || dot == std::string_view::npos) return std::nullopt;
  std::string dense(name.substr(0, dot));
  dense += "@2x";
  dense += name.substr(dot);
  return dense;
}

}  // namespace window
