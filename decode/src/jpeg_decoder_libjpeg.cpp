// JPEG through libjpeg. libjpeg reports errors by longjmp out of its error
// handler, so every libjpeg call that can fail runs inside one of the two
// guarded functions below; they hold only plain C data. The C++ objects (the
// pixel buffer and the owner of the decompressor) live in the caller.
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>
// After jpeglib.h: the inverse DCT's module, whose per-component method is
// replaced below.
#include <jpegint.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <memory>
#include <vector>

#include "decoders.h"

namespace decode::detail {

namespace {

static_assert(std::endian::native == std::endian::little,
              "0xAARRGGBB pixels are written as the bytes B, G, R, A");

// One block of plain C state; libjpeg's callbacks find it through client_data.
struct Decoder {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  jpeg_source_mgr src;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool created;
  Reject reason;  // why the last jump was taken
};

Decoder* decoder_of(j_common_ptr cinfo) {
  return static_cast<Decoder*>(cinfo->client_data);
}

Reject reason_of(int msg_code) {
  switch (msg_code) {
    case JERR_INPUT_EOF:
    case JWRN_JPEG_EOF:
      return Reject::kTruncated;
    case JERR_BAD_PRECISION:
    case JERR_ARITH_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
      return Reject::kUnsupported;
    case JERR_OUT_OF_MEMORY:
      return Reject::kOutOfMemory;
    default:
      return Reject::kCorrupt;
  }
}

[[noreturn]] void jump_out(j_common_ptr cinfo, Reject reason) {
  decoder_of(cinfo)->reason = reason;
  std::longjmp(decoder_of(cinfo)->jump, 1);
}

[[noreturn]] void on_error(j_common_ptr cinfo) {
  jump_out(cinfo, reason_of(cinfo->err->msg_code));
}

// libjpeg carries on after most data errors and fills in grey; a picture with
// a grey patch where data was missing is not the picture that was sent, so
// those warnings end the decode too. The ones left are about markers around
// the image, not the pixels.
void on_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
      return;
    default:
      on_error(cinfo);
  }
}

void on_progress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) jump_out(cinfo, Reject::kOverScans);
}

// The whole file is in the buffer from the start: asking for more means it ended early.
void init_source(j_decompress_ptr) {}
boolean fill_input_buffer(j_decompress_ptr cinfo) {
  cinfo->err->msg_code = JERR_INPUT_EOF;
  on_error(reinterpret_cast<j_common_ptr>(cinfo));
}
void skip_input_data(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(count) > src->bytes_in_buffer) fill_input_buffer(cinfo);
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<std::size_t>(count);
}
void term_source(j_decompress_ptr) {}

// The inverse DCT of each 8 x 8 block, ours in place of libjpeg's. libjpeg's
// SIMD versions (SSE2, AVX2, NEON) and its C code agree only while no value
// in between overflows their 16-bit lanes, which the coefficients of a
// corrupt file can make happen: this one gives the same samples on every
// processor, for any coefficients. Integer only: a row pass and a column pass,
// each splitting the even and odd frequencies, over cosines of 13 bits.
//   kCos[n][u] = round(2^13 * C(u) / 2 * cos((2n + 1) u pi / 16)), C(0) = 1 / sqrt(2), else 1;
//   rows 4 to 7 are rows 3 to 0 with the odd frequencies negated.
constexpr int kCos[4][8] = {
    {2896, 4017, 3784, 3406, 2896, 2276, 1567, 799},
    {2896, 3406, 1567, -799, -2896, -4017, -3784, -2276},
    {2896, 2276, -1567, -4017, -2896, 799, 3784, 3406},
    {2896, 799, -3784, -2276, 2896, 3406, -1567, -4017},
};

// Coefficients of 8-bit samples stay within about 1200 once dequantised; the
// clamps, far outside that, only keep corrupt blocks within 32-bit sums.
void idct_8x8(j_decompress_ptr, jpeg_component_info* component, JCOEFPTR coefficients,
              JSAMPARRAY output, JDIMENSION column) {
  const UINT16* quant = component->quant_table->quantval;
  int in[8][8];  // [vertical frequency][horizontal frequency]
  for (int i = 0; i < 64; ++i)
    in[i / 8][i % 8] = static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{coefficients[i]} * quant[i], -4095, 4095));
  // Down each column: mid[u][y], 8 times the true values.
  int mid[8][8];
  for (int y = 0; y < 4; ++y)
    for (int u = 0; u < 8; ++u) {
      const int even = kCos[y][0] * in[0][u] + kCos[y][2] * in[2][u] + kCos[y][4] * in[4][u] +
                       kCos[y][6] * in[6][u];
      const int odd = kCos[y][1] * in[1][u] + kCos[y][3] * in[3][u] + kCos[y][5] * in[5][u] +
                      kCos[y][7] * in[7][u];
      mid[u][y] = std::clamp((even + odd + (1 << 9)) >> 10, -65535, 65535);
      mid[u][7 - y] = std::clamp((even - odd + (1 << 9)) >> 10, -65535, 65535);
    }
  // Along each row, then the level shift of 128.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 8; ++y) {
      const int even = kCos[x][0] * mid[0][y] + kCos[x][2] * mid[2][y] + kCos[x][4] * mid[4][y] +
                       kCos[x][6] * mid[6][y];
      const int odd = kCos[x][1] * mid[1][y] + kCos[x][3] * mid[3][y] + kCos[x][5] * mid[5][y] +
                      kCos[x][7] * mid[7][y];
      JSAMPROW row = output[y] + column;
      row[x] = static_cast<JSAMPLE>(std::clamp(((even + odd + (1 << 15)) >> 16) + 128, 0, 255));
      row[7 - x] = static_cast<JSAMPLE>(std::clamp(((even - odd + (1 << 15)) >> 16) + 128, 0, 255));
    }
}

