// `decode_corpus_run DIR`: every seed in DIR through the decoding fuzzer's
// entry point (which aborts when a picture breaks the contract), whole, cut
// short at 32 places, and with single bytes overwritten at up to 256 places.
// A cheap, deterministic stand-in for the fuzzer where there is none (Windows).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::vector<std::uint8_t>& bytes) {
  // A copy of exactly the bytes, so that a read past them is a read past a block.
  const std::vector<std::uint8_t> copy(bytes);
  LLVMFuzzerTestOneInput(copy.data(), copy.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  int seeds = 0;
  long runs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> seed((std::istreambuf_iterator<char>(in)), {});
    if (seed.empty()) continue;
    ++seeds;
    run(seed);
    const std::size_t n = seed.size();
    for (std::size_t i = 0; i < 32; ++i) {
      run(std::vector<std::uint8_t>(seed.begin(),
                                    seed.begin() + static_cast<std::ptrdiff_t>(n * i / 32)));
      ++runs;
    }
    const std::size_t step = n / 256 + 1;
    for (std::size_t at = 0; at < n; at += step)
      for (std::uint8_t value :
           {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t(seed[at] ^ 0x80)}) {
        std::vector<std::uint8_t> mutated(seed);
        mutated[at] = value;
        run(mutated);
        ++runs;
      }
  }
  std::printf("%d seeds, %ld variants decoded\n", seeds, runs);
  return seeds >= 20 ? 0 : 1;
}
