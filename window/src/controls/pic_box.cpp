/*
 * Shows a still or animated picture over a background colour. The constructor, a property write
 * and an adopted decode all end in show_picture, which replaces the bytes, frames, timer and blend
 * cache together. From there next_frame moves the frame index on the timer, and paintEvent draws
 * the frame at that index.
 */
#include "pic_box.h"

#include <QPaintEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "qt_text.h"

namespace window {

PicBox::PicBox(const PicBoxProps& props, QWidget* parent)
    : QWidget(parent),
      mode(props.display_mode),
      background(props.background),
      animate(props.animate) {
  // Each frame has its own delay, so the timer fires once and next_frame starts it again with the
  // delay of the frame it moves to.
  animation_.setSingleShot(true);
  connect(&animation_, &QTimer::timeout, this, &PicBox::next_frame);
  show_picture(asset_bytes(props.picture), asset_picture(props.picture));
}

namespace {

// The picture property's bytes with their decoded picture.
struct DecodedPicture final : Prepared {
  Bytes bytes;
  std::optional<BoxPicture> picture;
};

std::optional<BoxPicture> decode_if_any(const Bytes& bytes) {
  return bytes.empty() ? std::nullopt : decode_box_picture(bytes);
}

}  // namespace

std::unique_ptr<Prepared> prepare_pic_box(int number, Value& value) {
  if (number != prop::kPicture) return nullptr;
  auto ready = std::make_unique<DecodedPicture>();
  // Bytes are moved out of the caller's value, which must not be relied on afterwards; a value of
  // another type is converted instead.
  if (Bytes* b = std::get_if<Bytes>(&value))
    ready->bytes = std::move(*b);
  else
    ready->bytes = to_bytes(value);
  ready->picture = decode_if_any(ready->bytes);
  return ready;
}

void PicBox::adopt(int number, std::unique_ptr<Prepared> ready) {
  if (number != prop::kPicture) return;
  // The cast is unchecked: `ready` must be non-null and come from prepare_pic_box, which yields a
  // result for prop::kPicture alone.
  auto& decoded = static_cast<DecodedPicture&>(*ready);
  show_picture(std::move(decoded.bytes), std::move(decoded.picture));
}

void PicBox::set_picture(const Bytes& bytes) {
  show_picture(bytes, decode_if_any(bytes));
}

void PicBox::show_picture(Bytes bytes, std::optional<BoxPicture> picture) {
  animation_.stop();
  // paintEvent rebuilds this cache only when it is empty or the colour differs, so blends left
  // from the old picture would still be drawn.
  blended_.clear();
  frame_ = 0;
  bytes_ = std::move(bytes);
  picture_ = std::move(picture);
  if (picture_ && animate && picture_->frames.size() > 1)
    animation_.start(std::max(picture_->delays_ms[0], 10));
  update();
}

Value PicBox::get(int number) const {
  switch (number) {
    case prop::kDisplayMode:
      return mode;
    case prop::kBackground:
      return Colour{background};
    case prop::kPicture:
      return picture_bytes();
    case prop::kAnimate:
      return animate;
  }
  return std::int32_t{0};
}

void PicBox::set(int number, const Value& v) {
  switch (number) {
    case prop::kDisplayMode:
      // Out-of-range modes go to the nearest end: 7 becomes 2 and -1 becomes 0.
      mode = std::clamp(to_int(v), 0, 2);
      break;
    case prop::kBackground:
      background = to_colour(v);
      break;
    case prop::kPicture:
      set_picture(to_bytes(v));
      return;
    case prop::kAnimate:
      animate = to_bool(v);
      // Showing the same bytes again starts or stops the timer to match the new flag, at the price
      // of a fresh decode and a return to frame 0.
      set_picture(Bytes(picture_bytes()));
      return;
    default:
      return;
  }
  update();
}

void PicBox::next_frame() {
  if (!picture_ || picture_->frames.size() < 2) return;
  // Wraps to the start: with 3 frames, index 2 gives (2 + 1) % 3 = 0.
  frame_ = (frame_ + 1) % static_cast<int>(picture_->frames.size());
  animation_.start(std::max(picture_->delays_ms[static_cast<std::size_t>(frame_)], 10));
  update();
}

void PicBox::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const QColor bg = to_qcolor(background);
  const QImage* img = nullptr;
  if (picture_ && !picture_->frames.empty()) {
    // All frames are blended in one go, so later ticks only pick an index. Comparing resolved
    // colours also catches a palette change behind kSystemFace.
    if (picture_->has_alpha && (blended_.empty() || blended_over_ != bg)) {
      blended_.clear();
      for (const QImage& f : picture_->frames) blended_.push_back(blend_box_picture(f, bg));
      blended_over_ = bg;
    }
    const std::size_t i = static_cast<std::size_t>(frame_);
    img = picture_->has_alpha ? &blended_[i] : &picture_->frames[i];
  }
  const QRect at = img ? place_box_picture(mode, size(), img->size()) : QRect();
  // Rectangle by rectangle of the exposed region: the region itself (the box
  // less its opaque children) makes Qt blend the picture span by span over a
  // thread pool, where one plain rectangle lets it copy the rows across.
  for (const QRect& r : e->region()) {
    painter.setClipRect(r);
    painter.fillRect(r, bg);
    if (img) painter.drawImage(at, *img);
  }
}

std::unique_ptr<Control> make_pic_box(const ControlRecord& r, QWidget* parent) {
  return from_props<PicBox, PicBoxProps>(r, parent, Focus::kNone);
}

}  // namespace window
