// The edit box: one line of text in a font and colours of its own, in a thin
// grey frame.
#pragma once

#include <QColor>
#include <QLineEdit>

#include "window/description.h"
#include "window/kinds/core_kinds.h"

namespace window::qt {

class EditBox final : public QLineEdit, public NativeEditBox {
  Q_OBJECT
 public:
  EditBox(const EditBoxProps& props, QWidget* parent);
  EditBoxModel& model() { return model_; }
  const EditBoxModel& model() const { return model_; }
  // The height of "吴" in the box's font; 0 when the font draws none.
  int line_height() const;
  std::string text_now() const override;
  void put_text(const std::string& gbk) override;
  void select_all() override { selectAll(); }
  void caret_to_end() override {
    deselect();
    end(false);
  }
  // The box of the character at `offset` in the widget, as it is scrolled now.
  QRect character_rect(int offset) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor frame_colour_;
  EditBoxModel model_{*this};
};

}  // namespace window::qt
