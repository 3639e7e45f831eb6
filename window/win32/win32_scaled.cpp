// Pictures at the screen's scale: each frame resampled once per size and kept
// while its pixels live, so that painting it again only puts it.

#include <algorithm>
#include <cstdint>
#include <list>
#include <mutex>

#include "decode/resample.h"
#include "win32_window.h"

namespace window::win32 {
namespace {

struct Scaled {
  const std::uint32_t* source;
  int source_width, source_height;
  std::weak_ptr<std::uint32_t[]> alive;  // the source's memory
  decode::Frame frame;
};

// About 32 MiB of resampled pixels: a screenful of pictures and a long
// animation at 250 % fit; beyond it the least recently drawn go first.
constexpr std::size_t kKeptPixels = std::size_t{8} << 20;

std::mutex cache_mutex;
std::list<Scaled> cache;  // most recently drawn first
std::size_t cache_pixels = 0;

bool same_memory(const std::weak_ptr<std::uint32_t[]>& a,
                 const std::shared_ptr<std::uint32_t[]>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

decode::Frame scaled_frame(const decode::Frame& frame, int width, int height) {
  if (width == frame.width && height == frame.height) return frame;
  // Frames over memory that no one owns cannot be told apart later: made anew.
  if (!frame.memory) return decode::resample(frame, width, height);
  std::lock_guard lock(cache_mutex);
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->alive.expired()) {
      cache_pixels -= it->frame.pixels.size();
      it = cache.erase(it);
      continue;
    }
    if (it->source == frame.pixels.data() && it->source_width == frame.width &&
        it->source_height == frame.height && it->frame.width == width &&
        it->frame.height == height && same_memory(it->alive, frame.memory)) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().frame;
    }
    ++it;
  }
  decode::Frame made = decode::resample(frame, width, height);
  cache.push_front({frame.pixels.data(), frame.width, frame.height, frame.memory, made});
  cache_pixels += made.pixels.size();
  while (cache_pixels > kKeptPixels && cache.size() > 1) {
    cache_pixels -= cache.back().frame.pixels.size();
    cache.pop_back();
  }
  return made;
}

}  // namespace window::win32
