// Colours and pictures on a device context. Pictures at the screen's scale:
// each frame resampled once per size and kept while its pixels live, so that
// painting it again only puts it.

#include "drawing.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <mutex>

#include "decode/placement.h"
#include "decode/resample.h"
#include "window/values.h"

namespace window::win32 {
namespace {

// Pictures are composed in memory and put on the device context in one call. draw_frame asks
// scaled_frame for the frame at its screen size, picks the nearest pixels of that copy for the
// visible part and blends them over the background. scaled_frame keeps its copies in one list
// under a mutex, with a running pixel total that has to change with each insertion and removal.
struct Scaled {
  const std::uint32_t* source;
  int source_width, source_height;
  // Weak, so that a kept copy does not prolong the source's life; once it has expired, the address
  // in source may belong to other pixels.
  std::weak_ptr<std::uint32_t[]> alive;  // the source's memory
  decode::Frame frame;
};

// About 32 MiB of resampled pixels: a screenful of pictures and a long
// animation at 250 % fit; beyond it the least recently drawn go first.
constexpr std::size_t kKeptPixels = std::size_t{8} << 20;

std::mutex cache_mutex;
std::list<Scaled> cache;  // most recently drawn first
std::size_t cache_pixels = 0;

// Compares owners, not addresses: the weak pointer holds on to its control block, so a new picture
// at a freed one's address still differs.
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
  // Expired entries are dropped on the way, but a match ends the walk, so dead ones behind it stay
  // for a later call.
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
  // Resampled with the lock held: a second thread wanting the same size waits, then finds this
  // entry.
  decode::Frame made = decode::resample(frame, width, height);
  cache.push_front({frame.pixels.data(), frame.width, frame.height, frame.memory, made});
  cache_pixels += made.pixels.size();
  // The newest entry stays even when it alone is over the limit: 4000 x 3000 is 12,000,000 pixels
  // against 8,388,608.
  while (cache_pixels > kKeptPixels && cache.size() > 1) {
    cache_pixels -= cache.back().frame.pixels.size();
    cache.pop_back();
  }
  return made;
}

COLORREF colour_ref(std::uint32_t bgr) {
  if (bgr == kSystemFace) return GetSysColor(COLOR_BTNFACE);
  return static_cast<COLORREF>(bgr & 0xFFFFFF);
}

void draw_frame(HDC dc, const decode::Frame& frame, RECT at, COLORREF background, const RECT& clip,
                SIZE size) {
  RECT shown{};
  if (!IntersectRect(&shown, &at, &clip) || frame.width <= 0 || frame.height <= 0) return;
  const int w = shown.right - shown.left, h = shown.bottom - shown.top;
  const int aw = at.right - at.left, ah = at.bottom - at.top;
  if (size.cx <= 0 || size.cy <= 0) size = {aw, ah};
  const decode::Frame f = scaled_frame(frame, size.cx, size.cy);
  if (f.pixels.empty()) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  // Negative height means rows run top-down, the order in which out is filled.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // COLORREF has red in the low byte, the pixels have blue there: 0x00112233 becomes 0x332211.
  const std::uint32_t back_rgb =
      (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
  for (int y = 0; y < h; ++y) {
    // Counted from the top of at, not of the clip: with at.top -10, shown.top 0, ah 100 and 50
    // source rows, y 0 reads row 5. Since shown lies inside at, the row stays below f.height.
    const int sy =
        static_cast<int>((static_cast<std::int64_t>(shown.top - at.top + y) * f.height) / ah);
    const std::uint32_t* row = f.pixels.data() + static_cast<std::size_t>(sy) * f.width;
    for (int x = 0; x < w; ++x) {
      const int sx =
          static_cast<int>((static_cast<std::int64_t>(shown.left - at.left + x) * f.width) / aw);
      out[static_cast<std::size_t>(y) * w + x] = decode::blend_over(row[sx], back_rgb) & 0xFFFFFF;
    }
  }
  SetDIBitsToDevice(dc, shown.left, shown.top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0,
                    0, static_cast<UINT>(h), out.data(), &bi, DIB_RGB_COLORS);
}

SystemColours system_colours() {
  return {.button_text = GetSysColor(COLOR_BTNTEXT),
          .button_face = GetSysColor(COLOR_BTNFACE),
          .light = GetSysColor(COLOR_3DHILIGHT),
          .mid = GetSysColor(COLOR_3DSHADOW),
          .shadow = GetSysColor(COLOR_3DDKSHADOW)};
}

void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace window::win32
