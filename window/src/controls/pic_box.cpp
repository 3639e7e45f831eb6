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
  set_picture(asset_bytes(props.picture));
}

void PicBox::set_picture(const Bytes& bytes) {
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
// The picture is decoded as it is set; play-animation takes effect by
// decoding the same bytes again.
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
     access::Flag<B>{[](const B& b) { return b.animate; },
                     [](B& b, bool v) {
                       b.animate = v;
                       b.set_picture(Bytes(b.picture_bytes()));
                     }}},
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
  if (picture_ && !picture_->frames.empty()) {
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
