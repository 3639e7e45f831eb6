// JPEG through the Windows Imaging Component, after our own walk over the
// markers. The codec fills in what a short file lacks and has no limit on
// scans, so the walk refuses, for the Linux decoder's reasons, a file that
// does not reach its end marker, a frame over the limits, a variant it does
// not decode and more than kMaxJpegScans scans, before the codec starts.
#include "wic.h"

namespace decode::detail {

namespace {

std::uint16_t be16(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

bool is_restart(std::uint8_t marker) {
  return marker >= 0xD0 && marker <= 0xD7;
}

// The start of the next marker at or after `at` inside entropy-coded data: an
// FF that is not a stuffed FF 00 nor a restart marker; size() if none.
std::size_t end_of_scan(ByteView b, std::size_t at) {
  for (; at + 1 < b.size(); ++at)
    if (b[at] == 0xFF && b[at + 1] != 0 && b[at + 1] != 0xFF && !is_restart(b[at + 1])) return at;
  return b.size();
}

struct Header {
  int width = 0, height = 0;
};

// Checks one frame header (SOF) segment of `length` bytes at `at` (after the marker).
Reject read_frame_header(ByteView b, std::size_t at, std::size_t length, std::uint8_t marker,
                         Header* header) {
  // Huffman-coded sequential and progressive frames; the codec has no
  // lossless, hierarchical or arithmetic-coded decoding.
  if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2)
    return marker == 0xC9 || marker == 0xCA ? Reject::kUnsupported : Reject::kCorrupt;
  if (length < 8) return Reject::kCorrupt;
  const int components = b[at + 7];
  if (b[at + 2] != 8) return Reject::kUnsupported;  // 12-bit samples
  if (components == 0 || length != 8u + 3u * components) return Reject::kCorrupt;
  header->height = be16(b, at + 3);
  header->width = be16(b, at + 5);
  if (header->width == 0 || header->height == 0) return Reject::kCorrupt;
  // Grey, YCbCr or RGB, CMYK or YCCK; no other component count is a colour space.
  if (components != 1 && components != 3 && components != 4) return Reject::kUnsupported;
  return Reject::kNone;
}

Reject walk_markers(ByteView b, const Limits& limits, Header* header) {
  std::size_t at = 2;
  bool frame = false;
  int scans = 0;
  for (;;) {
    // Bytes between segments are skipped, as libjpeg skips them; fill bytes too.
    while (at < b.size() && b[at] != 0xFF) ++at;
    while (at + 1 < b.size() && b[at + 1] == 0xFF) ++at;
    if (at + 2 > b.size()) return Reject::kTruncated;
    const std::uint8_t marker = b[at + 1];
    at += 2;
    if (marker == 0xD9) return scans > 0 ? Reject::kNone : Reject::kCorrupt;
    if (marker == 0xD8) return Reject::kCorrupt;  // a second start of image
    if (is_restart(marker) || marker == 0x01) continue;
    if (at + 2 > b.size()) return Reject::kTruncated;
    const std::size_t length = be16(b, at);
    if (length < 2) return Reject::kCorrupt;
    if (at + length > b.size()) return Reject::kTruncated;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (frame) return Reject::kCorrupt;
      if (const Reject r = read_frame_header(b, at, length, marker, header); r != Reject::kNone)
        return r;
      frame = true;
    } else if (marker == 0xDA) {
      if (!frame) return Reject::kCorrupt;
      // The header is whole at the first scan: the limits before any pixel.
      if (scans == 0)
        if (const Reject r = frame_check(limits, header->width, header->height); r != Reject::kNone)
          return r;
      if (++scans > kMaxJpegScans) return Reject::kOverScans;
      at = end_of_scan(b, at + length);
      if (at >= b.size()) return Reject::kTruncated;
      continue;
    }
    at += length;
  }
}

}  // namespace

Decoded decode_jpeg(ByteView bytes, const Limits& limits) {
  Header header;
  if (const Reject r = walk_markers(bytes, limits, &header); r != Reject::kNone) return r;
  auto frame = wic::read_frame(bytes, wic::Codec::kJpeg, header.width, header.height);
  if (!frame) return frame.reason();
  return still_picture(std::move(*frame));
}

}  // namespace decode::detail
