// GIF: a decoder of our own. A walk over the block structure first (every
// block complete up to the trailer, each image's placement, palette, disposal,
// delay and transparent index), then the LZW data of each image into palette
// indices, composed frame by frame on the logical screen.
//
// Qt's reader does the same work several times slower (10 frames of 640 x 150
// take it over 10 ms), and the banner is decoded every 15 seconds.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

// For MADV_POPULATE_WRITE where the system has it (not on Windows).
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include "decoders.h"

namespace decode::detail {

namespace {

struct Image {
  int x = 0, y = 0, width = 0, height = 0;
  bool interlaced = false;
  ByteView palette;  // 3 bytes an entry; empty: the global palette
  int min_code_size = 0;
  std::size_t data_at = 0;  // the first data sub-block
  int delay_cs = 0;
  int disposal = 0;
  int transparent = -1;
};

struct Layout {
  int screen_width = 0, screen_height = 0;
  ByteView palette;
  std::vector<Image> images;
};

// Skips a chain of data sub-blocks (length byte, that many bytes, ..., 0).
bool skip_sub_blocks(ByteView b, std::size_t& at) {
  while (at < b.size()) {
    const std::size_t length = b[at++];
    if (length == 0) return true;
    at += length;
  }
  return false;
}

Result<Layout> scan(ByteView b, const Limits& limits) {
  if (b.size() < 13) return Reject::kTruncated;
  Layout layout;
  layout.screen_width = le16(b, 6);
  layout.screen_height = le16(b, 8);
  std::size_t at = 13;
  if (b[10] & 0x80) {
    const std::size_t size = 3u << ((b[10] & 7) + 1);
    if (at + size > b.size()) return Reject::kTruncated;
    layout.palette = b.subspan(at, size);
    at += size;
  }
  Image next;  // what the graphic control extension says about the next image
  std::int64_t image_pixels = 0;
  while (at < b.size()) {
    const std::uint8_t block = b[at++];
    if (block == 0x3B) return layout;  // trailer
    if (block == 0x21) {               // extension: label, then sub-blocks
      if (at >= b.size()) return Reject::kTruncated;
      const std::uint8_t label = b[at++];
      if (label == 0xF9 && at + 5 < b.size() && b[at] >= 4) {
        const std::uint8_t flags = b[at + 1];
        next.disposal = (flags >> 2) & 7;
        next.delay_cs = le16(b, at + 2);
        next.transparent = (flags & 1) ? b[at + 4] : -1;
      }
      if (!skip_sub_blocks(b, at)) return Reject::kTruncated;
    } else if (block == 0x2C) {  // image: descriptor, local palette, LZW data
      if (at + 10 > b.size()) return Reject::kTruncated;
      Image image = next;
      next = Image{};
      image.x = le16(b, at);
      image.y = le16(b, at + 2);
      image.width = le16(b, at + 4);
      image.height = le16(b, at + 6);
      const std::uint8_t flags = b[at + 8];
      image.interlaced = flags & 0x40;
      at += 9;
      if (flags & 0x80) {
        const std::size_t size = 3u << ((flags & 7) + 1);
        if (at + size > b.size()) return Reject::kTruncated;
        image.palette = b.subspan(at, size);
        at += size;
      }
      if (at >= b.size()) return Reject::kTruncated;
      image.min_code_size = b[at++];
      // Literal codes are palette indices: at most 8 bits.
      if (image.min_code_size < 1 || image.min_code_size > 8) return Reject::kMalformed;
      image.data_at = at;
      if (!skip_sub_blocks(b, at)) return Reject::kTruncated;
      // Images may reach past the screen but cannot be larger in all than the
      // frames they compose: that bounds the decoding work as well.
      image_pixels += std::int64_t{image.width} * image.height;
      if (image_pixels > limits.max_total_pixels) return Reject::kOverTotalPixels;
      if (std::ssize(layout.images) == limits.max_frames) return Reject::kOverFrames;
      layout.images.push_back(image);
    } else {
      return Reject::kMalformed;  // no such block
    }
  }
  // No trailer: the data may have been cut at a block boundary, which is
  // truncation like any other.
  return Reject::kTruncated;
}

// LZW decoding of one image's `total` pixels into `out`. `Pixel` is a palette index, or, when the
// image can go straight onto the screen, the colour itself (`palette` maps literal codes to
// colours).
//
// Every string in the code table already stands in `out` where it was last
// written, so a code's string is copied from there: for each code the table
// keeps that position and the length, and the first index for new entries.
class Lzw {
 public:
  template <typename Pixel>
  Reject decode(ByteView b, const Image& image, Pixel* out, std::size_t total,
                const std::array<std::uint32_t, 256>& palette) {
    const std::size_t size = gather(b, image.data_at);
    const int clear = 1 << image.min_code_size, end = clear + 1;
    for (int i = 0; i < clear; ++i) {
      first_[i] = static_cast<std::uint8_t>(i);
      length_[i] = 1;
    }
    int code_size = image.min_code_size + 1, next = end + 1, prev = -1;
    std::size_t pos = 0, prev_pos = 0;
    std::uint64_t bits = 0;  // bit_count bits not yet used, then the bytes after them
    int bit_count = 0;
    std::size_t in = 0;
    while (pos < total) {
      if (bit_count < code_size) {
        // Whole bytes, as many as fit, from one 8-byte load (the data is padded
        // with zeros). The bits above the bytes taken are the bytes after them,
        // which the next load puts in the same places again: no mask is needed.
        const std::size_t take = std::min<std::size_t>((63 - bit_count) / 8, size - in);
        std::uint64_t word;
        std::memcpy(&word, data_.data() + in, 8);
        bits |= word << bit_count;
        in += take;
        bit_count += static_cast<int>(8 * take);
        if (bit_count < code_size) return Reject::kTruncated;  // the pixels stop short
      }
      const int code = static_cast<int>(bits & ((1u << code_size) - 1));
      bits >>= code_size;
      bit_count -= code_size;

      if (code == clear) {
        code_size = image.min_code_size + 1;
        next = end + 1;
        prev = -1;
        continue;
      }
      if (code == end) return Reject::kTruncated;
      if (prev >= 0 && code > next) return Reject::kCorrupt;
      if (prev < 0 && code > clear) return Reject::kCorrupt;

      const std::size_t at = pos;
      if (code < clear) {
        out[pos++] = literal<Pixel>(code, palette);
      } else if (code < next) {
        pos = copy(out, offset_[code], length_[code], pos, total);
      } else {  // code == next: the previous string and its own first index
        pos = copy(out, offset_[prev], length_[prev], pos, total);
        if (pos < total) out[pos++] = literal<Pixel>(first_[prev], palette);
      }
      if (prev >= 0 && next < 4096) {
        // The new entry is the previous string followed by this one's first
        // index, and it stands just so in `out`, from the previous position.
        offset_[next] = static_cast<std::uint32_t>(prev_pos);
        length_[next] = static_cast<std::uint16_t>(length_[prev] + 1);
        first_[next] = first_[prev];
        ++next;
        if (next == (1 << code_size) && code_size < 12) ++code_size;
      }
      // A literal's string is read from `out` too (when the next code is the
      // one not yet in the table), so it needs a place like every other.
      if (code < clear) offset_[code] = static_cast<std::uint32_t>(at);
      prev = code;
      prev_pos = at;
    }
    return Reject::kNone;
  }

