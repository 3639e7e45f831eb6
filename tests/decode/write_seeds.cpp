// Writes every valid fixture into the folder given, one file each, named after
// its row: the seed corpus of the decoding fuzzer.
#include <cstdio>
#include <fstream>

#include "fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  for (const auto& f : decode_test::valid_fixtures()) {
    std::ofstream out(std::string(argv[1]) + "/" + f.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.bytes.data()),
              static_cast<std::streamsize>(f.bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
