// The advanced tab: a strip of tabs over a black page; each tab shows its
// own page of the controls lying in it.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>
#include <vector>

#include "window/property_table.h"
#include "window/settings_stream.h"

namespace window::qt {

class PageControl final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStripHeight = 23;
  PageControl(const PageControlSettings& s, QWidget* parent);
  const PageControlSettings& settings() const { return s_; }
  int current() const { return current_; }
  // prop::kCurrentTab (0 the first); selecting goes as select() does.
  static const access::Table<PageControl> kProperties;
  // Selects a tab that is visible and enabled; shows its page's controls and
  // hides the others'. Returns whether it did.
  bool select(int tab);
  // Where tab `tab` lies in the strip; empty for a hidden tab.
  QRect tab_rect(int tab) const;
  // The page of each control lying in the tab, by widget.
  void add_to_page(QWidget* w, int page) { pages_.push_back({w, page}); }
  // The shown state that the description gives a page's control.
  void set_wanted_visible(QWidget* w, bool visible);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  struct PageEntry {
    QWidget* widget;
    int page;
    bool wanted = true;
  };
  // The tabs' rectangles, measured once: the captions and their font are
  // fixed once the control is made, so no paint or click measures them again.
  void lay_out_tabs();
  PageControlSettings s_;
  QFont font_;
  std::vector<QRect> tab_rects_;
  int current_ = 0;
  std::vector<PageEntry> pages_;
};

// Shows or hides a control. One lying on a tab page keeps the state asked for
// but is shown only while its page is the current one.
void set_control_shown(QWidget* w, bool visible);

}  // namespace window::qt
