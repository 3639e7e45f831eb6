/*
 * Turns reference frames into a flat run of little-endian 32-bit words and back, and derives the
 * key they are stored under from a fixture's name. Writer and reader have to change together,
 * since the words carry no tags or version.
 */
#include "reference.h"

#include <cstdlib>

namespace decode_test {

namespace {

std::uint32_t read32(const Bytes& b, std::size_t& at) {
  // Data that ends early stops the whole process instead of yielding a partial reference.
  if (at + 4 > b.size()) std::abort();
  const std::uint32_t v =
      b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
  at += 4;
  return v;
}

}  // namespace

std::uint64_t reference_key(const std::string& fixture_name) {
  // A JPEG plan of the name's bytes as samples: no real plan has zero sides.
  JpegPlan plan{.width = 0, .height = 0, .components = 0, .quality = -1};
  plan.samples.assign(fixture_name.begin(), fixture_name.end());
  return plan_key(plan);
}

// The pixel count is not stored, so each frame must hold exactly width * height pixels or the next
// frame is read from the wrong place. One 2 x 1 frame takes 2 + 3 + 2 words, 28 bytes.
Bytes reference_to_bytes(const Reference& r) {
  ByteWriter w;
  w.le32(r.has_alpha).le32(static_cast<std::uint32_t>(r.frames.size()));
  for (const ReferenceFrame& f : r.frames) {
    w.le32(f.width).le32(f.height).le32(f.delay_ms);
    for (std::uint32_t p : f.pixels) w.le32(p);
  }
  return w.bytes;
}

Reference reference_from_bytes(const Bytes& b) {
  std::size_t at = 0;
  Reference r;
  r.has_alpha = read32(b, at) != 0;
  r.frames.resize(read32(b, at));
  for (ReferenceFrame& f : r.frames) {
    f.width = static_cast<int>(read32(b, at));
    f.height = static_cast<int>(read32(b, at));
    f.delay_ms = static_cast<int>(read32(b, at));
    f.pixels.resize(std::size_t(f.width) * f.height);
    for (std::uint32_t& p : f.pixels) p = read32(b, at);
  }
  return r;
}

}  // namespace decode_test
