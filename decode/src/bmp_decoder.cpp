// BMP: the file header, one of the info headers (the old 12-byte core header or
// one of 40 to 124 bytes), bit fields or a colour table, then the pixel data.
#include "bitmap_reader.h"

namespace decode::detail {

Decoded decode_bmp(ByteView b, const Limits& limits) {
  if (b.size() < 26) return Reject::kTruncated;
  const std::uint32_t data_at = le32(b, 10);
  const std::uint32_t header_size = le32(b, 14);
  std::int64_t width = 0, height = 0;
  Dib dib;
  unsigned planes = 0;
  std::uint32_t colours_used = 0;
  if (header_size == 12) {  // the old core header: 16-bit sizes, always bottom-up
    width = le16(b, 18);
    height = le16(b, 20);
    planes = le16(b, 22);
    dib.bits = le16(b, 24);
    dib.entry_size = 3;
  } else if (header_size >= 40 && header_size <= 124) {
    if (14 + header_size > b.size()) return Reject::kTruncated;
    width = static_cast<std::int32_t>(le32(b, 18));
    height = static_cast<std::int32_t>(le32(b, 22));
    planes = le16(b, 26);
    dib.bits = le16(b, 28);
    dib.compression = le32(b, 30);
    colours_used = le32(b, 46);
  } else {
    return Reject::kUnsupported;  // no header of that size
  }
  dib.top_down = height < 0;
  if (dib.top_down) height = -height;
  if (const Reject r = frame_check(limits, width, height); r != Reject::kNone) return r;
  if (planes != 1) return Reject::kCorrupt;
  dib.width = static_cast<int>(width);
  dib.height = static_cast<int>(height);

  const unsigned bits = dib.bits;
  std::size_t table_at = 14 + header_size;
  switch (dib.compression) {
    case kRgb:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Reject::kUnsupported;
      if (bits == 16) {
        dib.masks[0] = 0x7C00, dib.masks[1] = 0x03E0, dib.masks[2] = 0x001F;
      } else if (bits == 32) {  // X8R8G8B8: the fourth byte is not alpha
        dib.masks[0] = 0x00FF0000, dib.masks[1] = 0x0000FF00, dib.masks[2] = 0x000000FF;
      }
      break;
    case kBitfields:
      if (bits != 16 && bits != 32) return Reject::kUnsupported;
      // The masks end a header of 52 bytes or more (alpha from 56 on); after
      // the 40-byte header, the three colour masks follow it.
      if (header_size == 40) {
        if (table_at + 12 > b.size()) return Reject::kTruncated;
        table_at += 12;
      } else if (header_size < 52) {
        return Reject::kMalformed;  // a header that ends inside its masks
      }
      for (int i = 0; i < 3; ++i) dib.masks[i] = le32(b, 14 + 40 + 4 * std::size_t(i));
      if (header_size >= 56) dib.masks[3] = le32(b, 14 + 52);
      for (std::uint32_t mask : dib.masks)
        if (!contiguous_mask(mask)) return Reject::kMalformed;
      break;
    case kRle8:
    case kRle4:
      // Run-length pictures are bottom-up only, one depth each.
      if (dib.top_down || bits != (dib.compression == kRle8 ? 8u : 4u)) return Reject::kUnsupported;
      break;
    default:
      return Reject::kUnsupported;
  }
  if (data_at < table_at) return Reject::kMalformed;
  if (data_at >= b.size()) return Reject::kTruncated;

  if (bits <= 8) {
    // The entries the header lists (0: all 2^bits) that lie before the pixel data.
    const std::size_t listed =
        colours_used != 0 && colours_used < (1u << bits) ? colours_used : std::size_t{1} << bits;
    dib.table = b.subspan(table_at, std::min(listed * dib.entry_size, data_at - table_at));
  }
  dib.data = b.subspan(data_at);
  auto frame = read_dib(dib);
  if (!frame) return frame.reason();
  return still_picture(std::move(*frame));
}

}  // namespace decode::detail
