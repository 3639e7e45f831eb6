// `decode_write_corpus DIR`: the picture table's corpus (decode_table.cpp),
// written the same way on every run: every valid fixture, one file each named
// after its row, and hostile files beside them (claims past every limit, codes
// that run off the picture, fields that lie). decode_table --variants adds each
// file cut short and with bytes overwritten.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "fixtures.h"

namespace {

using decode_test::Bytes;
using decode_test::ByteWriter;

Bytes patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

std::size_t sof0_at(const Bytes& b) {
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) return i;
  std::abort();
}

// An 8-bit RLE bitmap of 16 x 4 over a 4-colour table with these codes.
Bytes rle8(const Bytes& codes) {
  ByteWriter w;
  const std::uint32_t data_at = 14 + 40 + 16;
  w.text("BM").le32(data_at + static_cast<std::uint32_t>(codes.size())).le32(0).le32(data_at);
  w.le32(40).le32(16).le32(4).le16(1).le16(8).le32(1).le32(0).le32(0).le32(0).le32(4).le32(0);
  w.le32(0x000000).le32(0xFF0000).le32(0x00FF00).le32(0x0000FF);
  w.append(codes);
  return w.bytes;
}

std::map<std::string, Bytes> hostile(const std::map<std::string, Bytes>& valid) {
  const auto& bmp24 = valid.at("bmp24_bottom_up");
  const auto& jpeg = valid.at("jpeg_ycbcr");
  const std::size_t sof = sof0_at(jpeg);
  std::map<std::string, Bytes> out;
  out["empty"] = {};
  out["seven_bytes"] = {'G', 'I', 'F', '8', '9', 'a', 1};
  const std::string html = "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>\n";
  out["html_error_page"] = Bytes(html.begin(), html.end());
  out["png_32768_wide"] = decode_test::flat_png(32768, 1);
  out["png_8192_by_8193"] = decode_test::flat_png(8192, 8193);
  out["jpeg_320_scans"] = decode_test::grey_jpeg_of_scans(4);
  out["jpeg_65000_by_65000"] = patched(jpeg, sof + 5, {0xFD, 0xE8, 0xFD, 0xE8});
  out["jpeg_16421_wide"] = patched(jpeg, sof + 7, {0x40, 0x25});
  out["bmp_100000_by_100000"] = patched(bmp24, 18, {0xA0, 0x86, 1, 0, 0xA0, 0x86, 1, 0});
  out["bmp_planes_257"] = patched(bmp24, 26, {1, 1});
  out["bmp_header_of_200_bytes"] = patched(bmp24, 14, {200});
  out["bmp_data_past_the_end"] = patched(bmp24, 10, {0xFF, 0xFF});
  out["bmp_colours_used_huge"] = patched(valid.at("bmp8_palette"), 46, {0xFF, 0xFF, 0xFF, 0xFF});
  // Moves and runs far past the picture, rows past its top, then the end.
  Bytes far;
  for (int i = 0; i < 40; ++i) far.insert(far.end(), {0, 2, 255, 255, 255, 1});
  far.insert(far.end(), {0, 1});
  out["bmp_rle8_moves_off_the_picture"] = rle8(far);
  Bytes rows;
  for (int i = 0; i < 300; ++i) rows.insert(rows.end(), {255, 2, 0, 0});
  rows.insert(rows.end(), {0, 1});
  out["bmp_rle8_runs_past_every_row"] = rle8(rows);
  out["bmp_rle8_only_the_end"] = rle8({0, 1});
  out["bmp_rle8_literal_across_the_row"] =
      rle8({4, 1, 0, 20, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 0, 1});
  out["gif_65535_by_65535"] = patched(valid.at("gif_still"), 6, {0xFF, 0xFF, 0xFF, 0xFF});
  decode_test::GifPlan many{.width = 1, .height = 1, .palette = {{0, 0, 0}, {255, 255, 255}}};
  for (int i = 0; i < 1025; ++i) many.frames.push_back({0, 0, 1, 1, {std::uint8_t(i & 1)}, 2});
  out["gif_1025_frames"] = decode_test::gif_encode(many);
  out["cur_100000_by_100000"] =
      patched(valid.at("cur_24bit"), 22 + 4, {0xA0, 0x86, 0x01, 0, 0x40, 0x0D, 0x03, 0});
  out["ico_image_outside_the_file"] =
      patched(valid.at("ico_best_of_three"), 6 + 16 * 2 + 12, {0xFF, 0xFF, 0, 0});
  out["ico_planes_2"] = patched(valid.at("ico_8bit_short_table"), 22 + 12, {2});
  out["pcx_65536_by_65536"] = patched(valid.at("pcx1_mono"), 8, {0xFF, 0xFF, 0xFF, 0xFF});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::map<std::string, Bytes> files;
  for (auto& f : decode_test::valid_fixtures()) files[f.name] = std::move(f.bytes);
  for (auto& [name, bytes] : hostile(files)) files["hostile_" + name] = std::move(bytes);
  for (const auto& [name, bytes] : files) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
