// Any bytes into decode_picture; what comes out must keep the Picture contract,
// and the drawing rules must keep every picture inside its box.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "decode/picture.h"
#include "decode/placement.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Tighter than the defaults so that a header promising the largest frame costs
// milliseconds, not seconds, per run; the code paths are the same.
constexpr decode::Limits kFuzzLimits{
    .max_frame_pixels = 1 << 20, .max_side = 4096, .max_total_pixels = 1 << 22, .max_frames = 256};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto picture = decode::decode_picture(bytes, kFuzzLimits);
  if (!picture) return 0;

  check(decode::sniff_format(bytes) != decode::Format::kNone);
  check(!picture->frames.empty() && std::ssize(picture->frames) <= kFuzzLimits.max_frames);
  bool any_alpha = false;
  std::int64_t total = 0;
  for (const decode::Frame& f : picture->frames) {
    check(f.width > 0 && f.height > 0 && f.width <= kFuzzLimits.max_side &&
          f.height <= kFuzzLimits.max_side);
    check(std::ssize(f.pixels) == std::int64_t{f.width} * f.height);
    check(picture->frames.size() == 1 ? f.delay_ms == 0 : f.delay_ms >= 20);
    total += std::ssize(f.pixels);
    for (std::uint32_t p : f.pixels) {
      any_alpha |= (p >> 24) != 0xFF;
      check((decode::blend_over(p, 0x123456) >> 24) == 0xFF);
    }
    for (int mode = 0; mode <= 2; ++mode) {
      const decode::Rect r = decode::place_picture(mode, 640, 150, f.width, f.height);
      if (mode == 2)
        check(r.x >= 0 && r.y >= 0 && r.width >= 1 && r.height >= 1 && r.x + r.width <= 640 &&
              r.y + r.height <= 150);
    }
  }
  check(total <= kFuzzLimits.max_total_pixels);
  check(any_alpha == picture->has_alpha);
  return 0;
}
