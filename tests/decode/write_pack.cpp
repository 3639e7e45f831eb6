// Writes the pack of every PNG and JPEG the decoding tests use into the file
// given: `decode_write_pack FILE`. The Windows build of the tests, which has
// no libpng or libjpeg, reads its inputs from it.
#include <cstdio>
#include <fstream>

#include "fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  decode_test::Pack pack;
  decode_test::record_into(&pack);
  decode_test::write_every_png_and_jpeg();
  decode_test::record_into(nullptr);
  const decode_test::Bytes bytes = decode_test::pack_to_bytes(pack);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
