#include "page_control.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "control.h"
#include "platform.h"
#include "qt_text.h"
#include "window/property_table.h"

namespace window::qt {

PageControl::PageControl(const PageControlSettings& s, QWidget* parent) : QWidget(parent), s_(s) {
  font_ = make_font(s_.caption_font);
  lay_out_tabs();
  setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

using P = PageControl;
constexpr auto kPageControlProperties = std::to_array<access::Property<P>>({
    {"current_tab", prop::kCurrentTab,
     access::Int<P>{[](const P& p) { return p.current(); },
                    [](P& p, std::int32_t v) { p.select(v); }}},
});

}  // namespace

const access::Table<PageControl> PageControl::kProperties = kPageControlProperties;

QRect PageControl::tab_rect(int tab) const {
  if (tab < 0 || tab >= static_cast<int>(tab_rects_.size())) return {};
  return tab_rects_[static_cast<std::size_t>(tab)];
}

void PageControl::lay_out_tabs() {
  const QFontMetrics fm(font_);
  tab_rects_.assign(s_.tabs.size(), QRect());
  int left = 2;
  for (std::size_t i = 0; i < s_.tabs.size(); ++i) {
    const TabSettings& t = s_.tabs[i];
    if (!t.visible) continue;
    const int w = fm.horizontalAdvance(gbk_to_qstring(t.caption)) + 16;
    tab_rects_[i] = QRect(left, 2, w, kStripHeight - 2);
    left += w;
  }
}

bool PageControl::select(int tab) {
  if (tab < 0 || tab >= static_cast<int>(s_.tabs.size())) return false;
  const TabSettings& t = s_.tabs[static_cast<std::size_t>(tab)];
  if (!t.visible || !t.enabled) return false;
  current_ = tab;
  setAccessibleName(
      gbk_to_qstring(t.caption));  // a screen reader names the tab list by its chosen tab
  for (PageEntry& e : pages_) e.widget->setVisible(e.page == current_ && e.wanted);
  update();
  return true;
}

void PageControl::set_wanted_visible(QWidget* w, bool visible) {
  for (PageEntry& e : pages_)
    if (e.widget == w) {
      e.wanted = visible;
      w->setVisible(e.page == current_ && visible);
      return;
    }
  w->setVisible(visible);
}

void PageControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  for (int i = 0; i < static_cast<int>(s_.tabs.size()); ++i)
    if (tab_rect(i).adjusted(0, -2, 0, 0).contains(e->position().toPoint())) {
      select(i);
      return;
    }
}

void PageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The page is black; so is the strip beside the tabs.
  painter.fillRect(rect(), Qt::black);
  const QColor face = to_qcolor(kSystemFace);
  const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Shadow);
  const QColor mid = palette().color(QPalette::Mid);
  // The page's top edge, broken under the chosen tab.
  painter.setPen(light);
  painter.drawLine(0, kStripHeight - 1, width() - 1, kStripHeight - 1);
  // The chosen tab is drawn last, standing out over its neighbours.
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(s_.tabs.size()); ++i)
    if (i != current_) order.push_back(i);
  order.push_back(current_);
  for (int i : order) {
    if (i < 0 || i >= static_cast<int>(s_.tabs.size())) continue;
    const TabSettings& t = s_.tabs[static_cast<std::size_t>(i)];
    QRect r = tab_rect(i);
    if (r.isEmpty()) continue;
    const bool selected = i == current_;
    if (selected)
      r.adjust(-2, -2, 2, 1);  // taller and wider, joined to the page
    else
      r.adjust(0, 1, 0, -1);
    painter.fillRect(r.adjusted(1, 1, -1, 0), selected ? face : face.darker(112));
    painter.setPen(light);
    painter.drawLine(r.left(), r.bottom(), r.left(), r.top() + 1);
    painter.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    painter.setPen(dark);
    painter.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    painter.setPen(mid);
    painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom());
    const QColor text =
        t.enabled ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80);
    draw_text(painter, font_, text, r.adjusted(0, 1, 0, 0), kDtCenter | kDtVCenter | kDtSingleLine,
              gbk_to_qstring(t.caption));
  }
}

std::unique_ptr<QtControl> make_page_control(const ControlRecord& r, QWidget* parent) {
  return from_stream<PageControl>(r, parent, decode_page_control, Focus::kNone);
}

void set_control_shown(QWidget* w, bool visible) {
  if (auto* tab = qobject_cast<PageControl*>(w->parentWidget()))
    tab->set_wanted_visible(w, visible);
  else
    w->setVisible(visible);
}

}  // namespace window::qt
