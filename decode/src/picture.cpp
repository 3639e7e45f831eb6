#include "decode/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "decoders.h"

namespace decode {

Format sniff_format(std::span<const std::uint8_t> b) {
  if (b.size() < 8) return Format::kNone;
  if (b[0] == 0xFF && b[1] == 0xD8) return Format::kJpeg;
  if (b[0] == 'B' && b[1] == 'M') return Format::kBmp;
  if (b[0] == 0 && b[1] == 0 && b[3] == 0 && (b[4] | b[5]) != 0) {
    if (b[2] == 1) return Format::kIcon;
    if (b[2] == 2) return Format::kCursor;
  }
  if (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)
    return Format::kGif;
  if (b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8) return Format::kPcx;
  if (b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1) return Format::kPcx;
  if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return Format::kPng;
  return Format::kNone;
}

std::optional<Picture> decode_picture(std::span<const std::uint8_t> bytes) {
  return decode_picture(bytes, Limits{});
}

std::optional<Picture> decode_picture(std::span<const std::uint8_t> bytes, const Limits& asked) {
  const Limits limits{
      .max_frame_pixels = std::min(asked.max_frame_pixels, kMaxFramePixels),
      .max_side = std::min(asked.max_side, kMaxSide),
      .max_total_pixels = std::min(asked.max_total_pixels, kMaxTotalPixels),
      .max_frames = std::min(asked.max_frames, kMaxFrames),
  };
  std::optional<Picture> picture;
  try {
    switch (sniff_format(bytes)) {
      case Format::kNone:
        return std::nullopt;
      case Format::kJpeg:
        picture = detail::decode_jpeg(bytes, limits);
        break;
      case Format::kBmp:
        picture = detail::decode_bmp(bytes, limits);
        break;
      case Format::kIcon:
      case Format::kCursor:
        picture = detail::decode_icon(bytes, limits);
        break;
      case Format::kGif:
        picture = detail::decode_gif(bytes, limits);
        break;
      case Format::kPcx:
        picture = detail::decode_pcx(bytes, limits);
        break;
      case Format::kPng:
        picture = detail::decode_png(bytes, limits);
        break;
    }
  } catch (const std::bad_alloc&) {
    // A frame within the limits can still be more than this machine has free.
    return std::nullopt;
  }
  if (!picture || picture->frames.empty()) return std::nullopt;

  // Every decoder checks its own sizes before allocating; this is the contract
  // the drawing code relies on, checked once for all of them.
  if (std::ssize(picture->frames) > limits.max_frames) return std::nullopt;
  std::int64_t total = 0;
  for (const Frame& frame : picture->frames) {
    if (!detail::frame_fits(limits, frame.width, frame.height) ||
        std::ssize(frame.pixels) != std::int64_t{frame.width} * frame.height)
      return std::nullopt;
    total += std::ssize(frame.pixels);
    if (total > limits.max_total_pixels) return std::nullopt;
  }
  return picture;
}

}  // namespace decode