 private:
  template <typename Pixel>
  static Pixel literal(int code, const std::array<std::uint32_t, 256>& palette) {
    if constexpr (sizeof(Pixel) == 1) {
      return static_cast<Pixel>(code);
    } else {
      return palette[static_cast<std::size_t>(code)];
    }
  }

  // The sub-blocks' bytes in one piece, and 8 zero bytes after them for the
  // bit reader's loads; answers the count without the padding.
  std::size_t gather(ByteView b, std::size_t at) {
    data_.clear();
    for (std::size_t length; (length = b[at++]) != 0; at += length)
      data_.insert(data_.end(), b.begin() + at, b.begin() + at + length);
    const std::size_t size = data_.size();
    data_.resize(size + 8, 0);
    return size;
  }

  // Copies `length` pixels from `from` to `pos`, cut at `total`. Strings are
  // short (a few pixels), so they go in 32-byte chunks rather than through a
  // call to memcpy. The source lies wholly before `pos`: a chunk that reads
  // past the source's end only carries pixels past the string's end, which the
  // next string overwrites. Near `total` the copy is exact, so nothing past the
  // image is touched (on the screen that is other pixels).
  static constexpr std::size_t kChunk = 32;

  template <typename Pixel>
  static std::size_t copy(Pixel* out, std::size_t from, std::size_t length, std::size_t pos,
                          std::size_t total) {
    length = std::min(length, total - pos);
    const auto* src = reinterpret_cast<const unsigned char*>(out + from);
    auto* dst = reinterpret_cast<unsigned char*>(out + pos);
    const std::size_t bytes = length * sizeof(Pixel);
    if ((total - pos) * sizeof(Pixel) - bytes < kChunk) {
      std::memcpy(dst, src, bytes);
      return pos + length;
    }
    for (std::size_t done = 0; done < bytes; done += kChunk) {
      unsigned char chunk[kChunk];
      std::memcpy(chunk, src + done, kChunk);
      std::memcpy(dst + done, chunk, kChunk);
    }
    return pos + length;
  }

