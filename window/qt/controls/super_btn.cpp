#include "super_btn.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "qt_text.h"

namespace window::qt {

SuperBtn::SuperBtn(const SuperBtnSettings& s, QWidget* parent) : QAbstractButton(parent), s_(s) {
  font_ = make_font(s_.font);
  setText(gbk_to_qstring(s_.caption));
  setToolTip(gbk_to_qstring(s_.tool_tip));
  setCheckable(s_.check_box != 0);
  setChecked(s_.checked != 0);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
}

SuperBtn::State SuperBtn::state() const {
  if (isDown()) return State::kPressed;
  if (over_) return State::kIn;
  if (hasFocus()) return State::kFocus;
  return State::kOut;
}

QColor SuperBtn::foreground() const {
  const std::size_t i = state() == State::kFocus ? 4 : (state() == State::kOut ? 0 : 2);
  if (s_.default_colour || s_.colours[i] == kSystemFace)
    return QApplication::palette().color(QPalette::ButtonText);
  return to_qcolor(s_.colours[i]);
}

QColor SuperBtn::background() const {
  const std::size_t i = state() == State::kFocus ? 5 : (state() == State::kOut ? 1 : 3);
  if (s_.default_colour || s_.colours[i] == kSystemFace) {
    const QColor face = QApplication::palette().color(QPalette::Button);
    return i == 3 ? face.lighter(110) : face;
  }
  return to_qcolor(s_.colours[i]);
}

Value SuperBtn::get(int number) const {
  // A click toggles the check state in the widget, not in the settings.
  if (number == prop::super_btn::kChecked && isCheckable()) return isChecked();
  return get_setting(s_, number).value_or(std::int32_t{0});
}

void SuperBtn::set(int number, const Value& v) {
  if (!set_setting(s_, number, v)) return;
  namespace p = prop::super_btn;
  if (number == p::kCheckBox) setCheckable(s_.check_box != 0);
  if (number == p::kChecked) setChecked(s_.checked != 0);
  if (number == p::kFont) font_ = make_font(s_.font);
  if (number == p::kCaption) setText(gbk_to_qstring(s_.caption));
  if (number == p::kToolTip) setToolTip(gbk_to_qstring(s_.tool_tip));
  update();
}

void SuperBtn::enterEvent(QEnterEvent* e) {
  over_ = true;
  update();
  QAbstractButton::enterEvent(e);
}

void SuperBtn::leaveEvent(QEvent* e) {
  over_ = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void SuperBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background());
  const bool pressed = isDown() || (isCheckable() && isChecked());
  if (s_.btn_style == 0) {
    if (s_.draw_border) {
      painter.setPen(pressed ? palette().color(QPalette::Shadow) : palette().color(QPalette::Mid));
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  } else {
    // Raised and themed styles: a two-pixel bevel, sunken while pressed.
    const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Shadow);
    painter.setPen(pressed ? dark : light);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(pressed ? light : dark);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
  QRect text_rect = rect();
  if (pressed) text_rect.translate(s_.press_style == 0 ? QPoint(1, 0) : QPoint(0, 1));
  draw_text(painter, font_, foreground(), text_rect, kDtCenter | kDtVCenter | kDtSingleLine,
            text());
  if (s_.draw_focus && hasFocus()) {
    QPen pen(foreground(), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

std::unique_ptr<QtControl> make_super_btn(const ControlRecord& r, QWidget* parent,
                                          RaiseEvent raise) {
  auto c = from_stream<SuperBtn>(r, parent, decode_super_btn, Focus::kTakes);
  if (c) raise_on_click(c->kind_widget(), std::move(raise));
  return c;
}

}  // namespace window::qt
