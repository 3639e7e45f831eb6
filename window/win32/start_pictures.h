// Pictures as this layer's kinds draw them: decoded to 32-bit pixels by the
// decoding module (the start pictures come from window/start_pictures.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/picture.h"
#include "window/start_pictures.h"
#include "window/values.h"

namespace window::win32 {

// A picture decoded to 32-bit pixels, with its frames' delays.
struct Picture {
  decode::Picture decoded;
  bool empty() const { return decoded.frames.empty(); }
};
// The decoding module's picture as the kinds draw it.
std::optional<Picture> picture_of(std::optional<decode::Picture> p);
// Bytes decoded (window/start_pictures.h) on the calling thread.
std::optional<Picture> decode_bytes(const Bytes& bytes);

// The 2x render beside an embedded picture (NAME@2x.EXT), for screens above
// 100 %, when it is exactly twice the picture in each direction.
std::optional<Picture> dense_picture(std::string_view name, const std::optional<Picture>& base);

}  // namespace window::win32