struct DecoderDeleter {
  void operator()(Decoder* d) const {
    if (d->created) jpeg_destroy_decompress(&d->cinfo);
    delete d;
  }
};

// Reads the header, checks the size against the limits before libjpeg
// allocates anything for the image, and starts decompression (which for a
// progressive file reads every scan).
Reject start(Decoder* d, const Limits* limits, ByteView bytes) {
  if (setjmp(d->jump)) return d->reason;
  jpeg_create_decompress(&d->cinfo);
  d->created = true;
  // A coefficient buffer for the largest allowed frame with four components,
  // plus working memory; larger requests fail instead of being met.
  d->cinfo.mem->max_memory_to_use = static_cast<long>(limits->max_frame_pixels * 8 + (32 << 20));
  d->cinfo.progress = &d->progress;

  d->src.init_source = init_source;
  d->src.fill_input_buffer = fill_input_buffer;
  d->src.skip_input_data = skip_input_data;
  d->src.resync_to_restart = jpeg_resync_to_restart;
  d->src.term_source = term_source;
  d->src.next_input_byte = bytes.data();
  d->src.bytes_in_buffer = bytes.size();
  d->cinfo.src = &d->src;

  jpeg_read_header(&d->cinfo, TRUE);
  if (const Reject r = frame_check(*limits, d->cinfo.image_width, d->cinfo.image_height);
      r != Reject::kNone)
    return r;
  switch (d->cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      d->cinfo.out_color_space = JCS_EXT_BGRA;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      d->cinfo.out_color_space = JCS_CMYK;
      break;
    default:
      return Reject::kUnsupported;
  }
  jpeg_start_decompress(&d->cinfo);
  if (d->cinfo.output_components != 4) return Reject::kUnsupported;
  // Set up by the start for the one output pass; every block is 8 x 8 at full size.
  for (int i = 0; i < d->cinfo.num_components; ++i) {
    if (d->cinfo.comp_info[i].DCT_scaled_size != DCTSIZE) return Reject::kUnsupported;
    d->cinfo.idct->inverse_DCT[i] = idct_8x8;
  }
  return Reject::kNone;
}

Reject read_rows(Decoder* d, std::uint32_t* pixels) {
  if (setjmp(d->jump)) return d->reason;
  const JDIMENSION width = d->cinfo.output_width;
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(pixels + std::size_t{d->cinfo.output_scanline} * width);
    jpeg_read_scanlines(&d->cinfo, &row, 1);
  }
  jpeg_finish_decompress(&d->cinfo);
  return Reject::kNone;
}

// CMYK bytes to 0xFFRRGGBB in place, each channel (1 - c)(1 - k) rounded.
// Adobe's files (the Adobe marker) store the inks inverted, 255 meaning none.
void cmyk_to_argb(std::span<std::uint32_t> pixels, bool inverted) {
  for (std::uint32_t& pixel : pixels) {
    std::uint32_t c = pixel & 0xFF, m = (pixel >> 8) & 0xFF, y = (pixel >> 16) & 0xFF,
                  k = pixel >> 24;
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
    pixel = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

}  // namespace

Decoded decode_jpeg(ByteView bytes, const Limits& limits) {
  std::unique_ptr<Decoder, DecoderDeleter> d(new Decoder{});
  d->cinfo.err = jpeg_std_error(&d->err);
  d->err.error_exit = on_error;
  d->err.emit_message = on_message;
  d->progress.progress_monitor = on_progress;
  d->cinfo.client_data = d.get();
  if (const Reject r = start(d.get(), &limits, bytes); r != Reject::kNone) return r;

  const int width = static_cast<int>(d->cinfo.output_width);
  const int height = static_cast<int>(d->cinfo.output_height);
  if (const Reject r = frame_check(limits, width, height); r != Reject::kNone) return r;
  Frame frame = new_frame(width, height);
  if (const Reject r = read_rows(d.get(), frame.pixels.data()); r != Reject::kNone) return r;
  if (d->cinfo.out_color_space == JCS_CMYK) cmyk_to_argb(frame.pixels, d->cinfo.saw_Adobe_marker);

  return still_picture(std::move(frame));
}

}  // namespace decode::detail
