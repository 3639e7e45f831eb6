// The decoders behind decode_picture, one per format, and what they share.
// Each gets the whole byte string and limits already clamped to the defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "decode/picture.h"
#include "reject.h"

namespace decode::detail {

using ByteView = std::span<const std::uint8_t>;

// Whether a frame of width x height is allowed on its own: kNone, or why not.
inline Reject frame_check(const Limits& limits, std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return Reject::kEmptyFrame;
  if (width > limits.max_side || height > limits.max_side) return Reject::kOverSide;
  if (width * height > limits.max_frame_pixels) return Reject::kOverFramePixels;
  return Reject::kNone;
}

// True when some pixel is not opaque. An AND over all pixels keeps alpha 0xFF
// only if every pixel has it; the loop has no branch and vectorises. Decoders
// call it on each frame while the frame is still in the cache.
inline bool any_alpha(std::span<const std::uint32_t> pixels) {
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::uint32_t p : pixels) all &= p;
  return (all >> 24) != 0xFF;
}

// A frame of width x height pixels, all 0, in memory of its own; the caller
// has checked the size.
inline Frame new_frame(int width, int height) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  frame.memory = std::make_shared<std::uint32_t[]>(count);
  frame.pixels = {frame.memory.get(), count};
  return frame;
}

// A picture of one frame, has_alpha set.
inline Picture still_picture(Frame frame) {
  Picture picture;
  picture.has_alpha = any_alpha(frame.pixels);
  picture.frames.push_back(std::move(frame));
  return picture;
}

// Little-endian reads; the caller has checked the range.
inline std::uint16_t le16(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t le32(ByteView b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline void put_le32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint32_t be32(ByteView b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

inline bool starts_with_png_signature(ByteView b) {
  return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0;
}

// Each sets has_alpha as Picture defines it.
Decoded decode_png(ByteView bytes, const Limits& limits);
Decoded decode_jpeg(ByteView bytes, const Limits& limits);
Decoded decode_pcx(ByteView bytes, const Limits& limits);
Decoded decode_bmp(ByteView bytes, const Limits& limits);
Decoded decode_icon(ByteView bytes, const Limits& limits);
Decoded decode_gif(ByteView bytes, const Limits& limits);

}  // namespace decode::detail
