// Picture decoding: the bytes a picture box is given in, frames of 32-bit
// pixels out, or no picture. Every byte is treated as hostile: a header can
// promise anything, data can stop anywhere, and nothing here trusts either.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace decode {

enum class Format { kNone, kJpeg, kBmp, kIcon, kCursor, kGif, kPcx, kPng };

// The format told from the first bytes; fewer than 8 bytes give kNone.
//   FF D8 ..                      -> kJpeg
//   42 4D ("BM") ..               -> kBmp
//   00 00 01 00, count > 0 ..     -> kIcon     (count: the little-endian word at offset 4)
//   00 00 02 00, count > 0 ..     -> kCursor
//   "GIF87a" or "GIF89a" ..       -> kGif
//   0A, version <= 5, 01, 08 ..   -> kPcx      (8 bits per pixel)
//   0A 03 01 01 ..                -> kPcx      (1 bit per pixel)
//   89 50 4E 47 ..                -> kPng
//   anything else                 -> kNone
Format sniff_format(std::span<const std::uint8_t> bytes);

// The frames of one picture share one block of memory (one allocation and one
// mapping for an animation rather than one per frame); `pixels` views the frame's
// part of it, and `memory` keeps the block alive, so a frame stays valid on its
// own, after its picture is gone. Copies of a frame share its pixels.
struct Frame {
  int width = 0, height = 0;
  std::span<std::uint32_t> pixels{};  // row-major, top row first, 0xAARRGGBB non-premultiplied
                                      // (same layout as QImage::Format_ARGB32); a pixel
                                      // of alpha 0 may carry any colour
  int delay_ms = 0;                   // display time of the frame (0 for still pictures)
  std::shared_ptr<std::uint32_t[]> memory{};  // holds `pixels`
};

// has_alpha: some pixel of some frame has an alpha below 255. When it is false
// every pixel is opaque and drawing may skip the blend.
struct Picture {
  std::vector<Frame> frames{};
  bool has_alpha = false;
};

// The limits. A header can claim 65535 x 65535 pixels in a few bytes, so the
// size is checked before anything is allocated, and a picture over any limit
// is no picture (it is not cropped or scaled).
//   one frame:    at most 8192 x 8192 = 67,108,864 pixels (256 MiB as 32-bit pixels);
//                 8192 x 8192 itself decodes, so does any other shape of that many pixels
//   either side:  at most 32767 pixels, so a row's bytes and any product of two
//                 coordinates fit the drawing code's integers
//   all frames:   at most 67,108,864 pixels together, the memory of one largest still
//                 (about 700 frames of a 640 x 150 banner)
//   frame count:  at most 1024
// A JPEG may also have at most 256 scans (a normal progressive file has about 10;
// thousands of tiny scans make decoding arbitrarily slow).
inline constexpr std::int64_t kMaxFramePixels = std::int64_t{8192} * 8192;
inline constexpr int kMaxSide = 32767;
inline constexpr std::int64_t kMaxTotalPixels = kMaxFramePixels;
inline constexpr int kMaxFrames = 1024;
inline constexpr int kMaxJpegScans = 256;

// Tighter limits for one call (tests and the fuzzer use them); a value above the
// default counts as the default.
struct Limits {
  std::int64_t max_frame_pixels = kMaxFramePixels;
  int max_side = kMaxSide;
  std::int64_t max_total_pixels = kMaxTotalPixels;
  int max_frames = kMaxFrames;
};

// Bytes in; std::nullopt for "no picture": empty, unknown format, a recognised
// header whose data does not decode (truncated, corrupt), or over the limits.
// Never throws, never reads outside `bytes`, safe to call from any thread. The
// same bytes give the same answer, pixel for pixel, on every platform and processor.
//
// Per format:
//   PNG   palette, grey of 1 to 16 bits, 16-bit channels (scaled to 8 bits with
//         rounding), interlaced, tRNS and alpha channels; all become 0xAARRGGBB.
//   JPEG  grey, YCbCr, RGB, CMYK and YCCK (Adobe files store CMYK inverted), baseline
//         and progressive. The file must reach its end marker; data that libjpeg
//         reports as corrupt or missing is no picture rather than a grey patch. The
//         inverse DCT is the decoder's own, in integers, so every processor gives the same
//         samples whatever the coefficients.
//   GIF   every frame, composed on the logical screen (which starts transparent) with the
//         previous frame's disposal applied: 2 clears its rectangle to transparent, as
//         browsers do, 3 restores what was there before it. A frame's delay is its
//         centiseconds x 10, and, as browsers do, an animated frame of less than 20 ms is
//         shown for 100 ms. Every block must be complete up to the trailer byte (a GIF cut
//         between two frames is truncated too), and each image's LZW data must give all of
//         its pixels. The images' own rectangles may not hold more pixels in all than the
//         limit on all frames together.
//   BMP   1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bottom-up and top-down, bit fields;
//         the pixel data must be all there (RLE: up to its end-of-bitmap code), and a planes
//         field other than 1 is corrupt. A pixel that RLE codes leave unwritten (an early
//         end of line or of the bitmap, a move) is transparent, alpha 0. Bit fields are
//         contiguous; a colour channel of fewer than 8 bits widens by a shift (5 bits:
//         31 -> 0xF8), an alpha of fewer than 8 bits scales so that its top value is 255, and
//         a wider channel keeps its top 8 bits, so 8-bit channels pass through exactly. 32 bits
//         keep alpha only with an alpha mask (bit fields). An index past a short colour table
//         is opaque black, as in PNG and GIF.
//   ICO, CUR  the best image: the most pixels, then the most bits per pixel, then the
//         first; every image the directory lists must lie inside the bytes. PNG images
//         inside an icon decode as PNG; BMP-coded ones as a BMP's pixels without RLE or bit
//         fields (a planes field other than 1 is corrupt there too). Below 32 bits the AND
//         mask makes pixels transparent; a 32-bit image may end after its colour rows,
//         without a mask, and its fourth byte is the alpha, passed through exactly with the
//         colours. A colour table in front of a 16-, 24- or 32-bit image is skipped.
//   PCX   8 bits per pixel with the 256-colour palette at the end, 8 bits per pixel in
//         3 planes (RGB), 1 bit per pixel (0 black, 1 white).
std::optional<Picture> decode_picture(std::span<const std::uint8_t> bytes);
std::optional<Picture> decode_picture(std::span<const std::uint8_t> bytes, const Limits& limits);

}  // namespace decode