  std::vector<std::uint8_t> data_;
  std::array<std::uint32_t, 4096> offset_{};
  std::array<std::uint16_t, 4096> length_{};
  std::array<std::uint8_t, 4096> first_{};
};

// The rows of an interlaced image come in four passes: every 8th from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> row_order(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// Fresh memory is mapped in on first touch, one page fault per 4 KiB page; for
// the frames of a banner (3.75 MiB for 10 frames of 640 x 150) those faults cost
// more than the decoding. Asking for the pages in one call before the first
// write does the same work for a fraction. Only a hint: where the call is
// missing or refused, the pages come in on touch as before.
void prefault(void* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t kPage = 4096, kWorthIt = 16 * kPage;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (end >= begin + kWorthIt)
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)p, (void)bytes;
#endif
}

// Browsers show a frame of 0 or 1 centiseconds for 100 ms, and animations are
// made for that; a 0 ms frame would also make the player spin.
int frame_delay_ms(int centiseconds) {
  return centiseconds < 2 ? 100 : centiseconds * 10;
}

// The part of an image on a screen of width x height.
struct Clip {
  int x0, x1, y0, y1;
};
Clip clip(const Image& image, int width, int height) {
  return {std::min(image.x, width), std::min(image.x + image.width, width),
          std::min(image.y, height), std::min(image.y + image.height, height)};
}

}  // namespace

