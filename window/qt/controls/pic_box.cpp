#include "pic_box.h"

#include <QPaintEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "qt_text.h"
#include "window/property_table.h"

namespace window::qt {

PicBox::PicBox(const PicBoxProps& props, QWidget* parent, StartPictures* pictures)
    : QWidget(parent), model_(props, asset_bytes(props.picture), *this) {
  animation_.setSingleShot(true);
  connect(&animation_, &QTimer::timeout, this, &PicBox::next_frame);
  present(asset_picture(props.picture, pictures));
  dense_.reset(props.picture);
}

namespace {

std::optional<BoxPicture> decode_if_any(const Bytes& bytes) {
  return bytes.empty() ? std::nullopt : decode_box_picture(bytes);
}

}  // namespace

void PicBox::adopt(int number, PreparedPicture ready) {
  if (number != prop::kPicture) return;
  drop_dense();
  model_.adopted(std::move(ready.bytes));
  present(box_picture_of(std::move(ready.picture)));
}

void PicBox::show_picture(const Bytes& bytes) {
  drop_dense();
  present(decode_if_any(bytes));
}

void PicBox::drop_dense() {
  // A picture given at run time is drawn as it came, at every pixel ratio.
  dense_.reset();
  dense_blended_.clear();
}

void PicBox::animate_changed() {
  present(decode_if_any(model_.bytes()));
}

void PicBox::present(std::optional<BoxPicture> picture) {
  animation_.stop();
  blended_.clear();
  frame_ = 0;
  picture_ = std::move(picture);
  if (picture_ && model_.animate() && picture_->frames.size() > 1)
    animation_.start(std::max(picture_->delays_ms[0], 10));
  update();
}

void PicBox::next_frame() {
  if (!picture_ || picture_->frames.size() < 2) return;
  frame_ = (frame_ + 1) % static_cast<int>(picture_->frames.size());
  animation_.start(std::max(picture_->delays_ms[static_cast<std::size_t>(frame_)], 10));
  update();
}

void PicBox::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const QColor bg = to_qcolor(model_.background());
  const QImage* img = nullptr;
  const QImage* dense = nullptr;
  if (picture_ && !picture_->frames.empty()) {
    const std::size_t i = static_cast<std::size_t>(frame_);
    img = &blended_.frame(*picture_, i, bg);
    if (devicePixelRatioF() > 1)
      if (const BoxPicture* d = dense_.get(*picture_)) dense = &dense_blended_.frame(*d, i, bg);
  }
  // Placed by the 1x picture's size: logical pixels at every ratio.
  const QRect at = img ? place_box_picture(model_.mode(), size(), img->size()) : QRect();
  // Rectangle by rectangle of the exposed region: the region itself (the box
  // less its opaque children) makes Qt blend the picture span by span over a
  // thread pool, where one plain rectangle lets it copy the rows across.
  for (const QRect& r : e->region()) {
    painter.setClipRect(r);
    painter.fillRect(r, bg);
    if (img) draw_box_picture(painter, at, *img, dense, devicePixelRatioF());
  }
}

std::unique_ptr<QtControl> make_pic_box(const ControlRecord& r, QWidget* parent,
                                        StartPictures* pictures) {
  return from_props<PicBox, PicBoxProps>(r, parent, Focus::kNone, pictures);
}

}  // namespace window::qt
