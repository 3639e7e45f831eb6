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
#include "window/property_table.h"

namespace window::qt {

class PicBox final : public QWidget {
  Q_OBJECT
 public:
  // Its starting picture comes from `pictures` when it holds it.
  PicBox(const PicBoxProps& props, QWidget* parent, PicturesAhead* pictures = nullptr);
  // prop::kDisplayMode, kBackground, kPicture, kAnimate.
  static const access::Table<PicBox> kProperties;
  // A picture decoded by prepare_pic_box on the thread that wrote it.
  void adopt(int number, std::unique_ptr<Prepared> ready);
  // A picture set as prop::kPicture: drawn as it came at every pixel ratio.
  void set_picture(const Bytes& bytes);
  // Play-animation takes effect by decoding the same bytes again; a built-in
  // picture keeps its 2x render.
  void set_animate(bool on);
  const Bytes& picture_bytes() const { return bytes_; }
  bool has_picture() const { return picture_.has_value(); }
  int frame_index() const { return frame_; }
  std::int32_t mode = 0;
  std::uint32_t background = kSystemFace;
  bool animate = true;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void show_picture(Bytes bytes, std::optional<BoxPicture> picture);
  void drop_dense();
  void next_frame();
  Bytes bytes_;
  std::optional<BoxPicture> picture_;
  // The built-in picture's 2x render, for screens of a higher pixel ratio.
  DenseRender dense_;
  int frame_ = 0;
  QTimer animation_;
  BlendedFrames blended_, dense_blended_;
};

}  // namespace window::qt
