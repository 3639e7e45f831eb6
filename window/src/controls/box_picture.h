// Pictures for the boxes and the button face: bytes decoded through the
// decoding module into images ready to draw.
#pragma once

#include <QColor>
#include <QImage>
#include <atomic>
#include <cstddef>
#include <future>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "window/values.h"

namespace window {

// A decoded picture ready to draw: frames as ARGB32 images with delays.
struct BoxPicture {
  std::vector<QImage> frames;
  std::vector<int> delays_ms;
  bool has_alpha = false;
};
std::optional<BoxPicture> decode_box_picture(std::span<const std::uint8_t> bytes);

// Where a picture of `picture` size lies in a box of `box` size in display
// mode `mode` (0 natural size at top left, 1 stretch, 2 fit centred).
QRect place_box_picture(int mode, QSize box, QSize picture);
// An ARGB32 frame blended over `background`, as an opaque RGB32 image.
QImage blend_box_picture(const QImage& argb, QColor background);
// The bytes of an embedded file, empty for an empty name.
Bytes asset_bytes(std::string_view name);

// The picture of an embedded file: taken from the PicturesAhead being
// built on this thread, if it holds the name, else decoded now. Nothing for
// an empty name or a file that does not decode.
std::optional<BoxPicture> asset_picture(std::string_view name);

// Embedded pictures decoded on threads of their own, so that decoding them
// overlaps with building the window instead of following it; the decoder
// is safe on any thread. While the object lives, asset_picture on the thread
// that made it waits for a name's result instead of decoding it again. The
// destructor waits for the threads.
class PicturesAhead {
 public:
  explicit PicturesAhead(std::vector<std::string_view> names);
  ~PicturesAhead();
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

  // The result for `name`, or nothing when this set was not asked for it.
  std::optional<std::optional<BoxPicture>> take(std::string_view name);

 private:
  static constexpr std::size_t kThreads = 2;
  struct Ahead {
    std::string_view name;
    std::promise<std::optional<BoxPicture>> picture;
    std::shared_future<std::optional<BoxPicture>> ready;
  };
  std::vector<Ahead> pictures_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> threads_;
  PicturesAhead* outer_;
};

}  // namespace window
