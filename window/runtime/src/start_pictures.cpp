#include "window/start_pictures.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "assets/assets.h"
#include "decode/stored_pixels.h"

namespace window {
namespace {

// The pixels kept beside an embedded picture (NAME.pixels), or nothing.
std::span<const std::uint8_t> stored_pixels_of(std::string_view name) {
  std::string stored(name);
  stored += ".pixels";
  return assets::get(stored);
}

}  // namespace

std::optional<decode::Picture> decode_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  std::optional<decode::Picture> p = decode::decode_picture(bytes);
  if (!p || p->frames.empty()) return std::nullopt;
  return p;
}

PreparedPicture prepare_picture(Value& value) {
  PreparedPicture ready;
  if (Bytes* b = std::get_if<Bytes>(&value))
    ready.bytes = std::move(*b);
  else
    ready.bytes = to_bytes(value);
  ready.picture = decode_bytes(ready.bytes);
  return ready;
}

StartPictures::StartPictures(std::vector<std::string_view> names) {
  // In the order they are asked for, each once: the window's icon, asked for
  // before any control is made, is not left waiting behind the large JPEGs.
  std::vector<std::string_view> seen;
  std::erase_if(names, [&seen](std::string_view n) {
    if (n.empty() || !stored_pixels_of(n).empty() ||
        std::find(seen.begin(), seen.end(), n) != seen.end())
      return true;
    seen.push_back(n);
    return false;
  });
  pictures_.resize(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    pictures_[k].name = names[k];
    pictures_[k].ready = pictures_[k].picture.get_future();
  }
  // A few threads, each taking the next name: one thread per picture would
  // leave a stack and an allocator arena per thread behind for nothing.
  auto decode_next = [this] {
    for (std::size_t k; (k = next_.fetch_add(1)) < pictures_.size();)
      pictures_[k].picture.set_value(decode_bytes(assets::get(pictures_[k].name)));
  };
  try {
    while (threads_.size() < std::min(pictures_.size(), kThreads))
      threads_.emplace_back(decode_next);
  } catch (const std::system_error&) {
    // Fewer threads; with none, every picture is decoded when it is asked for.
  }
  if (threads_.empty()) pictures_.clear();
}

StartPictures::~StartPictures() {
  for (std::thread& t : threads_) t.join();
}

std::optional<std::optional<decode::Picture>> StartPictures::take(std::string_view name) {
  for (Ahead& a : pictures_)
    if (a.name == name) return a.ready.get();
  return std::nullopt;
}

std::optional<decode::Picture> StartPictures::picture(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (auto ahead = take(name)) return std::move(*ahead);
  if (auto kept = decode::read_stored_pixels(stored_pixels_of(name))) return kept;
  return decode_bytes(assets::get(name));
}

}  // namespace window
