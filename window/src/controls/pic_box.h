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

namespace window {

class PicBox final : public QWidget {
  Q_OBJECT
 public:
  PicBox(const PicBoxProps& props, QWidget* parent);
  // prop::kDisplayMode, kBackground, kPicture, kAnimate.
  Value get(int number) const;
  void set(int number, const Value& v);
  // A picture decoded by prepare_pic_box on the thread that wrote it.
  void adopt(int number, std::unique_ptr<Prepared> ready);
  void set_picture(const Bytes& bytes);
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
  void next_frame();
  Bytes bytes_;
  std::optional<BoxPicture> picture_;
  int frame_ = 0;
  QTimer animation_;
  // Frames blended over the background they were last drawn on.
  std::vector<QImage> blended_;
  QColor blended_over_;
};

}  // namespace window
