// The value types of properties and settings. Texts are GBK bytes in a
// std::string everywhere; nothing here knows a widget.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace window {

// A colour laid out 0x00BBGGRR (red in the low byte). kSystemFace stands for
// the system's button-face colour, looked up at each use.
struct Colour {
  std::uint32_t bgr = 0;
  friend bool operator==(Colour, Colour) = default;
};
inline constexpr std::uint32_t kSystemFace = 0xFF000000;

// A font as its stored block: a 60-byte LOGFONT, or empty for the system's
// default GUI font. A block of any other length is kept but drawn with the
// default GUI font.
struct Font {
  std::vector<std::uint8_t> logfont;
  friend bool operator==(const Font&, const Font&) = default;
};

using Bytes = std::vector<std::uint8_t>;

// A property value in one of the six property types. Texts are GBK bytes.
using Value = std::variant<std::int32_t, bool, std::string, Colour, Font, Bytes>;

// Value conversions to a property's type; an empty text stands for a
// missing value (0, off, empty).
//   to_int("12") -> 12   to_int("") -> 0   to_int(true) -> 1   to_text(7) -> "7"
std::int32_t to_int(const Value& v);
bool to_bool(const Value& v);
std::string to_text(const Value& v);
std::uint32_t to_colour(const Value& v);
Font to_font(const Value& v);
Bytes to_bytes(const Value& v);

}  // namespace window
