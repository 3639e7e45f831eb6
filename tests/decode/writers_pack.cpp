// png_encode and jpeg_encode where libpng and libjpeg are missing: the file
// that the Linux writers made for the same plan, from the pack at
// XHY_DECODE_PACK (written by decode_write_pack when the tests are built).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "writers.h"

namespace decode_test {

namespace {}  // namespace

const Pack& loaded_pack() {
  static const Pack loaded = [] {
    std::ifstream in(XHY_DECODE_PACK, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "no pack of test pictures at %s\n", XHY_DECODE_PACK);
      std::abort();
    }
    return pack_from_bytes(Bytes((std::istreambuf_iterator<char>(in)), {}));
  }();
  return loaded;
}

namespace {

const Pack& pack() {
  return loaded_pack();
}

Bytes lookup(std::uint64_t key, const char* kind) {
  const auto found = pack().find(key);
  if (found == pack().end()) {
    std::fprintf(stderr, "a %s plan that the pack lacks: add it to write_every_png_and_jpeg\n",
                 kind);
    std::abort();
  }
  return found->second;
}

}  // namespace

void record_into(Pack*) {}

Bytes png_encode(const PngPlan& plan) {
  return lookup(plan_key(plan), "PNG");
}

Bytes jpeg_encode(const JpegPlan& plan) {
  return lookup(plan_key(plan), "JPEG");
}

}  // namespace decode_test
