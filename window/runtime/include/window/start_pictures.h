// The pictures of a window as the decoding module gives them: the embedded
// ones decoded ahead on a few threads while the window is built, and bytes
// written to a picture box from another thread, decoded on that thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "decode/picture.h"
#include "window/values.h"

namespace window {

// Empty bytes, bytes of no known format and a picture without frames give
// nothing.
std::optional<decode::Picture> decode_bytes(std::span<const std::uint8_t> bytes);

// A picture written from a thread other than the UI thread, decoded there,
// so that the UI thread only adopts it.
struct PreparedPicture {
  Bytes bytes;
  std::optional<decode::Picture> picture;  // nothing: the background only
};
// Takes the value's bytes (converted when it holds another type).
PreparedPicture prepare_picture(Value& value);

// The embedded pictures of a window, decoded on a few threads of their own
// while the window is built, in the order given (the order the window asks
// for them); each control waits only for its own. A picture kept as its
// pixels beside it (NAME.pixels, decode/stored_pixels.h) is read when it is
// asked for: that takes less than a thread. The destructor waits for the
// threads.
class StartPictures {
 public:
  explicit StartPictures(std::vector<std::string_view> names);
  ~StartPictures();
  StartPictures(const StartPictures&) = delete;
  StartPictures& operator=(const StartPictures&) = delete;

  // The picture of an embedded file: the one decoded ahead, else its kept
  // pixels, else decoded now. Nothing for an empty name or a file that does
  // not decode.
  std::optional<decode::Picture> picture(std::string_view name);
  // The result decoded ahead for `name`, or nothing when the set was not
  // asked for it (or reads it from its kept pixels).
  std::optional<std::optional<decode::Picture>> take(std::string_view name);

 private:
  static constexpr std::size_t kThreads = 2;
  struct Ahead {
    std::string_view name;
    std::promise<std::optional<decode::Picture>> picture;
    std::shared_future<std::optional<decode::Picture>> ready;
  };
  std::vector<Ahead> pictures_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> threads_;
};

}  // namespace window
