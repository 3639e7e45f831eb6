/*
 * Draws a strip of tabs over a black page and passes clicks and visibility requests to the model,
 * which decides what is current. The model calls back into the widget to measure captions, show or
 * hide a child and refresh after a page change. Requests for a child's visibility enter through
 * set_control_shown, which asks the model first when the child lies on a page.
 */
#include "page_control.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "qt_text.h"
#include "window/property_table.h"

namespace window::qt {

PageControl::PageControl(const PageControlSettings& s, QWidget* parent) : QWidget(parent) {
  font_ = make_font(s.caption_font);
  // The model lays the tabs out at once, measuring in the caption font.
  model_ = std::make_unique<PageControlModel>(s, *this);
  // paintEvent fills the whole rectangle, so Qt need not clear the background first. A paint that
  // left pixels untouched would break this promise.
  setAttribute(Qt::WA_OpaquePaintEvent);
  pages_changed();
}

namespace {

QRect to_qrect(const Box& b) {
  return QRect(b.left, b.top, b.width, b.height);
}

}  // namespace

QRect PageControl::tab_rect(int tab) const {
  return to_qrect(model_->tab_box(tab));
}

int PageControl::caption_width(const std::string& gbk) const {
  return QFontMetrics(font_).horizontalAdvance(gbk_to_qstring(gbk));
}

// Sets the widget directly. Going through set_control_shown would hand the page's own showing and
// hiding back to the model as if it were a request.
void PageControl::show_on_page(Control& child, bool shown) {
  if (QWidget* w = qt_control(child).widget()) w->setVisible(shown);
}

void PageControl::pages_changed() {
  // A screen reader names the tab list by its chosen tab.
  const std::vector<TabSettings>& tabs = model_->settings().tabs;
  // The cast turns a negative index into a huge one, so the single comparison rejects both ends
  // and the old name stays.
  if (const auto i = static_cast<std::size_t>(model_->current()); i < tabs.size())
    setAccessibleName(gbk_to_qstring(tabs[i].caption));
  update();
}

void PageControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint at = e->position().toPoint();
  if (const int tab = model_->tab_at(at.x(), at.y()); tab >= 0) model_->select(tab);
}

void PageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The page is black; so is the strip beside the tabs.
  painter.fillRect(rect(), Qt::black);
  const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Shadow);
  const QColor mid = palette().color(QPalette::Mid);
  // The page's top edge, broken under the chosen tab.
  painter.setPen(light);
  painter.drawLine(0, kStripHeight - 1, width() - 1, kStripHeight - 1);
  const std::vector<TabSettings>& tabs = model_->settings().tabs;
  for (const PageControlModel::TabLook& t : model_->tabs_to_draw(system_colours())) {
    const QRect r = to_qrect(t.box);
    // The fill spares the left, top and right edges but covers the bottom row. For a box 60 wide
    // and 20 high at (0, 0) it spans x 1 to 58 and y 1 to 19, and the lines below leave the two
    // top corner pixels undrawn.
    painter.fillRect(r.adjusted(1, 1, -1, 0), to_qcolor(t.face));
    painter.setPen(light);
    painter.drawLine(r.left(), r.bottom(), r.left(), r.top() + 1);
    painter.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    painter.setPen(dark);
    painter.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    painter.setPen(mid);
    painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom());
    draw_text(painter, font_, to_qcolor(t.text), to_qrect(t.text_box),
              kDtCenter | kDtVCenter | kDtSingleLine,
              gbk_to_qstring(tabs[static_cast<std::size_t>(t.tab)].caption));
  }
}

std::unique_ptr<QtControl> make_page_control(const ControlRecord& r, QWidget* parent) {
  return from_stream<PageControl>(r, parent, decode_page_control, Focus::kNone);
}

void set_control_shown(Control& c, QWidget* w, bool visible) {
  // Only the direct parent is looked at; a control deeper inside a page's child is shown or hidden
  // directly.
  if (auto* tab = qobject_cast<PageControl*>(w->parentWidget()); tab && tab->model().holds(c))
    tab->model().set_wanted(c, visible);
  else
    w->setVisible(visible);
}

}  // namespace window::qt
