// ICO and CUR: the directory (every image must lie inside the bytes; the best
// one is chosen), then the chosen image through the PNG decoder or the bitmap
// reader, and its AND mask.
#include <algorithm>

#include "bitmap_reader.h"

namespace decode::detail {

namespace {

struct Entry {
  int index = 0;
  std::int64_t width = 0, height = 0;
  int bits = 0;
  bool png = false;
  ByteView data;
  Dib dib;                                   // a BMP-coded image's colours
  std::size_t mask_at = 0, mask_stride = 0;  // the AND mask rows, bottom-up, in data
  bool has_mask = false;
};

int png_channels(std::uint8_t color_type) {
  switch (color_type) {
    case 0:
      return 1;  // grey
    case 2:
      return 3;  // RGB
    case 3:
      return 1;  // palette
    case 4:
      return 2;  // grey and alpha
    case 6:
      return 4;  // RGBA
    default:
      return 0;
  }
}

// What one directory entry's data says about itself; refused if it is neither
// a PNG nor a complete device-independent bitmap (header, colour table, colour
// rows, then the 1-bit mask rows; heights count both). Above 8 bits the table
// holds only what the header lists, and a 32-bit image may end without its mask.
Result<Entry> read_entry(ByteView data, const Limits& limits) {
  Entry e;
  e.data = data;
  if (starts_with_png_signature(data)) {
    if (data.size() < 33) return Reject::kTruncated;
    if (std::memcmp(data.data() + 12, "IHDR", 4) != 0) return Reject::kMalformed;
    e.png = true;
    e.width = be32(data, 16);
    e.height = be32(data, 20);
    e.bits = data[24] * png_channels(data[25]);
    if (e.bits == 0) return Reject::kUnsupported;
    if (const Reject r = frame_check(limits, e.width, e.height); r != Reject::kNone) return r;
    return e;
  }
  if (data.size() < 40) return Reject::kTruncated;
  const std::uint32_t header_size = le32(data, 0);
  if (header_size < 40 || header_size > 124) return Reject::kUnsupported;
  e.width = static_cast<std::int32_t>(le32(data, 4));
  e.height = static_cast<std::int32_t>(le32(data, 8)) / 2;
  const unsigned planes = le16(data, 12);
  e.bits = le16(data, 14);
  const std::uint32_t compression = le32(data, 16);
  const std::uint32_t colours_used = le32(data, 32);
  // The size first, before the extent it implies is worked out.
  if (const Reject r = frame_check(limits, e.width, e.height); r != Reject::kNone) return r;
  if (planes != 1) return Reject::kCorrupt;
  if (compression != kRgb) return Reject::kUnsupported;
  if (e.bits != 1 && e.bits != 4 && e.bits != 8 && e.bits != 16 && e.bits != 24 && e.bits != 32)
    return Reject::kUnsupported;
  std::uint64_t palette = std::uint64_t{colours_used} * 4;
  if (e.bits <= 8) {
    if (colours_used > (1u << e.bits)) return Reject::kMalformed;
    palette = std::uint64_t{colours_used ? colours_used : (1u << e.bits)} * 4;
  }
  const auto w = static_cast<std::uint64_t>(e.width), h = static_cast<std::uint64_t>(e.height);
  const std::uint64_t colour_rows = (w * e.bits + 31) / 32 * 4 * h;
  const std::uint64_t mask_rows = (w + 31) / 32 * 4 * h;
  const std::uint64_t colour_end = header_size + palette + colour_rows;
  e.has_mask = colour_end + mask_rows <= data.size();
  if (!e.has_mask && (e.bits != 32 || colour_end > data.size())) return Reject::kTruncated;
  e.dib.width = static_cast<int>(e.width);
  e.dib.height = static_cast<int>(e.height);
  e.dib.bits = static_cast<unsigned>(e.bits);
  if (e.bits <= 8) e.dib.table = data.subspan(header_size, static_cast<std::size_t>(palette));
  if (e.bits == 16) e.dib.masks[0] = 0x7C00, e.dib.masks[1] = 0x03E0, e.dib.masks[2] = 0x001F;
  // 32 bits: the fourth byte is the image's transparency, taken as it is.
  if (e.bits == 32)
    e.dib.masks[0] = 0x00FF0000, e.dib.masks[1] = 0x0000FF00, e.dib.masks[2] = 0x000000FF,
    e.dib.masks[3] = 0xFF000000;
  e.dib.data = data.subspan(static_cast<std::size_t>(header_size + palette),
                            static_cast<std::size_t>(colour_rows));
  e.mask_at = static_cast<std::size_t>(colour_end);
  e.mask_stride = (w + 31) / 32 * 4;
  return e;
}

// A set bit in the AND mask makes the pixel transparent (and black).
void apply_mask(const Entry& e, Frame& frame) {
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* mask = e.data.data() + e.mask_at + (frame.height - 1 - y) * e.mask_stride;
    for (int x = 0; x < frame.width; ++x)
      if (mask[x / 8] & (0x80 >> (x % 8))) frame.pixels[std::size_t(y) * frame.width + x] = 0;
  }
}

}  // namespace

Decoded decode_icon(ByteView b, const Limits& limits) {
  const std::size_t count = le16(b, 4);
  if (b.size() < 6 + 16 * count) return Reject::kTruncated;

  std::optional<Entry> best;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    const std::uint32_t size = le32(b, at + 8), offset = le32(b, at + 12);
    if (offset > b.size() || size > b.size() - offset) return Reject::kTruncated;
    auto entry = read_entry(b.subspan(offset, size), limits);
    if (!entry) return entry.reason();
    entry->index = static_cast<int>(i);
    // The most pixels, then the most bits per pixel; the first wins a tie.
    const auto rank = [](const Entry& e) { return std::pair(e.width * e.height, e.bits); };
    if (!best || rank(*entry) > rank(*best)) best = *entry;
  }
  if (!best) return Reject::kMalformed;  // a directory of no images

  if (best->png) {
    auto picture = decode_png(best->data, limits);
    if (picture &&
        (picture->frames[0].width != best->width || picture->frames[0].height != best->height))
      return Reject::kMalformed;
    return picture;
  }
  auto frame = read_dib(best->dib);
  if (!frame) return frame.reason();
  if (best->bits < 32) apply_mask(*best, *frame);  // below 32 bits the mask is always there
  return still_picture(std::move(*frame));
}

}  // namespace decode::detail
