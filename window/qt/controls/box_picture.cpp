// Pictures for the boxes: every picture, start-up ones included, goes
// through the decoding module, the same path as picture property 10.

#include "box_picture.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "assets/assets.h"
#include "decode/picture.h"
#include "decode/placement.h"
#include "window/kinds/look.h"

namespace window::qt {
namespace {

// The decoder's pixels become the image's without a copy: each image holds
// a reference to the memory of the frames, freed when the last copy of the
// last image goes.
QImage adopt_pixels(const decode::Frame& frame, QImage::Format format) {
  auto* owned = new std::shared_ptr<std::uint32_t[]>(frame.memory);
  QImage img(
      reinterpret_cast<uchar*>(frame.pixels.data()), frame.width, frame.height,
      static_cast<qsizetype>(frame.width) * 4, format,
      [](void* p) { delete static_cast<std::shared_ptr<std::uint32_t[]>*>(p); }, owned);
  if (img.isNull()) delete owned;
  return img;
}

}  // namespace

std::optional<BoxPicture> asset_picture(std::string_view name, StartPictures* pictures) {
  if (name.empty()) return std::nullopt;
  if (pictures) return box_picture_of(pictures->picture(name));
  return decode_box_picture(assets::get(name));
}

Bytes asset_bytes(std::string_view name) {
  if (name.empty()) return {};
  const std::span<const std::uint8_t> s = assets::get(name);
  return Bytes(s.begin(), s.end());
}

std::optional<BoxPicture> decode_box_picture_2x(std::string_view name, const BoxPicture& base) {
  const std::optional<std::string> dense = dense_name(name);
  if (!dense) return std::nullopt;
  std::optional<BoxPicture> pic = decode_box_picture(assets::get(*dense));
  if (!pic || pic->frames.size() != base.frames.size()) return std::nullopt;
  for (std::size_t i = 0; i < base.frames.size(); ++i) {
    const QSize f = base.frames[i].size(), d = pic->frames[i].size();
    if (!dense_fits(f.width(), f.height(), d.width(), d.height())) return std::nullopt;
  }
  return pic;
}

void DenseRender::reset(std::string_view name) {
  name_ = name;
  picture_.reset();
  decoded_ = false;
}

const BoxPicture* DenseRender::get(const BoxPicture& base) {
  if (!decoded_ && !name_.empty()) picture_ = decode_box_picture_2x(name_, base);
  decoded_ = true;
  return picture_ ? &*picture_ : nullptr;
}

const QImage& BlendedFrames::frame(const BoxPicture& picture, std::size_t i, QColor background) {
  if (!picture.has_alpha) return picture.frames[i];
  if (blended_.empty() || over_ != background) {
    blended_.clear();
    for (const QImage& f : picture.frames) blended_.push_back(blend_box_picture(f, background));
    over_ = background;
  }
  return blended_[i];
}

void draw_box_picture(QPainter& painter, const QRect& at, const QImage& image, const QImage* dense,
                      qreal device_ratio) {
  if (!dense || device_ratio <= 1) {
    painter.drawImage(at, image);
    return;
  }
  // At a ratio of exactly 2 each pixel of the render lands on one device
  // pixel; between ratios it is resampled, which stays finer than the 1x.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, device_ratio != 2);
  painter.drawImage(QRectF(at), *dense);
  painter.restore();
}

std::optional<BoxPicture> decode_box_picture(std::span<const std::uint8_t> bytes) {
  return box_picture_of(decode::decode_picture(bytes));
}

std::optional<BoxPicture> box_picture_of(std::optional<decode::Picture> pic) {
  if (!pic || pic->frames.empty()) return std::nullopt;
  BoxPicture out;
  out.has_alpha = pic->has_alpha;
  for (const decode::Frame& f : pic->frames) {
    if (f.width <= 0 || f.height <= 0 ||
        f.pixels.size() != static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height))
      return std::nullopt;
    // An opaque picture is RGB32 (its alpha bytes are all 0xFF already), so
    // painting it is a plain copy rather than a per-pixel blend of ARGB32.
    out.frames.push_back(
        adopt_pixels(f, pic->has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    if (out.frames.back().isNull()) return std::nullopt;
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
  QImage out = argb.convertToFormat(QImage::Format_ARGB32);
  const std::uint32_t bg = static_cast<std::uint32_t>(background.rgb()) & 0x00FFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
    decode::blend_over(std::span<std::uint32_t>(row, static_cast<std::size_t>(out.width())), bg);
  }
  // Every pixel is 0xFFRRGGBB now: the same bytes read as RGB32, no second copy.
  out.reinterpretAsFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace window::qt
