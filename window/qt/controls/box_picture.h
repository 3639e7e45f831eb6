// Pictures for the boxes and the button face: bytes decoded through the
// decoding module into images ready to draw.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/picture.h"
#include "window/start_pictures.h"
#include "window/values.h"

namespace window::qt {

// A decoded picture ready to draw: frames as ARGB32 images with delays.
struct BoxPicture {
  std::vector<QImage> frames;
  std::vector<int> delays_ms;
  bool has_alpha = false;
};
std::optional<BoxPicture> decode_box_picture(std::span<const std::uint8_t> bytes);
// The decoding module's picture as one ready to draw; its pixels are shared,
// not copied.
std::optional<BoxPicture> box_picture_of(std::optional<decode::Picture> picture);

// Where a picture of `picture` size lies in a box of `box` size in display
// mode `mode` (0 natural size at top left, 1 stretch, 2 fit centred).
QRect place_box_picture(int mode, QSize box, QSize picture);
// An ARGB32 frame blended over `background`, as an opaque RGB32 image.
QImage blend_box_picture(const QImage& argb, QColor background);
// The bytes of an embedded file, empty for an empty name.
Bytes asset_bytes(std::string_view name);

// An embedded picture's 2x render (NAME@2x.EXT beside NAME.EXT), decoded, when
// it fits `base`: as many frames, each exactly twice as wide and as high.
// Nothing otherwise, and nothing for a name without such a render.
std::optional<BoxPicture> decode_box_picture_2x(std::string_view name, const BoxPicture& base);

// A built-in picture's 2x render, decoded at its first use, so that a screen
// of ratio 1 never pays for it.
class DenseRender {
 public:
  // The embedded picture whose render this is; an empty name for none.
  void reset(std::string_view name = {});
  // The render fitting `base` (see decode_box_picture_2x), or nothing.
  const BoxPicture* get(const BoxPicture& base);

 private:
  std::string name_;
  std::optional<BoxPicture> picture_;
  bool decoded_ = false;
};

// The frames of a picture as a box draws them over its background: opaque
// frames as they are, alpha frames blended once for each new background.
class BlendedFrames {
 public:
  const QImage& frame(const BoxPicture& picture, std::size_t i, QColor background);
  void clear() { blended_.clear(); }

 private:
  std::vector<QImage> blended_;
  QColor over_;
};

// Draws `image` into the logical rectangle `at`. On a device of more than one
// pixel per logical pixel `dense`, the image's 2x render, is drawn there
// instead, so the picture's own finer pixels fill the same rectangle.
void draw_box_picture(QPainter& painter, const QRect& at, const QImage& image, const QImage* dense,
                      qreal device_ratio);

// The picture of an embedded file: taken from `pictures` (decoded ahead, or
// read from its kept pixels) when given, else decoded now. Nothing for an
// empty name or a file that does not decode.
std::optional<BoxPicture> asset_picture(std::string_view name, StartPictures* pictures = nullptr);

}  // namespace window::qt
