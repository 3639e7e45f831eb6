// `decode_time [--rounds N | --first] FILE...`: the time to decode each file, built for
// Linux and for Windows (where Google Benchmark is not), so that the two can
// be compared on one machine (compare.sh runs them interleaved). A FILE
// ending in .pixels is read as stored pixels (decode/stored_pixels.h), the
// form the Windows program keeps its start pictures in. Prints one line a
// file: its name, then the median and the least of N rounds, in microseconds
// per decode (each round decodes it as often as fits in about 20 ms).
// `--first` times only each file's first decode in the process instead, as
// the program decodes a banner: once, with none of the memory a decode before
// it freed (compare.sh --first runs a process a file).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decode/picture.h"
#include "decode/stored_pixels.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

bool decode_once(const std::vector<std::uint8_t>& bytes, bool stored) {
  const auto picture = stored ? decode::read_stored_pixels(bytes) : decode::decode_picture(bytes);
  return picture && !picture->frames.empty();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as on Linux
#endif
  int rounds = 15;
  bool first_only = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--first")
      first_only = true;
    else
      files.push_back(arg);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [--rounds N | --first] FILE...\n", argv[0]);
    return 2;
  }
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const bool stored = file.ends_with(".pixels");
    if (first_only) {
      const auto start = Clock::now();
      const bool ok = decode_once(bytes, stored);
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      if (!ok) {
        std::fprintf(stderr, "%s: no picture\n", file.c_str());
        return 1;
      }
      std::printf("%s\t%.1f\t%.1f\n", std::filesystem::path(file).filename().string().c_str(), us,
                  us);
      continue;
    }
    if (!decode_once(bytes, stored)) {
      std::fprintf(stderr, "%s: no picture\n", file.c_str());
      return 1;
    }
    // As many decodes a round as take about 20 ms, from a first timed one.
    const auto t0 = Clock::now();
    (void)decode_once(bytes, stored);
    const double once = std::chrono::duration<double>(Clock::now() - t0).count();
    const int per_round = std::clamp(static_cast<int>(0.02 / std::max(once, 1e-7)), 1, 100000);
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
      const auto start = Clock::now();
      for (int i = 0; i < per_round; ++i) (void)decode_once(bytes, stored);
      us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                   per_round);
    }
    std::sort(us.begin(), us.end());
    std::printf("%s\t%.1f\t%.1f\n", std::filesystem::path(file).filename().string().c_str(),
                us[us.size() / 2], us.front());
  }
  return 0;
}
