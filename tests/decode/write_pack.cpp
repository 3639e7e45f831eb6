// Writes the pack of every PNG and JPEG the decoding tests use into the file
// given, with what this platform's decoder makes of every valid fixture:
// `decode_write_pack FILE`. The Windows build of the tests, which has no
// libpng or libjpeg, reads its inputs from it and compares its own decoder
// with this one.
#include <cstdio>
#include <fstream>

#include "decode/picture.h"
#include "fixtures.h"
#include "reference.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  decode_test::Pack pack;
  decode_test::record_into(&pack);
  decode_test::write_every_png_and_jpeg();
  decode_test::record_into(nullptr);
  for (const auto& f : decode_test::valid_fixtures()) {
    const auto picture = decode::decode_picture(f.bytes);
    if (!picture) {
      std::fprintf(stderr, "%s does not decode\n", f.name.c_str());
      return 1;
    }
    decode_test::Reference reference{.has_alpha = picture->has_alpha};
    for (const decode::Frame& frame : picture->frames)
      reference.frames.push_back(
          {frame.width, frame.height, frame.delay_ms, {frame.pixels.begin(), frame.pixels.end()}});
    pack[decode_test::reference_key(f.name)] = decode_test::reference_to_bytes(reference);
  }
  const decode_test::Bytes bytes = decode_test::pack_to_bytes(pack);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
