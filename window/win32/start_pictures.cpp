// The embedded pictures decoded ahead, and the 2x renders beside them.

#include "start_pictures.h"

#include "assets/assets.h"
#include "decode/stored_pixels.h"
#include "window/kinds/look.h"

namespace window::win32 {
namespace {

std::optional<Picture> asset_picture_named(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::span<const std::uint8_t> b = assets::get(name);
  return decode_bytes(Bytes(b.begin(), b.end()));
}

// The pixels kept beside an embedded picture (NAME.pixels), or nothing.
std::span<const std::uint8_t> stored_pixels_of(std::string_view name) {
  std::string stored(name);
  stored += ".pixels";
  return assets::get(stored);
}

}  // namespace

std::optional<Picture> dense_picture(std::string_view name, const std::optional<Picture>& base) {
  const std::optional<std::string> dense = dense_name(name);
  if (!dense || !base || base->empty()) return std::nullopt;
  std::optional<Picture> p = asset_picture_named(*dense);
  if (!p || p->decoded.frames.size() != base->decoded.frames.size()) return std::nullopt;
  for (std::size_t i = 0; i < p->decoded.frames.size(); ++i) {
    const decode::Frame &f = base->decoded.frames[i], &d = p->decoded.frames[i];
    if (!dense_fits(f.width, f.height, d.width, d.height)) return std::nullopt;
  }
  return p;
}

PicturesAhead::PicturesAhead(const std::vector<std::string_view>& names) {
  for (std::string_view name : names) {
    // An icon file is the window's, which the system reads at the sizes it
    // asks for; nothing decodes it here.
    if (name.empty() || name.ends_with(".ico") || ahead_.count(name)) continue;
    // Reading kept pixels takes less than starting a thread.
    if (!stored_pixels_of(name).empty()) continue;
    ahead_.emplace(std::string(name), std::async(std::launch::async, [name] {
                                        const auto b = assets::get(name);
                                        return decode_bytes(Bytes(b.begin(), b.end()));
                                      }).share());
  }
}

std::optional<Picture> PicturesAhead::picture(std::string_view name) {
  if (auto it = ahead_.find(name); it != ahead_.end()) return it->second.get();
  if (auto kept = decode::read_stored_pixels(stored_pixels_of(name)))
    return Picture{std::move(*kept)};
  const auto b = assets::get(name);
  return decode_bytes(Bytes(b.begin(), b.end()));
}
std::optional<Picture> decode_bytes(const Bytes& bytes) {
  if (bytes.empty()) return std::nullopt;
  auto p = decode::decode_picture(bytes);
  if (!p || p->frames.empty()) return std::nullopt;
  return Picture{std::move(*p)};
}

}  // namespace window::win32
