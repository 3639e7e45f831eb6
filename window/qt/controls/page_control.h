// The advanced tab: a strip of tabs over a black page; each tab shows its
// own page of the controls lying in it.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>
#include <vector>

#include "window/kinds/page_control.h"
#include "window/settings_stream.h"

namespace window::qt {

class PageControl final : public QWidget, public NativePageControl {
  Q_OBJECT
 public:
  static constexpr int kStripHeight = PageControlModel::kStripHeight;
  PageControl(const PageControlSettings& s, QWidget* parent);
  PageControlModel& model() { return *model_; }
  const PageControlModel& model() const { return *model_; }
  const PageControlSettings& settings() const { return model_->settings(); }
  int current() const { return model_->current(); }
  // Where tab `tab` lies in the strip; empty for a hidden tab.
  QRect tab_rect(int tab) const;

  int caption_width(const std::string& gbk) const override;
  void show_on_page(Control& child, bool shown) override;
  void pages_changed() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QFont font_;
  std::unique_ptr<PageControlModel> model_;
};

// Shows or hides a control. One lying on a tab page keeps the state asked for
// but is shown only while its page is the current one.
void set_control_shown(Control& c, QWidget* w, bool visible);

}  // namespace window::qt
