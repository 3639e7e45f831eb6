// PCX: a small decoder of our own for the forms a picture box takes.
//   8 bits per pixel, 1 plane:  palette indices, the 256-colour palette in the
//                               last 769 bytes (0x0C, then 256 x R, G, B)
//   8 bits per pixel, 3 planes: each row holds its red, green and blue lines
//   1 bit per pixel, 1 plane:   most significant bit first, 0 black and 1 white
// The pixel data is run-length coded: a byte of the form 11nnnnnn repeats the
// next byte n times, any other byte stands for itself. Runs may cross rows.
#include <vector>

#include "decoders.h"

namespace decode::detail {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteSize = 769;

// Decodes the run-length stream one row (all planes) at a time. A run of
// length 0 (the byte C0) produces nothing and is passed over.
class RunReader {
 public:
  explicit RunReader(ByteView data) : data_(data) {}

  bool read_row(std::vector<std::uint8_t>& row) {
    for (std::uint8_t& out : row) {
      if (!next_run()) return false;
      out = value_;
      --run_;
    }
    return true;
  }

 private:
  bool next_run() {
    while (run_ == 0) {
      if (at_ >= data_.size()) return false;
      const std::uint8_t code = data_[at_++];
      if ((code & 0xC0) == 0xC0) {
        if (at_ >= data_.size()) return false;
        run_ = code & 0x3F;
        value_ = data_[at_++];
      } else {
        run_ = 1;
        value_ = code;
      }
    }
    return true;
  }

  ByteView data_;
  std::size_t at_ = 0;
  unsigned run_ = 0;
  std::uint8_t value_ = 0;
};

}  // namespace

Decoded decode_pcx(ByteView b, const Limits& limits) {
  if (b.size() < kHeaderSize) return Reject::kTruncated;
  const unsigned bits = b[3];
  const std::int64_t width = std::int64_t{le16(b, 8)} - le16(b, 4) + 1;
  const std::int64_t height = std::int64_t{le16(b, 10)} - le16(b, 6) + 1;
  const unsigned planes = b[65];
  const std::size_t line_bytes = le16(b, 66);
  if (const Reject r = frame_check(limits, width, height); r != Reject::kNone) return r;

  const bool indexed = bits == 8 && planes == 1, rgb = bits == 8 && planes == 3,
             mono = bits == 1 && planes == 1;
  if (!indexed && !rgb && !mono) return Reject::kUnsupported;
  if (line_bytes < (static_cast<std::size_t>(width) * bits + 7) / 8) return Reject::kMalformed;

  ByteView data = b.subspan(kHeaderSize);
  const std::uint8_t* palette = nullptr;
  if (indexed) {
    // The palette comes last: without its marker the file ended early.
    if (data.size() < kPaletteSize || data[data.size() - kPaletteSize] != 0x0C)
      return Reject::kTruncated;
    palette = data.data() + data.size() - kPaletteSize + 1;
    data = data.first(data.size() - kPaletteSize);
  }
  // Each data byte yields at most 63 / 2 pixel bytes, so a stream too short for
  // the rows is truncated: say so before allocating the frame.
  const std::uint64_t stream_bytes = std::uint64_t{line_bytes} * planes * height;
  if (stream_bytes * 2 > std::uint64_t{data.size()} * 63) return Reject::kTruncated;

  Frame frame = new_frame(static_cast<int>(width), static_cast<int>(height));
  RunReader runs(data);
  std::vector<std::uint8_t> row(line_bytes * planes);
  for (int y = 0; y < frame.height; ++y) {
    if (!runs.read_row(row)) return Reject::kTruncated;
    std::uint32_t* out = frame.pixels.data() + std::size_t(y) * frame.width;
    for (int x = 0; x < frame.width; ++x) {
      std::uint32_t r, g, bl;
      if (indexed) {
        const std::uint8_t* entry = palette + 3 * row[x];
        r = entry[0], g = entry[1], bl = entry[2];
      } else if (rgb) {
        r = row[x], g = row[line_bytes + x], bl = row[2 * line_bytes + x];
      } else {
        r = g = bl = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFF : 0x00;
      }
      out[x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
    }
  }
  return still_picture(std::move(frame));
}

}  // namespace decode::detail
