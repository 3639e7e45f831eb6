// BMP and icon pixels through the Windows Imaging Component.
#include "bitmap_reader.h"
#include "wic.h"

namespace decode::detail {

Result<Frame> read_bitmap_file(ByteView file, int width, int height) {
  return wic::read_frame(file, wic::Codec::kBmp, width, height);
}

// The icon codec reads icon directories only; a cursor's image is the same
// bitmap, and its hot spot is not a pixel, so it is read as an icon.
Result<Frame> read_icon_file(std::span<std::uint8_t> file, bool cursor, int width, int height) {
  if (cursor) file[2] = 1;
  return wic::read_frame(file, wic::Codec::kIcon, width, height);
}

}  // namespace decode::detail
