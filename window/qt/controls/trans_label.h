// The transparent label: a caption drawn over whatever lies beneath it, with
// an optional white copy or shadow.
#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <string>

#include "window/kinds/trans_label.h"
#include "window/settings_stream.h"

namespace window::qt {

class TransLabel final : public QWidget, public NativeLabel {
  Q_OBJECT
 public:
  TransLabel(const TransLabelSettings& s, QWidget* parent);
  // Screen readers read its caption as its name.
  static constexpr bool kNamedByCaption = true;
  TransLabelModel& model() { return model_; }
  const TransLabelModel& model() const { return model_; }
  const TransLabelSettings& settings() const { return model_.settings(); }
  QString caption_text() const;
  // The font the caption is drawn in, and its text flags (platform.h).
  const QFont& font_used() const { return font_; }
  unsigned text_flags() const { return model_.text_flags(); }
  void show_caption(const std::string& gbk) override;
  void font_changed(const Font& font) override;
  void redraw() override;

  // From now on a right-button release over the label opens the copy menu:
  // "复制" for its caption, "复制全部结果" for what `copy_all` gives (GBK).
  void offer_copy(std::function<std::string()> copy_all);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void open_copy_menu(const QPoint& global);
  TransLabelModel model_;
  QFont font_;
  bool copy_offered_ = false;
  std::function<std::string()> copy_all_;
};

}  // namespace window::qt
