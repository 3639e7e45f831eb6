#include "decode/placement.h"

#include <algorithm>
#include <cstdint>

namespace decode {

namespace {

// pic * box / limit rounded to the nearest integer, halves up; at least 1.
int scaled_side(std::int64_t pic, std::int64_t box, std::int64_t limit) {
  const std::int64_t side = (2 * pic * box + limit) / (2 * limit);
  return static_cast<int>(std::max<std::int64_t>(side, 1));
}

}  // namespace

Rect place_picture(int mode, int box_w, int box_h, int pic_w, int pic_h) {
  if (pic_w <= 0 || pic_h <= 0) return {};
  box_w = std::max(box_w, 0);
  box_h = std::max(box_h, 0);
  if (mode == 1) return {0, 0, box_w, box_h};
  if (mode != 2) return {0, 0, pic_w, pic_h};

  int w = pic_w, h = pic_h;
  if (pic_w > box_w || pic_h > box_h) {
    // Compare box_w / pic_w with box_h / pic_h without division; the smaller
    // ratio decides, so its side lands exactly on the box's side.
    const std::int64_t by_width = std::int64_t{box_w} * pic_h;
    const std::int64_t by_height = std::int64_t{box_h} * pic_w;
    if (by_width <= by_height) {
      w = box_w;
      h = box_w == 0 ? 0 : scaled_side(pic_h, box_w, pic_w);
    } else {
      h = box_h;
      w = box_h == 0 ? 0 : scaled_side(pic_w, box_h, pic_h);
    }
  }
  return {(box_w - w) / 2, (box_h - h) / 2, w, h};
}

std::uint32_t blend_over(std::uint32_t argb, std::uint32_t background_rgb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t p = (argb >> shift) & 0xFF;
    const std::uint32_t b = (background_rgb >> shift) & 0xFF;
    out |= ((a * p + (255 - a) * b + 127) / 255) << shift;
  }
  return out;
}

void blend_over(std::span<std::uint32_t> pixels, std::uint32_t background_rgb) {
  for (std::uint32_t& pixel : pixels) pixel = blend_over(pixel, background_rgb);
}

}  // namespace decode
