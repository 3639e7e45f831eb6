// The edit box: one line of text in a font and colours of its own, in a thin
// grey frame.
#pragma once

#include <QColor>
#include <QLineEdit>

#include "window/description.h"
#include "window/property_table.h"

namespace window::qt {

class EditBox final : public QLineEdit {
  Q_OBJECT
 public:
  EditBox(const EditBoxProps& props, QWidget* parent);
  // prop::kContent: the text in the box now.
  static const access::Table<EditBox> kProperties;
  // The lowest height at which one line of the font fits: "吴" plus twice SM_CYEDGE.
  int min_line_height() const;
  // The box of the character at `offset` in the widget, as it is scrolled now.
  QRect character_rect(int offset) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor frame_colour_;
};

}  // namespace window::qt
