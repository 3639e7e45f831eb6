#include "trans_label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "qt_text.h"

namespace window::qt {

TransLabel::TransLabel(const TransLabelSettings& s, QWidget* parent)
    : QWidget(parent), s_(clamped(s)) {
  font_ = make_font(s_.font);
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::ArrowCursor);
  setAccessibleName(caption_text());
}

QString TransLabel::caption_text() const {
  return gbk_to_qstring(s_.caption);
}

Value TransLabel::get(int number) const {
  return get_setting(s_, number).value_or(std::int32_t{0});
}

void TransLabel::set(int number, const Value& v) {
  if (!set_setting(s_, number, v)) return;
  if (number == prop::kFont) font_ = make_font(s_.font);
  redraw();
}

void TransLabel::redraw() {
  // The label has no background of its own: repainting it repaints what
  // lies beneath it first, then the text over it, at once.
  setAccessibleName(caption_text());
  repaint();
}

unsigned TransLabel::text_flags() const {
  unsigned flags = kDtNoClip;
  if (s_.h_align == 1) flags |= kDtCenter;
  if (s_.h_align == 2) flags |= kDtRight;
  if (s_.word_wrap)
    flags |= kDtWordBreak | kDtVCenter;  // DT_VCENTER does nothing without DT_SINGLELINE
  else if (s_.v_align == 1)
    flags |= kDtSingleLine | kDtVCenter;
  else if (s_.v_align == 2)
    flags |= kDtSingleLine | kDtBottom;
  else
    flags |= kDtSingleLine;
  return flags;
}

void TransLabel::paintEvent(QPaintEvent*) {
  if (s_.caption.empty()) return;
  const unsigned flags = text_flags();
  QPainter painter(this);
  const QString text = caption_text();
  const QRect r = rect();
  const QColor colour = to_qcolor(s_.text_colour);
  switch (s_.text_effect) {
    case 1:
      draw_text(painter, font_, Qt::white, r.translated(1, 1), flags, text);
      draw_text(painter, font_, colour, r, flags, text);
      break;
    case 2:
      draw_text(painter, font_, Qt::white, r, flags, text);
      draw_text(painter, font_, colour, r.translated(1, 1), flags, text);
      break;
    case 3:
      draw_text(painter, font_, Qt::black, r.translated(2, 2), flags, text);
      draw_text(painter, font_, colour, r, flags, text);
      break;
    default:
      draw_text(painter, font_, colour, r, flags, text);
  }
}

void TransLabel::offer_copy(std::function<std::string()> copy_all) {
  copy_offered_ = true;
  copy_all_ = std::move(copy_all);
}

void TransLabel::mouseReleaseEvent(QMouseEvent* e) {
  // The release's events have run by now (the window's event filter sees it
  // first), so the menu follows them as a context menu follows a click.
  if (copy_offered_ && e->button() == Qt::RightButton && rect().contains(e->position().toPoint()))
    open_copy_menu(e->globalPosition().toPoint());
  QWidget::mouseReleaseEvent(e);
}

void TransLabel::open_copy_menu(const QPoint& global) {
  const std::vector<CopyEntry> entries = copy_menu(s_.caption, copy_all_);
  if (entries.empty()) return;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const CopyEntry& entry : entries)
    menu->addAction(utf8_to_qstring(entry.label), menu, [text = gbk_to_qstring(entry.text)] {
      QGuiApplication::clipboard()->setText(text);
    });
  menu->popup(global);
}

std::unique_ptr<QtControl> make_trans_label(const ControlRecord& r, QWidget* parent) {
  return from_stream<TransLabel>(r, parent, decode_trans_label, Focus::kNone);
}

}  // namespace window::qt
