// The drawing rules of a picture box as pure functions: where a picture lands
// for a display mode, and how an alpha pixel is blended over the background.
#pragma once

#include <cstdint>
#include <span>

namespace decode {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a picture of pic_w x pic_h lands in a box of box_w x box_h, in box
// coordinates. The box clips what falls outside it.
//   mode 0: natural size at the top left corner        (0, 0, pic_w, pic_h)
//   mode 1: stretched to the box, each direction alone  (0, 0, box_w, box_h)
//   mode 2: centred; a picture larger than the box in either direction is first
//           shrunk by the smaller of box_w / pic_w and box_h / pic_h. The limiting side
//           becomes the box's side exactly, the other is rounded to the nearest pixel
//           (halves up) and is at least 1; the offsets are (box - size) / 2 rounded down.
//   any other mode counts as mode 0.
// A picture with no pixels (pic_w or pic_h <= 0) lands nowhere: (0, 0, 0, 0).
// A negative box size counts as 0.
//   place_picture(0, 640, 150, 800, 200) -> (0, 0, 800, 200)
//   place_picture(1, 640, 150, 320, 50)  -> (0, 0, 640, 150)
//   place_picture(2, 100, 100, 50, 31)   -> (25, 34, 50, 31)
//   place_picture(2, 100, 50, 400, 100)  -> (0, 12, 100, 25)
Rect place_picture(int mode, int box_w, int box_h, int pic_w, int pic_h);

// An alpha pixel (0xAARRGGBB) blended over an opaque background (0x00RRGGBB;
// its top byte is ignored), result opaque 0xFFRRGGBB. Alpha 255 returns the
// pixel unchanged. Otherwise each channel is a/255 * picture + (1 - a/255) * background
// rounded to the nearest integer, computed exactly as
//   (a * p + (255 - a) * b + 127) / 255      (integer division)
// which never leaves 0..255 and never meets a tie (255 is odd).
//   blend_over(0x80FF0000, 0x000000) -> 0xFF800000
//   blend_over(0x40102030, 0xF0F0F0) -> 0xFFB8BCC0
// Note the background is 0x00RRGGBB: a stored colour (0x00BBGGRR) must be swapped first.
std::uint32_t blend_over(std::uint32_t argb, std::uint32_t background_rgb);

// blend_over applied to every pixel in place.
void blend_over(std::span<std::uint32_t> pixels, std::uint32_t background_rgb);

}  // namespace decode
