/*
 * Picks a decoder by the first bytes of the input and runs it under limits that a caller can
 * tighten but not loosen. Both decode_picture overloads go through decode_detailed, which sniffs
 * the format, calls the matching decoder and then checks the frames it returns against the same
 * limits. A refusal travels up as a Reject until take() drops the reason and leaves an empty
 * optional.
 */
#include "decode/picture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "decoders.h"

namespace decode {

Format sniff_format(std::span<const std::uint8_t> b) {
  // Eight bytes cover every index and the 6-byte compares below, so those tests need no size
  // checks of their own.
  if (b.size() < 8) return Format::kNone;
  if (b[0] == 0xFF && b[1] == 0xD8) return Format::kJpeg;
  if (b[0] == 'B' && b[1] == 'M') return Format::kBmp;
  // Bytes 4 and 5 hold the entry count, and a directory of none is refused: 00 00 01 00 02 00 is
  // an icon file with two images.
  if (b[0] == 0 && b[1] == 0 && b[3] == 0 && (b[4] | b[5]) != 0) {
    if (b[2] == 1) return Format::kIcon;
    if (b[2] == 2) return Format::kCursor;
  }
  if (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)
    return Format::kGif;
  // The single byte 0x0A is a weak mark, so the version, encoding and depth bytes must fit too; a
  // depth of 4 matches neither line and ends as kNone.
  if (b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8) return Format::kPcx;
  if (b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1) return Format::kPcx;
  if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return Format::kPng;
  return Format::kNone;
}

std::optional<Picture> decode_picture(std::span<const std::uint8_t> bytes) {
  return detail::decode_detailed(bytes, Limits{}).take();
}

std::optional<Picture> decode_picture(std::span<const std::uint8_t> bytes, const Limits& limits) {
  return detail::decode_detailed(bytes, limits).take();
}

namespace detail {

const char* reject_name(Reject reason) {
  // In the order of the enumeration.
  static constexpr const char* kNames[] = {"none",
                                           "unknown format",
                                           "truncated",
                                           "empty frame",
                                           "over the side limit",
                                           "over the frame limit",
                                           "over the limit on all frames",
                                           "over the frame count",
                                           "over the scan count",
                                           "unsupported variant",
                                           "malformed",
                                           "corrupt",
                                           "out of memory"};
  // Catches a missing or extra name as long as kOutOfMemory stays the last enumerator; it cannot
  // notice two names in the wrong order.
  static_assert(std::size(kNames) == static_cast<std::size_t>(Reject::kOutOfMemory) + 1);
  return kNames[static_cast<std::size_t>(reason)];
}

namespace {

using DecodeFn = Decoded (*)(ByteView, const Limits&);

// Null stands for kNone, which decode_detailed reports as kUnknownFormat.
DecodeFn decoder_for(Format format) {
  switch (format) {
    case Format::kJpeg:
      return decode_jpeg;
    case Format::kBmp:
      return decode_bmp;
    case Format::kIcon:
    case Format::kCursor:
      return decode_icon;
    case Format::kGif:
      return decode_gif;
    case Format::kPcx:
      return decode_pcx;
    case Format::kPng:
      return decode_png;
    case Format::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

Decoded decode_detailed(std::span<const std::uint8_t> bytes, const Limits& asked) {
  const Limits limits{
      .max_frame_pixels = std::min(asked.max_frame_pixels, kMaxFramePixels),
      .max_side = std::min(asked.max_side, kMaxSide),
      .max_total_pixels = std::min(asked.max_total_pixels, kMaxTotalPixels),
      .max_frames = std::min(asked.max_frames, kMaxFrames),
  };
  const auto decoder = decoder_for(sniff_format(bytes));
  if (!decoder) return Reject::kUnknownFormat;
  // Result has no default constructor, so this starts with a reason that the decoder's answer
  // replaces.
  Decoded picture = Reject::kUnknownFormat;
  try {
    picture = decoder(bytes, limits);
  } catch (const std::bad_alloc&) {
    // A frame within the limits can still be more than this machine has free.
    return Reject::kOutOfMemory;
  }
  if (!picture) return picture;
  if (picture->frames.empty()) return Reject::kMalformed;

  // Every decoder checks its own sizes before allocating; this is the contract
  // the drawing code relies on, checked once for all of them.
  if (std::ssize(picture->frames) > limits.max_frames) return Reject::kOverFrames;
  std::int64_t total = 0;
  for (const Frame& frame : picture->frames) {
    if (const Reject r = frame_check(limits, frame.width, frame.height); r != Reject::kNone)
      return r;
    // The pixels must fill the frame exactly, 6 for a 3 x 2 frame, and have an owner. The sides
    // passed frame_check just above.
    if (!frame.memory || std::ssize(frame.pixels) != std::int64_t{frame.width} * frame.height)
      return Reject::kMalformed;
    total += std::ssize(frame.pixels);
    if (total > limits.max_total_pixels) return Reject::kOverTotalPixels;
  }
  return picture;
}

}  // namespace detail
}  // namespace decode
