// The push button: a bevel with a face bitmap centred in it and an optional
// caption over it.
#pragma once

#include <QImage>
#include <QPushButton>
#include <optional>

#include "box_picture.h"
#include "window/description.h"
#include "window/property_table.h"

namespace window::qt {

class PushButton final : public QPushButton {
  Q_OBJECT
 public:
  // Its face comes from `pictures` when it holds the picture.
  PushButton(const ButtonProps& props, QWidget* parent, PicturesAhead* pictures = nullptr);
  // prop::kCaption.
  static const access::Table<PushButton> kProperties;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // The face from the picture's 2x render, made at the first paint that needs it.
  const QImage* dense_face();
  QImage face_;  // the picture turned into a bitmap over the system face colour
  std::optional<BoxPicture> picture_;
  DenseRender dense_;
  QImage dense_face_;
};

}  // namespace window::qt