Decoded decode_gif(ByteView b, const Limits& limits) {
  const auto layout = scan(b, limits);
  if (!layout) return layout.reason();
  if (layout->images.empty()) return Reject::kMalformed;
  const int width = layout->screen_width, height = layout->screen_height;
  const std::int64_t frames = std::ssize(layout->images);
  if (const Reject r = frame_check(limits, width, height); r != Reject::kNone) return r;
  if (frames * width * height > limits.max_total_pixels) return Reject::kOverTotalPixels;

  // Each frame is composed in its own place in one block for all of them: the
  // first on a cleared screen, each later one on a copy of the frame before
  // it with that frame's disposal applied (neither where the image covers the
  // whole screen). Every pixel is so written before it is read, and the block
  // is not cleared first.
  const std::size_t area = std::size_t(width) * height, total = area * std::size_t(frames);
  const std::shared_ptr<std::uint32_t[]> memory =
      std::make_shared_for_overwrite<std::uint32_t[]>(total);
  prefault(memory.get(), total * sizeof(std::uint32_t));
  std::vector<std::uint32_t> saved;
  std::vector<std::uint8_t> indices;
  Lzw lzw;
  // Whether every screen pixel is opaque before the next image is drawn. An
  // image only draws opaque pixels, so an opaque screen stays opaque and its
  // frame needs no scan; most animations are opaque throughout.
  bool screen_opaque = false, opaque_before = false;
  const Image* previous = nullptr;
  Picture picture;
  picture.frames.reserve(static_cast<std::size_t>(frames));
  for (const Image& image : layout->images) {
    const ByteView palette_bytes = image.palette.empty() ? layout->palette : image.palette;
    std::array<std::uint32_t, 256> palette;
    palette.fill(0xFF000000u);  // an index past the palette shows black
    for (std::size_t i = 0; i < palette_bytes.size() / 3; ++i)
      palette[i] = 0xFF000000u | (std::uint32_t{palette_bytes[3 * i]} << 16) |
                   (std::uint32_t{palette_bytes[3 * i + 1]} << 8) | palette_bytes[3 * i + 2];

    std::uint32_t* const screen = memory.get() + area * picture.frames.size();
    const auto rect_row = [&](int y) { return screen + std::size_t(y) * width; };
    // Whole rows of opaque pixels in order: the colours go straight onto the
    // screen, with no pass over palette indices.
    const bool direct = image.x == 0 && image.width == width && image.y + image.height <= height &&
                        !image.interlaced && image.transparent < 0;
    // An image that covers the whole screen replaces every pixel: what was
    // there matters only to a disposal that restores it.
    const bool covers = direct && image.y == 0 && image.height == height;
    if (!previous) {
      // The screen starts transparent, as browsers do (the background colour
      // index is not used by any of them).
      if (!covers) std::fill_n(screen, area, 0u);
    } else if (!covers || image.disposal == 3) {
      std::memcpy(screen, screen - area, area * sizeof(std::uint32_t));
      const Clip was = clip(*previous, width, height);
      if (previous->disposal == 2) {  // cleared to transparent, as browsers do
        for (int y = was.y0; y < was.y1; ++y)
          std::fill(rect_row(y) + was.x0, rect_row(y) + was.x1, 0u);
        if (was.x0 < was.x1 && was.y0 < was.y1) screen_opaque = false;
      } else if (previous->disposal == 3) {
        screen_opaque = opaque_before;
        auto from = saved.begin();
        for (int y = was.y0; y < was.y1; ++y, from += was.x1 - was.x0)
          std::copy(from, from + (was.x1 - was.x0), rect_row(y) + was.x0);
      }
    }
    const Clip on = clip(image, width, height);
    if (image.disposal == 3) {
      saved.clear();
      for (int y = on.y0; y < on.y1; ++y)
        saved.insert(saved.end(), rect_row(y) + on.x0, rect_row(y) + on.x1);
    }

    const std::size_t pixels = std::size_t(image.width) * image.height;
    if (direct) {
      const Reject r = lzw.decode(b, image, rect_row(image.y), pixels, palette);
      if (r != Reject::kNone) return r;
    } else {
      indices.resize(pixels);
      if (const Reject r = lzw.decode(b, image, indices.data(), pixels, palette);
          r != Reject::kNone)
        return r;
      const std::vector<int> rows = row_order(image.height, image.interlaced);
      for (int r = 0; r < image.height; ++r) {
        const int y = image.y + rows[static_cast<std::size_t>(r)];
        if (y >= height) continue;
        const std::uint8_t* in = indices.data() + std::size_t(r) * image.width;
        std::uint32_t* out = rect_row(y);
        if (image.transparent < 0) {
          for (int x = on.x0; x < on.x1; ++x) out[x] = palette[in[x - image.x]];
        } else {
          for (int x = on.x0; x < on.x1; ++x) {
            const std::uint8_t index = in[x - image.x];
            if (index != image.transparent) out[x] = palette[index];
          }
        }
      }
    }

    opaque_before = screen_opaque;
    if (covers) {
      screen_opaque = true;
    } else if (!screen_opaque) {
      screen_opaque = !any_alpha({screen, area});
    }
    picture.has_alpha = picture.has_alpha || !screen_opaque;
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels = {screen, area};
    frame.delay_ms = frames > 1 ? frame_delay_ms(image.delay_cs) : 0;
    frame.memory = memory;
    picture.frames.push_back(std::move(frame));
    previous = &image;
  }
  return picture;
}

}  // namespace decode::detail
