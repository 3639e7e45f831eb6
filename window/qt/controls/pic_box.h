// The picture box: a background colour and a picture, animated when it has
// frames, placed by the display mode. Other controls may lie in it.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "box_picture.h"
#include "control.h"
#include "window/description.h"
#include "window/kinds/core_kinds.h"

namespace window::qt {

class PicBox final : public QWidget, public NativePicBox {
  Q_OBJECT
 public:
  // Its starting picture comes from `pictures` when it holds it.
  PicBox(const PicBoxProps& props, QWidget* parent, StartPictures* pictures = nullptr);
  PicBoxModel& model() { return model_; }
  const PicBoxModel& model() const { return model_; }
  // A picture decoded on the thread that wrote it.
  void adopt(int number, PreparedPicture ready);
  // A picture set as prop::kPicture: drawn as it came at every pixel ratio.
  void show_picture(const Bytes& bytes) override;
  // Play-animation takes effect by decoding the same bytes again; a built-in
  // picture keeps its 2x render.
  void animate_changed() override;
  void look_changed() override { update(); }
  const Bytes& picture_bytes() const { return model_.bytes(); }
  bool has_picture() const { return picture_.has_value(); }
  int frame_index() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void present(std::optional<BoxPicture> picture);
  void drop_dense();
  void next_frame();
  PicBoxModel model_;
  std::optional<BoxPicture> picture_;
  // The built-in picture's 2x render, for screens of a higher pixel ratio.
  DenseRender dense_;
  int frame_ = 0;
  QTimer animation_;
  BlendedFrames blended_, dense_blended_;
};

}  // namespace window::qt
