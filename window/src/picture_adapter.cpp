// Pictures for the boxes: every picture, start-up ones included, goes
// through the decoding module, the same path as picture property 10.
#include <cstring>

#include "controls.h"
#include "decode/picture.h"
#include "decode/placement.h"

namespace window {

std::optional<BoxPicture> decode_box_picture(const Bytes& bytes) {
  std::optional<decode::Picture> pic = decode::decode_picture(std::span<const std::uint8_t>(bytes));
  // A returned picture therefore has at least one frame, and one delay per frame, which lets
  // PicBox read delays_ms[0] without a check.
  if (!pic || pic->frames.empty()) return std::nullopt;
  BoxPicture out;
  out.has_alpha = pic->has_alpha;
  for (const decode::Frame& f : pic->frames) {
    // The signs are tested before the casts, which would turn a negative size into a huge one. The
    // pixel count must match because the copy below reads width times height pixels; one bad frame
    // rejects the whole picture.
    if (f.width <= 0 || f.height <= 0 ||
        f.pixels.size() != static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height))
      return std::nullopt;
    QImage img(f.width, f.height, QImage::Format_ARGB32);
    if (img.isNull()) return std::nullopt;
    for (int y = 0; y < f.height; ++y)
      std::memcpy(img.scanLine(y),
                  f.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width),
                  static_cast<std::size_t>(f.width) * 4);
    out.frames.push_back(std::move(img));
    out.delays_ms.push_back(f.delay_ms);
  }
  return out;
}

QRect place_box_picture(int mode, QSize box, QSize picture) {
  const decode::Rect r =
      decode::place_picture(mode, box.width(), box.height(), picture.width(), picture.height());
  return QRect(r.x, r.y, r.width, r.height);
}

QImage blend_box_picture(const QImage& argb, QColor background) {
  // The result may share its pixels with `argb`; the non-const scanLine below detaches it, so the
  // caller's image keeps its own.
  QImage out = argb.convertToFormat(QImage::Format_ARGB32);
  // rgb() sets the top byte to 0xFF; the mask leaves 0x00RRGGBB.
  const std::uint32_t bg = static_cast<std::uint32_t>(background.rgb()) & 0x00FFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
    decode::blend_over(std::span<std::uint32_t>(row, static_cast<std::size_t>(out.width())), bg);
  }
  return out.convertToFormat(QImage::Format_RGB32);
}

}  // namespace window
