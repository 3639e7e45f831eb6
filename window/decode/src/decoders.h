// The decoders behind decode_picture, one per format, and what they share.
// Each gets the whole byte string and limits already clamped to the defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "decode/picture.h"

namespace decode::detail {

using Bytes = std::span<const std::uint8_t>;

// True when a frame of width x height is allowed on its own.
inline bool frame_fits(const Limits& limits, std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= limits.max_side && height <= limits.max_side &&
         width * height <= limits.max_frame_pixels;
}

// Little-endian reads; the caller has checked the range.
inline std::uint16_t le16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t le32(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint32_t be32(Bytes b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

inline bool starts_with_png_signature(Bytes b) {
  return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0;
}

std::optional<Picture> decode_png(Bytes bytes, const Limits& limits);
std::optional<Picture> decode_jpeg(Bytes bytes, const Limits& limits);
std::optional<Picture> decode_pcx(Bytes bytes, const Limits& limits);
std::optional<Picture> decode_bmp(Bytes bytes, const Limits& limits);
std::optional<Picture> decode_icon(Bytes bytes, const Limits& limits);
std::optional<Picture> decode_gif(Bytes bytes, const Limits& limits);

}  // namespace decode::detail
