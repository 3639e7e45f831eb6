/*
 * Paints a button in layers: the style's bevel, a face picture, then the caption. The face is
 * prepared once in the constructor, so painting only copies it. Property access covers the caption
 * alone.
 */
#include "push_button.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "box_picture.h"
#include "control.h"
#include "platform.h"
#include "qt_text.h"

namespace window {

PushButton::PushButton(const ButtonProps& props, QWidget* parent) : QPushButton(parent) {
  setText(gbk_to_qstring(props.caption));
  setAutoDefault(false);
  setDefault(props.default_button);
  setFont(default_gui_font());
  // Only the first frame is used, so an animated picture stays still on a button.
  if (auto pic = asset_picture(props.picture); pic && !pic->frames.empty()) {
    face_ =
        pic->has_alpha ? blend_box_picture(pic->frames[0], to_qcolor(kSystemFace)) : pic->frames[0];
  }
}

Value PushButton::get(int number) const {
  return text_property(*this, prop::kCaption, number);
}

void PushButton::set(int number, const Value& v) {
  set_text_property(*this, prop::kCaption, number, v);
}

void PushButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The caption is drawn last by draw_text, over the face, so the style is given none.
  option.text.clear();
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  // The face bitmap, centred both ways inside the bevel, moved with the press.
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  painter.setClipRect(inner);
  // An 80 wide button with a 60 wide face puts it at x = 10, or 11 while pressed; a larger face
  // gets a negative offset and is cut by the clip.
  QPoint at((width() - face_.width()) / 2, (height() - face_.height()) / 2);
  if (isDown()) at += QPoint(1, 1);
  painter.drawImage(at, face_);
  if (!text().isEmpty())
    draw_text(painter, font(), palette().color(QPalette::ButtonText), inner,
              kDtCenter | kDtWordBreak, text());
}

std::unique_ptr<Control> make_push_button(const ControlRecord& r, QWidget* parent,
                                          RaiseEvent raise) {
  auto c = from_props<PushButton, ButtonProps>(r, parent, Focus::kTakes);
  if (c) raise_on_click(c->kind_widget(), std::move(raise));
  return c;
}

}  // namespace window
