// Pictures decoded for the kinds, and the 2x renders beside the embedded ones.

#include "start_pictures.h"

#include "assets/assets.h"
#include "window/kinds/look.h"

namespace window::win32 {
namespace {

// Embedded or given bytes are decoded and wrapped as a Picture, and a result without frames
// becomes nullopt. dense_picture fetches a picture's denser sibling the same way and checks it
// against the base.
std::optional<Picture> asset_picture_named(std::string_view name) {
  if (name.empty()) return std::nullopt;
  return picture_of(window::decode_bytes(assets::get(name)));
}

}  // namespace

std::optional<Picture> dense_picture(std::string_view name, const std::optional<Picture>& base) {
  const std::optional<std::string> dense = dense_name(name);
  if (!dense || !base || base->empty()) return std::nullopt;
  std::optional<Picture> p = asset_picture_named(*dense);
  // Frames are paired by index below, so the counts must agree; one misfit refuses the whole
  // picture.
  if (!p || p->decoded.frames.size() != base->decoded.frames.size()) return std::nullopt;
  for (std::size_t i = 0; i < p->decoded.frames.size(); ++i) {
    const decode::Frame &f = base->decoded.frames[i], &d = p->decoded.frames[i];
    if (!dense_fits(f.width, f.height, d.width, d.height)) return std::nullopt;
  }
  return p;
}

std::optional<Picture> picture_of(std::optional<decode::Picture> p) {
  if (!p || p->frames.empty()) return std::nullopt;
  return Picture{std::move(*p)};
}

std::optional<Picture> decode_bytes(const Bytes& bytes) {
  // Qualified, as the bare name would find this function first.
  return picture_of(window::decode_bytes(bytes));
}

}  // namespace window::win32
