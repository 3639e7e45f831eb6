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
    : QWidget(parent), model_(s, *this) {
  font_ = make_font(model_.settings().font);
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::ArrowCursor);
  setAccessibleName(caption_text());
}

QString TransLabel::caption_text() const {
  return gbk_to_qstring(model_.settings().caption);
}

void TransLabel::show_caption(const std::string&) {}

void TransLabel::font_changed(const Font& font) {
  font_ = make_font(font);
}

void TransLabel::redraw() {
  // The label has no background of its own: repainting it repaints what
  // lies beneath it first, then the text over it, at once.
  setAccessibleName(caption_text());
  repaint();
}

void TransLabel::paintEvent(QPaintEvent*) {
  const unsigned flags = text_flags();
  QPainter painter(this);
  const QString text = caption_text();
  for (const TransLabelModel::Pass& p : model_.passes())
    draw_text(painter, font_, to_qcolor(p.colour), rect().translated(p.dx, p.dy), flags, text);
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
  const std::vector<CopyEntry> entries = copy_menu(model_.settings().caption, copy_all_);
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
