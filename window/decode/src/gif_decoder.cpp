// GIF: our own walk over the block structure first (complete blocks up to the
// trailer, frame count, each frame's delay, the canvas size), then Qt's reader for the
// pixels, which composes each frame on the logical screen with the previous
// frame's disposal applied.
#include <vector>

#include "qt_reader.h"

namespace decode::detail {

namespace {

struct Layout {
  int screen_width = 0, screen_height = 0;
  std::vector<int> delays_cs;  // one per image, from the graphic control extension before it
};

// Skips a chain of data sub-blocks (length byte, that many bytes, ..., 0).
bool skip_sub_blocks(Bytes b, std::size_t& at) {
  while (at < b.size()) {
    const std::size_t length = b[at++];
    if (length == 0) return true;
    at += length;
  }
  return false;
}

std::optional<Layout> scan(Bytes b, int max_frames) {
  if (b.size() < 13) return std::nullopt;
  Layout layout;
  layout.screen_width = le16(b, 6);
  layout.screen_height = le16(b, 8);
  std::size_t at = 13;
  if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // global colour table
  int delay_cs = 0;
  while (at < b.size()) {
    const std::uint8_t block = b[at++];
    if (block == 0x3B) return layout;  // trailer
    if (block == 0x21) {               // extension: label, then sub-blocks
      if (at >= b.size()) return std::nullopt;
      const std::uint8_t label = b[at++];
      if (label == 0xF9 && at + 5 < b.size() && b[at] >= 4) delay_cs = le16(b, at + 2);
      if (!skip_sub_blocks(b, at)) return std::nullopt;
    } else if (block == 0x2C) {  // image: descriptor, local colour table, LZW data
      if (at + 9 > b.size()) return std::nullopt;
      const std::uint8_t flags = b[at + 8];
      at += 9;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      at += 1;  // LZW minimum code size
      if (at > b.size() || !skip_sub_blocks(b, at)) return std::nullopt;
      if (std::ssize(layout.delays_cs) == max_frames) return std::nullopt;
      layout.delays_cs.push_back(delay_cs);
      delay_cs = 0;
    } else {
      return std::nullopt;
    }
  }
  // No trailer: the data may have been cut at a block boundary, which is
  // truncation like any other.
  return std::nullopt;
}

// Browsers show a frame of 0 or 1 centiseconds for 100 ms, and animations are
// made for that; a 0 ms frame would also make the player spin.
int frame_delay_ms(int centiseconds) { return centiseconds < 2 ? 100 : centiseconds * 10; }

}  // namespace

std::optional<Picture> decode_gif(Bytes b, const Limits& limits) {
  const auto layout = scan(b, limits.max_frames);
  if (!layout || layout->delays_cs.empty()) return std::nullopt;
  const int width = layout->screen_width, height = layout->screen_height;
  const std::int64_t frames = std::ssize(layout->delays_cs);
  if (!frame_fits(limits, width, height) ||
      frames * width * height > limits.max_total_pixels)
    return std::nullopt;

  QtReader qt(b, "gif");
  Picture picture;
  picture.frames.reserve(static_cast<std::size_t>(frames));
  for (const int delay_cs : layout->delays_cs) {
    auto frame = to_frame(qt.reader().read(), width, height);
    if (!frame) return std::nullopt;
    frame->delay_ms = frames > 1 ? frame_delay_ms(delay_cs) : 0;
    picture.frames.push_back(std::move(*frame));
  }
  return picture;
}

}  // namespace decode::detail
