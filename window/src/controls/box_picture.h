// Pictures for the boxes and the button face: bytes decoded through the
// decoding module into images ready to draw.
#pragma once

#include <QColor>
#include <QImage>
#include <optional>
#include <vector>

#include "window/values.h"

namespace window {

// A decoded picture ready to draw: frames as ARGB32 images with delays.
struct BoxPicture {
  std::vector<QImage> frames;
  std::vector<int> delays_ms;
  bool has_alpha = false;
};
std::optional<BoxPicture> decode_box_picture(const Bytes& bytes);

// Where a picture of `picture` size lies in a box of `box` size in display
// mode `mode` (0 natural size at top left, 1 stretch, 2 fit centred).
QRect place_box_picture(int mode, QSize box, QSize picture);
// An ARGB32 frame blended over `background`, as an opaque RGB32 image.
QImage blend_box_picture(const QImage& argb, QColor background);
// The bytes of an embedded file, empty for an empty name.
Bytes asset_bytes(std::string_view name);

}  // namespace window
