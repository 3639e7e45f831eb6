#include "push_button.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "box_picture.h"
#include "control.h"
#include "platform.h"
#include "qt_text.h"

namespace window {
namespace {

class ButtonControl final : public Control {
 public:
  ButtonControl(const ControlRecord& r, QWidget* parent, RaiseEvent raise)
      : Control(r), button_(new PushButton(std::get<ButtonProps>(r.props), parent)) {
    QObject::connect(button_, &QPushButton::clicked, button_, [raise] { raise(0); });
  }
  QWidget* widget() override { return button_; }
  bool can_focus() const override { return true; }
  Value get(int number) const override {
    if (number == prop::kCaption) return qstring_to_gbk(button_->text());
    return std::int32_t{0};
  }
  void set(int number, const Value& v) override {
    if (number == prop::kCaption) button_->setText(gbk_to_qstring(to_text(v)));
  }

 private:
  PushButton* button_;
};

}  // namespace

PushButton::PushButton(const ButtonProps& props, QWidget* parent) : QPushButton(parent) {
  setText(gbk_to_qstring(props.caption));
  setAutoDefault(false);
  setDefault(props.default_button);
  setFont(default_gui_font());
  if (auto pic = decode_box_picture(asset_bytes(props.picture)); pic && !pic->frames.empty()) {
    face_ =
        pic->has_alpha ? blend_box_picture(pic->frames[0], to_qcolor(kSystemFace)) : pic->frames[0];
  }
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
  QPoint at((width() - face_.width()) / 2, (height() - face_.height()) / 2);
  if (isDown()) at += QPoint(1, 1);
  painter.drawImage(at, face_);
  if (!text().isEmpty())
    draw_text(painter, font(), palette().color(QPalette::ButtonText), inner,
              kDtCenter | kDtWordBreak, text());
}

std::unique_ptr<Control> make_push_button(const ControlRecord& r, QWidget* parent,
                                          RaiseEvent raise) {
  if (!std::holds_alternative<ButtonProps>(r.props)) return nullptr;
  return std::make_unique<ButtonControl>(r, parent, std::move(raise));
}

}  // namespace window
