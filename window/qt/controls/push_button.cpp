/*
 * Draws a bevel, then a centred face bitmap, then the caption on top. The face is blended over the
 * system face colour once, at construction, and a denser one is made only when a screen's pixel
 * ratio is above 1.
 */
#include "push_button.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "box_picture.h"
#include "control.h"
#include "platform.h"
#include "qt_text.h"
#include "window/property_table.h"

namespace window::qt {

PushButton::PushButton(const ButtonProps& props, QWidget* parent, StartPictures* pictures)
    : QPushButton(parent) {
  setText(gbk_to_qstring(props.caption));
  setAutoDefault(false);
  setDefault(props.default_button);
  setFont(default_gui_font());
  if (auto pic = asset_picture(props.picture, pictures); pic && !pic->frames.empty()) {
    // The blend reads the picture, so it must come before the move on the next line empties it.
    face_ = BlendedFrames().frame(*pic, 0, to_qcolor(kSystemFace));
    picture_ = std::move(*pic);
    dense_.reset(props.picture);
  }
}

// Keeps the first dense face it makes. Without a picture or a dense render it returns null, and
// the paint passes only the plain face.
const QImage* PushButton::dense_face() {
  if (dense_face_.isNull() && picture_)
    if (const BoxPicture* d = dense_.get(*picture_))
      dense_face_ = BlendedFrames().frame(*d, 0, to_qcolor(kSystemFace));
  return dense_face_.isNull() ? nullptr : &dense_face_;
}

void PushButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  // The face bitmap, centred both ways inside the bevel, moved with the press.
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  painter.setClipRect(inner);
  // A button 75 wide with a face 15 wide puts it at x = 30. A face larger than the button gets a
  // negative offset, and the clip trims what passes the inner rectangle.
  QPoint at((width() - face_.width()) / 2, (height() - face_.height()) / 2);
  if (isDown()) at += QPoint(1, 1);
  const qreal ratio = devicePixelRatioF();
  draw_box_picture(painter, QRect(at, face_.size()), face_, ratio > 1 ? dense_face() : nullptr,
                   ratio);
  if (!text().isEmpty())
    draw_text(painter, font(), palette().color(QPalette::ButtonText), inner,
              kDtCenter | kDtWordBreak, text());
}

std::unique_ptr<QtControl> make_push_button(const ControlRecord& r, QWidget* parent,
                                            StartPictures* pictures, RaiseEvent raise) {
  auto c = from_props<PushButton, ButtonProps>(r, parent, Focus::kTakes, pictures);
  if (c) raise_on_click(c->kind_widget(), std::move(raise));
  return c;
}

}  // namespace window::qt
