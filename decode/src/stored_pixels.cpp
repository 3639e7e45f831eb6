/*
 * Packs a frame's pixels into a byte string and reads such a string back as a one-frame picture.
 * After the magic and two little-endian 32-bit sizes come runs, each a code byte followed by
 * either one pixel to repeat or several to copy. Writer and reader split the code byte at the same
 * value, so they must change together.
 */
#include "decode/stored_pixels.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace decode {
namespace {

constexpr std::string_view kMagic = "XHYPIXELS1";
constexpr std::size_t kHeader = kMagic.size() + 8;
// Codes 0 to 127 stand for 1 to 128 literal pixels, codes 128 to 255 for 2 to 129 repeats; a lone
// pixel goes out as a literal.
constexpr std::size_t kMaxLiteral = 128, kMaxRepeat = 129;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

}  // namespace

std::vector<std::uint8_t> store_pixels(const Frame& frame) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  put32(out, static_cast<std::uint32_t>(frame.width));
  put32(out, static_cast<std::uint32_t>(frame.height));
  const std::span<const std::uint32_t> px = frame.pixels;
  std::size_t i = 0;
  while (i < px.size()) {
    std::size_t same = 1;
    while (i + same < px.size() && same < kMaxRepeat && px[i + same] == px[i]) ++same;
    if (same >= 2) {
      out.push_back(static_cast<std::uint8_t>(same + 126));
      put32(out, px[i]);
      i += same;
      continue;
    }
    // Pixels as they are, up to the next pair of equal ones.
    std::size_t n = 1;
    // Stopping before a pair leaves it to the next repeat run: A A A B C C becomes 129 A, 0 B, 128
    // C.
    while (i + n < px.size() && n < kMaxLiteral &&
           !(i + n + 1 < px.size() && px[i + n] == px[i + n + 1]))
      ++n;
    out.push_back(static_cast<std::uint8_t>(n - 1));
    for (std::size_t k = 0; k < n; ++k) put32(out, px[i + k]);
    i += n;
  }
  return out;
}

std::optional<Picture> read_stored_pixels(std::span<const std::uint8_t> b) {
  if (b.size() < kHeader || std::memcmp(b.data(), kMagic.data(), kMagic.size()) != 0)
    return std::nullopt;
  const std::uint32_t width = get32(b, kMagic.size()), height = get32(b, kMagic.size() + 4);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      std::int64_t{width} * height > kMaxFramePixels)
    return std::nullopt;
  const std::size_t count = std::size_t{width} * height;
  // The array starts uninitialised; the final count check keeps unfilled pixels from being
  // returned.
  auto memory = std::shared_ptr<std::uint32_t[]>(new std::uint32_t[count]);
  std::size_t filled = 0, at = kHeader;
  while (at < b.size()) {
    const std::uint8_t code = b[at++];
    const bool repeat = code >= kMaxLiteral;
    const std::size_t n = repeat ? std::size_t{code} - 126 : std::size_t{code} + 1;
    const std::size_t bytes = repeat ? 4 : 4 * n;
    // Neither subtraction can wrap, since filled stays within count and at within the size.
    // Passing here keeps the writes and get32 reads below in bounds.
    if (n > count - filled || bytes > b.size() - at) return std::nullopt;
    if (repeat) {
      std::fill_n(memory.get() + filled, n, get32(b, at));
    } else {
      for (std::size_t k = 0; k < n; ++k) memory[filled + k] = get32(b, at + 4 * k);
    }
    filled += n;
    at += bytes;
  }
  if (filled != count) return std::nullopt;
  Picture p;
  Frame f;
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  // Taken before the move empties memory; the array itself stays where it is.
  f.pixels = std::span<std::uint32_t>(memory.get(), count);
  f.memory = std::move(memory);
  p.has_alpha = std::any_of(f.pixels.begin(), f.pixels.end(),
                            [](std::uint32_t v) { return (v >> 24) != 0xFF; });
  p.frames.push_back(std::move(f));
  return p;
}

}  // namespace decode
