// `decode_table [--variants] FILE...`: one line per file, what the decoder
// makes of it, for comparing builds byte for byte (Linux x86-64, Windows under
// wine, arm64 under qemu). A FILE that is a folder stands for its files, in
// the order of their names. Each line is the file's name, then tab-separated:
//   the format told from the first bytes (none, jpeg, bmp, icon, cursor, gif, pcx, png)
//   "picture WxH", the frame count, the delays in ms, has_alpha, and a digest of
//   each frame's pixels (64-bit FNV-1a over its size and its 0xAARRGGBB words)
//   or "no picture" and the reason
// With --variants, each file is followed by variants of its bytes, made here
// as decode_corpus_run makes them: cut short (NAME@cut:N, its first N bytes)
// and with one byte overwritten (NAME@byte:AT=VV).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decode/picture.h"
#include "reject.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* format_name(decode::Format format) {
  switch (format) {
    case decode::Format::kJpeg:
      return "jpeg";
    case decode::Format::kBmp:
      return "bmp";
    case decode::Format::kIcon:
      return "icon";
    case decode::Format::kCursor:
      return "cursor";
    case decode::Format::kGif:
      return "gif";
    case decode::Format::kPcx:
      return "pcx";
    case decode::Format::kPng:
      return "png";
    case decode::Format::kNone:
      break;
  }
  return "none";
}

struct Digest {
  std::uint64_t h = 0xCBF29CE484222325u;
  void add(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3u;
  }
};

std::string line_for(const std::string& name, const Bytes& bytes) {
  std::string line = name + '\t' + format_name(decode::sniff_format(bytes)) + '\t';
  auto decoded = decode::detail::decode_detailed(bytes);
  if (!decoded) return line + "no picture: " + decode::detail::reject_name(decoded.reason());
  const decode::Picture& picture = *decoded;
  char text[64];
  std::snprintf(text, sizeof text, "picture %dx%d\t%zu frames\tdelays", picture.frames[0].width,
                picture.frames[0].height, picture.frames.size());
  line += text;
  for (std::size_t i = 0; i < picture.frames.size(); ++i) {
    line += i ? ',' : ' ';
    line += std::to_string(picture.frames[i].delay_ms);
  }
  line += picture.has_alpha ? "\talpha" : "\topaque";
  for (std::size_t i = 0; i < picture.frames.size(); ++i) {
    const decode::Frame& frame = picture.frames[i];
    Digest d;
    d.add(static_cast<std::uint32_t>(frame.width));
    d.add(static_cast<std::uint32_t>(frame.height));
    for (std::uint32_t p : frame.pixels) d.add(p);
    std::snprintf(text, sizeof text, "%c%016llx", i ? ',' : '\t',
                  static_cast<unsigned long long>(d.h));
    line += text;
  }
  return line;
}

void print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// As decode_corpus_run: 32 cuts and up to 256 places overwritten with 00, FF
// and the byte with its top bit flipped; a file over 16 KiB (a whole picture,
// whose every decode costs more) gets 8 cuts and 16 places.
void print_variants(const std::string& name, const Bytes& bytes) {
  const std::size_t n = bytes.size();
  const bool large = n > 16 * 1024;
  const std::size_t cuts = large ? 8 : 32, places = large ? 16 : 256;
  for (std::size_t i = 0; i < cuts; ++i) {
    const std::size_t cut = n * i / cuts;
    print(line_for(name + "@cut:" + std::to_string(cut),
                   Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))));
  }
  const std::size_t step = n / places + 1;
  for (std::size_t at = 0; at < n; at += step)
    for (std::uint8_t value :
         {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t(bytes[at] ^ 0x80)}) {
      Bytes mutated(bytes);
      mutated[at] = value;
      char suffix[48];
      std::snprintf(suffix, sizeof suffix, "@byte:%zu=%02x", at, value);
      print(line_for(name + suffix, mutated));
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // no CR before each LF
#endif
  bool variants = false;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--variants") {
      variants = true;
      continue;
    }
    const std::filesystem::path path(arg);
    if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> inside;
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) inside.push_back(entry.path());
      std::sort(inside.begin(), inside.end(),
                [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
      files.insert(files.end(), inside.begin(), inside.end());
    } else {
      files.push_back(path);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [--variants] FILE...\n", argv[0]);
    return 2;
  }
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", path.string().c_str());
      return 1;
    }
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = path.filename().string();
    print(line_for(name, bytes));
    if (variants) print_variants(name, bytes);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
