// The push button: a bevel with a face bitmap centred in it and an optional
// caption over it.
#pragma once

#include <QImage>
#include <QPushButton>
#include <optional>

#include "box_picture.h"
#include "qt_text.h"
#include "window/description.h"
#include "window/kinds/core_kinds.h"

namespace window::qt {

class PushButton final : public QPushButton, public NativeButton {
  Q_OBJECT
 public:
  // Its face comes from `pictures` when it holds the picture.
  PushButton(const ButtonProps& props, QWidget* parent, StartPictures* pictures = nullptr);
  PushButtonModel& model() { return model_; }
  const PushButtonModel& model() const { return model_; }
  std::string caption() const override { return qstring_to_gbk(text()); }
  void set_caption(const std::string& gbk) override {
    setText(gbk_to_qstring(gbk));
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // The face from the picture's 2x render, made at the first paint that needs it.
  const QImage* dense_face();
  QImage face_;  // the picture turned into a bitmap over the system face colour
  std::optional<BoxPicture> picture_;
  DenseRender dense_;
  QImage dense_face_;
  PushButtonModel model_{*this};
};

}  // namespace window::qt
