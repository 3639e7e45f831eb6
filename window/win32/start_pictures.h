// The pictures of a window: the embedded ones decoded ahead while the
// window is made, and any picture's bytes decoded to 32-bit pixels.
#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/picture.h"
#include "window/toolkit.h"
#include "window/values.h"

namespace window::win32 {

// A picture decoded to 32-bit pixels, with its frames' delays.
struct Picture {
  decode::Picture decoded;
  bool empty() const { return decoded.frames.empty(); }
};
std::optional<Picture> decode_bytes(const Bytes& bytes);

// The embedded pictures of a window. Those kept as their pixels are read
// when a control asks; the others are each decoded on a thread of its own
// while the windows are made, and a control waits only for its own.
class PicturesAhead final : public StartPictures {
 public:
  explicit PicturesAhead(const std::vector<std::string_view>& names);
  // The picture of an embedded file, decoded now when it was not asked for.
  std::optional<Picture> picture(std::string_view name);

 private:
  std::map<std::string, std::shared_future<std::optional<Picture>>, std::less<>> ahead_;
};

// The 2x render beside an embedded picture (NAME@2x.EXT), for screens above
// 100 %, when it is exactly twice the picture in each direction.
std::optional<Picture> dense_picture(std::string_view name, const std::optional<Picture>& base);

}  // namespace window::win32
