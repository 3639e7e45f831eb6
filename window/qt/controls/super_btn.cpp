/*
 * Paints a button entirely from the look its model computes out of three inputs: pointer over,
 * pressed and focused. Qt's button base supplies the last two and the clicks, while the enter and
 * leave events keep the first. Nothing of the look is stored, so a change of input needs only a
 * repaint.
 */
#include "super_btn.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "qt_text.h"

namespace window::qt {

SuperBtn::SuperBtn(const SuperBtnSettings& s, QWidget* parent)
    : QAbstractButton(parent), model_(s, *this) {
  font_ = make_font(s.font);
  setText(gbk_to_qstring(s.caption));
  setToolTip(gbk_to_qstring(s.tool_tip));
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  // The check state is the model's: each click, before the clicked event.
  connect(this, &QAbstractButton::clicked, this, [this] { model_.clicked(); });
}

SuperBtnModel::Look SuperBtn::look() const {
  return model_.look(input(), system_colours());
}

QColor SuperBtn::foreground() const {
  return to_qcolor(look().foreground);
}

QColor SuperBtn::background() const {
  return to_qcolor(look().background);
}

void SuperBtn::show_caption(const std::string& gbk) {
  setText(gbk_to_qstring(gbk));
}

void SuperBtn::show_tool_tip(const std::string& gbk) {
  setToolTip(gbk_to_qstring(gbk));
}

void SuperBtn::font_changed(const Font& font) {
  font_ = make_font(font);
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
  // One look serves the whole paint, so background, edge, text and focus frame agree on the same
  // state.
  const SuperBtnModel::Look l = look();
  painter.fillRect(rect(), to_qcolor(l.background));
  if (l.edge == SuperBtnModel::Edge::kLine) {
    painter.setPen(to_qcolor(l.line));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are cut
    // by one to keep the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  } else if (l.edge == SuperBtnModel::Edge::kBevel) {
    // Raised and themed styles: a bevel, sunken while pressed.
    const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Shadow);
    // Pressing swaps the two colours. The bottom and right lines come second and so own the
    // corners they share with the left and top lines.
    painter.setPen(l.sunken ? dark : light);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(l.sunken ? light : dark);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
  draw_text(painter, font_, to_qcolor(l.foreground), rect().translated(l.text_dx, l.text_dy),
            l.text_flags, text());
  if (l.focus_frame) {
    QPen pen(to_qcolor(l.foreground), 1, Qt::DotLine);
    painter.setPen(pen);
    // The uneven insets give an even margin: on a button 80 wide the outline runs from x = 3 to x
    // = 76, leaving three pixels on each side.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

std::unique_ptr<QtControl> make_super_btn(const ControlRecord& r, QWidget* parent,
                                          RaiseEvent raise) {
  auto c = from_stream<SuperBtn>(r, parent, decode_super_btn, Focus::kTakes);
  // Qt calls slots in the order they were connected. The widget's constructor has already
  // connected the model's, so the model handles the click before the event is raised.
  if (c) raise_on_click(c->kind_widget(), std::move(raise));
  return c;
}

}  // namespace window::qt
