// The transparent label: a caption drawn over whatever lies beneath it, with
// an optional white copy or shadow.
#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <string>

#include "window/settings_stream.h"

namespace window::qt {

class TransLabel final : public QWidget {
  Q_OBJECT
 public:
  TransLabel(const TransLabelSettings& s, QWidget* parent);
  // Screen readers read its caption as its name.
  static constexpr bool kNamedByCaption = true;
  const TransLabelSettings& settings() const { return s_; }
  // Its properties by number (prop::kCaption ...), through the settings.
  void set(int number, const Value& v);
  Value get(int number) const;
  QString caption_text() const;
  // The font the caption is drawn in, and its text flags (platform.h).
  const QFont& font_used() const { return font_; }
  unsigned text_flags() const;

  // From now on a right-button release over the label opens the copy menu:
  // "复制" for its caption, "复制全部结果" for what `copy_all` gives (GBK).
  void offer_copy(std::function<std::string()> copy_all);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void redraw();
  void open_copy_menu(const QPoint& global);
  TransLabelSettings s_;
  QFont font_;
  bool copy_offered_ = false;
  std::function<std::string()> copy_all_;
};

}  // namespace window::qt
