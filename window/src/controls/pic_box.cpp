#include "pic_box.h"

#include <QPaintEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "property_table.h"
#include "qt_text.h"

namespace window {

PicBox::PicBox(const PicBoxProps& props, QWidget* parent)
    : QWidget(parent),
      mode(props.display_mode),
      background(props.background),
      animate(props.animate) {
  animation_.setSingleShot(true);
  connect(&animation_, &QTimer::timeout, this, &PicBox::next_frame);
  show_picture(asset_bytes(props.picture));
  dense_.reset(props.picture);
}

void PicBox::set_picture(const Bytes& bytes) {
  // A picture given at run time is drawn as it came, at every pixel ratio.
  dense_.reset();
  dense_blended_.clear();
  show_picture(bytes);
}

void PicBox::set_animate(bool on) {
  animate = on;
  show_picture(Bytes(picture_bytes()));
}

void PicBox::show_picture(const Bytes& bytes) {
  animation_.stop();
  picture_.reset();
  blended_.clear();
  frame_ = 0;
  bytes_ = bytes;
  if (!bytes.empty()) picture_ = decode_box_picture(bytes);
  if (picture_ && animate && picture_->frames.size() > 1)
    animation_.start(std::max(picture_->delays_ms[0], 10));
  update();
}

namespace {

using B = PicBox;
// The picture is decoded as it is set.
constexpr std::array<access::Property<B>, 4> kPicBoxProperties = {{
    {"display_mode",
     prop::kDisplayMode,
     access::Int<B>{[](const B& b) { return b.mode; }, [](B& b, std::int32_t v) { b.mode = v; }},
     {0, 2}},
    {"background", prop::kBackground,
     access::ColourOf<B>{[](const B& b) { return Colour{b.background}; },
                         [](B& b, Colour v) { b.background = v.bgr; }}},
    {"picture", prop::kPicture,
     access::BytesOf<B>{[](const B& b) { return b.picture_bytes(); },
                        [](B& b, Bytes v) { b.set_picture(v); }}},
    {"animate", prop::kAnimate,
     access::Flag<B>{[](const B& b) { return b.animate; }, [](B& b, bool v) { b.set_animate(v); }}},
}};

}  // namespace

const access::Table<PicBox> PicBox::kProperties = kPicBoxProperties;

void PicBox::next_frame() {
  if (!picture_ || picture_->frames.size() < 2) return;
  frame_ = (frame_ + 1) % static_cast<int>(picture_->frames.size());
  animation_.start(std::max(picture_->delays_ms[static_cast<std::size_t>(frame_)], 10));
  update();
}

void PicBox::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const QColor bg = to_qcolor(background);
  const QImage* img = nullptr;
  const QImage* dense = nullptr;
  if (picture_ && !picture_->frames.empty()) {
    const std::size_t i = static_cast<std::size_t>(frame_);
    img = &blended_.frame(*picture_, i, bg);
    if (devicePixelRatioF() > 1)
      if (const BoxPicture* d = dense_.get(*picture_)) dense = &dense_blended_.frame(*d, i, bg);
  }
  // Placed by the 1x picture's size: logical pixels at every ratio.
  const QRect at = img ? place_box_picture(mode, size(), img->size()) : QRect();
  // Rectangle by rectangle of the exposed region: the region itself (the box
  // less its opaque children) makes Qt blend the picture span by span over a
  // thread pool, where one plain rectangle lets it copy the rows across.
  for (const QRect& r : e->region()) {
    painter.setClipRect(r);
    painter.fillRect(r, bg);
    if (img) draw_box_picture(painter, at, *img, dense, devicePixelRatioF());
  }
}

std::unique_ptr<Control> make_pic_box(const ControlRecord& r, QWidget* parent) {
  return from_props<PicBox, PicBoxProps>(r, parent, Focus::kNone);
}

}  // namespace window
