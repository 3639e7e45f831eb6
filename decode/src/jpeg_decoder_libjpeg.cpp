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
// SIMD versions (SSE2, AVX2, NEON) agree with its C code only while no value
// in between overflows their 16-bit lanes, which the coefficients of a corrupt
// file can make happen, and its C code keeps them in a long (64 bits on
// Linux, 32 on Windows). This is the same computation as its C code (the
// accurate integer method: the Loeffler-Ligtenberg-Moschytz factorisation over
// 13-bit constants, 2 more bits kept between the passes) in 64-bit integers,
// with samples past the range clamped rather than wrapped: a valid file gives
// libjpeg's samples, any file the same samples on every processor.
// One pass over 8 values, descaled by `shift` bits.
using T = std::int64_t;
void idct_1d(const T in[8], T out[8], int shift) {
  constexpr T kBits = 13;
  // round(x * 2^13) of the rotations' factors
  constexpr T c0_298 = 2446, c0_390 = 3196, c0_541 = 4433, c0_765 = 6270, c0_899 = 7373,
              c1_175 = 9633, c1_501 = 12299, c1_847 = 15137, c1_961 = 16069, c2_053 = 16819,
              c2_562 = 20995, c3_072 = 25172;
  // Even part.
  T z1 = (in[2] + in[6]) * c0_541;
  const T t2 = z1 - in[6] * c1_847, t3 = z1 + in[2] * c0_765;
  const T t0 = (in[0] + in[4]) * (1 << kBits), t1 = (in[0] - in[4]) * (1 << kBits);
  const T t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
  // Odd part.
  T o0 = in[7], o1 = in[5], o2 = in[3], o3 = in[1];
  z1 = o0 + o3;
  T z2 = o1 + o2, z3 = o0 + o2, z4 = o1 + o3;
  const T z5 = (z3 + z4) * c1_175;
  o0 *= c0_298, o1 *= c2_053, o2 *= c3_072, o3 *= c1_501;
  z1 *= -c0_899, z2 *= -c2_562, z3 *= -c1_961, z4 *= -c0_390;
  z3 += z5, z4 += z5;
  o0 += z1 + z3, o1 += z2 + z4, o2 += z2 + z3, o3 += z1 + z4;
  const auto descale = [shift](std::int64_t v) {
    return (v + (std::int64_t{1} << (shift - 1))) >> shift;
  };
  out[0] = descale(t10 + o3), out[7] = descale(t10 - o3);
  out[1] = descale(t11 + o2), out[6] = descale(t11 - o2);
  out[2] = descale(t12 + o1), out[5] = descale(t12 - o1);
  out[3] = descale(t13 + o0), out[4] = descale(t13 - o0);
}

void idct_8x8(j_decompress_ptr, jpeg_component_info* component, JCOEFPTR coefficients,
              JSAMPARRAY output, JDIMENSION column) {
  const UINT16* quant = component->quant_table->quantval;
  // A column or row whose AC terms are all 0 (most of them, in most files)
  // gives its DC term, scaled, at every place: what the full sums give too.
  std::int64_t work[8][8];  // [column][row], after the first pass
  for (int x = 0; x < 8; ++x) {
    const JCOEF* c = coefficients + x;
    if ((c[8] | c[16] | c[24] | c[32] | c[40] | c[48] | c[56]) == 0) {
      std::fill(work[x], work[x] + 8, std::int64_t{c[0]} * quant[x] * 4);
      continue;
    }
    std::int64_t in[8];
    for (int v = 0; v < 8; ++v) in[v] = std::int64_t{c[v * 8]} * quant[v * 8 + x];
    idct_1d(in, work[x], 13 - 2);
  }
  for (int y = 0; y < 8; ++y) {
    JSAMPROW row = output[y] + column;
    std::int64_t in[8], out[8];
    bool ac = false;
    for (int u = 0; u < 8; ++u) {
      in[u] = work[u][y];
      ac |= u > 0 && in[u] != 0;
    }
    if (!ac) {
      std::fill(out, out + 8, (in[0] + 16) >> 5);
    } else {
      idct_1d(in, out, 13 + 2 + 3);
    }
    for (int x = 0; x < 8; ++x)
      row[x] = static_cast<JSAMPLE>(std::clamp<std::int64_t>(out[x] + 128, 0, 255));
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
