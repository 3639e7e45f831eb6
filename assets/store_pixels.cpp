// store_pixels IN OUT: decodes the still picture IN and writes its pixels to
// OUT in the stored form (decode/stored_pixels.h).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "decode/picture.h"
#include "decode/stored_pixels.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: store_pixels IN OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const auto picture = decode::decode_picture(bytes);
  if (!picture || picture->frames.size() != 1) {
    std::fprintf(stderr, "store_pixels: %s is not a still picture\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> stored = decode::store_pixels(picture->frames[0]);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(stored.data()),
            static_cast<std::streamsize>(stored.size()));
  return out ? 0 : 1;
}
