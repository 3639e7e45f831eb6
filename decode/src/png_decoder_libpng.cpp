// PNG through libpng. libpng reports errors by longjmp, so every call that can
// fail runs inside one of the two guarded functions below; they hold only
// plain C data, and the C++ objects (the pixel buffer, the row table, the RAII
// owner of the libpng structs) live in the caller, outside the jump's reach.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <memory>
#include <vector>

#include "decoders.h"

namespace decode::detail {

namespace {

static_assert(std::endian::native == std::endian::little,
              "0xAARRGGBB pixels are the bytes B, G, R, A");

// R, G, B, A bytes to 0xAARRGGBB: swap red and blue. This loop vectorises;
// libpng's own swap (png_set_bgr) goes byte by byte and costs several times more.
void rgba_to_argb(std::span<std::uint32_t> pixels) {
  for (std::uint32_t& p : pixels) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
  bool ran_out;  // an error came from the end of the bytes, not from what they hold
};

void read_source(png_structp png, png_bytep out, size_t count) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (count > src->size - src->pos) {
    src->ran_out = true;
    png_error(png, "truncated");
  }
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
}

// Nothing is reported: an error just ends the decode.
[[noreturn]] void on_error(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

struct PngDeleter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngDeleter() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  std::uint64_t stored_bytes;  // the filtered rows as the file's data must inflate to
  std::size_t row_bytes;       // after the transforms
};

// Reads the chunks up to the image data and sets the transforms that turn every
// colour type and depth into 8-bit R, G, B, A bytes.
bool read_header(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  header->stored_bytes =
      (std::uint64_t{png_get_rowbytes(png, info)} + 1) * png_get_image_height(png, info);
  const png_byte color_type = png_get_color_type(png, info);
  const png_byte bit_depth = png_get_bit_depth(png, info);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // only acts when there is no alpha
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->row_bytes = png_get_rowbytes(png, info);
  return true;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

Decoded decode_png(ByteView bytes, const Limits& limits) {
  if (!starts_with_png_signature(bytes)) return Reject::kMalformed;
  // The size as IHDR gives it, so that a refusal names the limit; libpng checks
  // the chunk itself below.
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0)
    if (const Reject r = frame_check(limits, be32(bytes, 16), be32(bytes, 20)); r != Reject::kNone)
      return r;
  PngDeleter owner;
  owner.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (!owner.png) return Reject::kOutOfMemory;
  owner.info = png_create_info_struct(owner.png);
  if (!owner.info) return Reject::kOutOfMemory;

  Source source{bytes.data(), bytes.size(), 0, false};
  const auto failed = [&] { return source.ran_out ? Reject::kTruncated : Reject::kCorrupt; };
  png_set_read_fn(owner.png, &source, read_source);
  // libpng itself refuses a larger IHDR before any row is allocated.
  png_set_user_limits(owner.png, static_cast<png_uint_32>(limits.max_side),
                      static_cast<png_uint_32>(limits.max_side));

  Header header{};
  if (!read_header(owner.png, owner.info, &header)) return failed();
  if (const Reject r = frame_check(limits, header.width, header.height); r != Reject::kNone)
    return r;
  if (header.row_bytes != std::size_t{header.width} * 4) return Reject::kUnsupported;
  // Deflate expands at most 1032 times (258 bytes from 2 bits), so bytes that
  // cannot hold the image data are truncated; say so before allocating for it.
  if (header.stored_bytes / 1032 > bytes.size()) return Reject::kTruncated;

  Frame frame = new_frame(static_cast<int>(header.width), static_cast<int>(header.height));
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(frame.pixels.data() + std::size_t{y} * header.width);
  if (!read_rows(owner.png, owner.info, rows.data())) return failed();
  rgba_to_argb(frame.pixels);

  return still_picture(std::move(frame));
}

}  // namespace decode::detail
