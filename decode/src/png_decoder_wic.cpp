// PNG through the Windows Imaging Component, after our own walk over the
// chunks. The codec forgives more than libpng does (a missing IEND, a bad CRC),
// so the walk refuses what the Linux decoder refuses, for the same reasons,
// before the codec is asked for anything.
#include <array>

#include "wic.h"

namespace decode::detail {

namespace {

std::uint32_t crc32(ByteView b) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t v : b) c = table[(c ^ v) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool is_type(ByteView b, std::size_t at, const char* type) {
  return std::memcmp(b.data() + at, type, 4) == 0;
}

// The depths that each colour type allows.
bool valid_depth(std::uint8_t color_type, std::uint8_t depth) {
  switch (color_type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

int channels_of(std::uint8_t color_type) {
  switch (color_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

struct Chunks {
  std::uint64_t stored_bytes = 0;  // the filtered rows as the data must inflate to
  std::uint8_t depth = 0, color_type = 0;
  ByteView trns{};
};

// Every chunk whole and, if critical, with its CRC right; IHDR first and sound,
// a palette before the data of a palette image, data, and IEND.
Reject walk_chunks(ByteView b, Chunks* chunks) {
  std::size_t at = 8;
  bool header = false, palette = false, data = false;
  for (;;) {
    if (b.size() - at < 8) return Reject::kTruncated;
    const std::uint32_t length = be32(b, at);
    if (length > 0x7FFFFFFFu) return Reject::kCorrupt;
    if (b.size() - at - 8 < std::uint64_t{length} + 4) return Reject::kTruncated;
    const bool critical = (b[at + 4] & 0x20) == 0;
    if (critical && crc32(b.subspan(at + 4, length + 4)) != be32(b, at + 8 + length))
      return Reject::kCorrupt;
    if (!header) {
      if (!is_type(b, at + 4, "IHDR") || length != 13) return Reject::kCorrupt;
      const std::uint8_t depth = b[at + 16], color_type = b[at + 17];
      if (!valid_depth(color_type, depth) || b[at + 18] != 0 || b[at + 19] != 0 || b[at + 20] > 1)
        return Reject::kCorrupt;
      const std::uint64_t width = be32(b, at + 8), height = be32(b, at + 12);
      chunks->stored_bytes = ((width * channels_of(color_type) * depth + 7) / 8 + 1) * height;
      chunks->depth = depth;
      chunks->color_type = color_type;
      header = true;
      palette = color_type != 3;
    } else if (is_type(b, at + 4, "PLTE")) {
      palette = true;
    } else if (is_type(b, at + 4, "tRNS")) {
      chunks->trns = b.subspan(at + 8, length);
    } else if (is_type(b, at + 4, "IDAT")) {
      if (!palette) return Reject::kCorrupt;
      data = true;
    } else if (is_type(b, at + 4, "IEND")) {
      return data ? Reject::kNone : Reject::kCorrupt;
    }
    at += 12 + std::size_t{length};
  }
}

// A grey or RGB picture's tRNS names one colour as transparent. A codec with
// no alpha format for such a picture may hand it back opaque; then the key is
// applied here, on the 8-bit values that depths up to 8 widen to exactly.
// (At 16 bits the key is one of the 65536 values, which 8 bits cannot tell apart.)
void apply_colour_key(const Chunks& c, Frame& frame) {
  const bool grey = c.color_type == 0 && c.trns.size() == 2;
  const bool rgb = c.color_type == 2 && c.trns.size() == 6;
  if ((!grey && !rgb) || c.depth > 8 || any_alpha(frame.pixels)) return;
  const std::uint32_t top = (1u << c.depth) - 1, scale = 255 / top;
  std::uint32_t key = 0xFF000000u;
  for (std::size_t i = 0; i < c.trns.size() / 2; ++i) {
    const std::uint32_t v = c.trns[2 * i] << 8 | c.trns[2 * i + 1];
    if (v > top) return;  // a value no pixel of this depth can have
    key |= grey ? v * scale * 0x010101u : v * scale << (16 - 8 * i);
  }
  for (std::uint32_t& p : frame.pixels)
    if (p == key) p &= 0x00FFFFFFu;
}

}  // namespace

Decoded decode_png(ByteView bytes, const Limits& limits) {
  if (!starts_with_png_signature(bytes)) return Reject::kMalformed;
  // The size as IHDR gives it, so that a refusal names the limit.
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0)
    if (const Reject r = frame_check(limits, be32(bytes, 16), be32(bytes, 20)); r != Reject::kNone)
      return r;
  Chunks chunks;
  if (const Reject r = walk_chunks(bytes, &chunks); r != Reject::kNone) return r;
  // Deflate expands at most 1032 times (258 bytes from 2 bits), so bytes that
  // cannot hold the image data are truncated; say so before the codec allocates for it.
  if (chunks.stored_bytes / 1032 > bytes.size()) return Reject::kTruncated;

  auto frame = wic::read_frame(bytes, wic::Codec::kPng, static_cast<int>(be32(bytes, 16)),
                               static_cast<int>(be32(bytes, 20)));
  if (!frame) return frame.reason();
  apply_colour_key(chunks, *frame);
  return still_picture(std::move(*frame));
}

}  // namespace decode::detail
