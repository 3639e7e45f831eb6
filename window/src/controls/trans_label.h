// The transparent label: a caption drawn over whatever lies beneath it, with
// an optional white copy or shadow.
#pragma once

#include <QFont>
#include <QWidget>

#include "window/settings_stream.h"

namespace window {

class TransLabel final : public QWidget {
  Q_OBJECT
 public:
  TransLabel(const TransLabelSettings& s, QWidget* parent);
  const TransLabelSettings& settings() const { return s_; }
  // Its properties by number (prop::kCaption ...), through the settings.
  void set(int number, const Value& v);
  Value get(int number) const;
  QString caption_text() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void redraw();
  TransLabelSettings s_;
  QFont font_;
};

}  // namespace window
