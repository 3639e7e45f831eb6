// PNG and JPEG writers through libpng and libjpeg.
#include "writers.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <vector>

namespace decode_test {

namespace {

void png_append(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// The vector needs no flushing, but a null callback would make libpng flush the io pointer as a
// FILE.
void png_flush(png_structp) {}

Bytes png_write(const PngPlan& plan) {
  Bytes out;
  // No error handlers and no setjmp, so an error inside libpng ends the process.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info) std::abort();
  png_set_write_fn(png, &out, png_append, png_flush);
  if (plan.compression_level >= 0) png_set_compression_level(png, plan.compression_level);
  png_set_IHDR(png, info, plan.width, plan.height, plan.bit_depth, plan.color_type,
               plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const Rgb& c : plan.palette) palette.push_back({c.r, c.g, c.b});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!plan.trns.empty()) {
    png_color_16 colour{};
    // For grey and RGB images tRNS names one colour: its first sample pairs hold it.
    if (plan.color_type == PNG_COLOR_TYPE_GRAY) colour.gray = plan.trns[0];
    if (plan.color_type == PNG_COLOR_TYPE_RGB) {
      colour.red = plan.trns[0];
      colour.green = plan.trns[1];
      colour.blue = plan.trns[2];
    }
    // libpng picks by colour type: the array holds alpha per palette entry, the colour serves grey
    // and RGB.
    png_set_tRNS(png, info, plan.trns.data(), static_cast<int>(plan.trns.size()), &colour);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const Bytes& row : plan.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  // Reads height rows, so the plan must hold that many, each of full length; it also makes the
  // Adam7 passes itself.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes jpeg_write(const JpegPlan& plan) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one with malloc and leaves freeing it to the caller.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = plan.width;
  cinfo.image_height = plan.height;
  cinfo.input_components = plan.components;
  cinfo.in_color_space = plan.components == 1 ? JCS_GRAYSCALE : plan.cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so it is set first; RGB input gets YCbCr here.
  jpeg_set_defaults(&cinfo);
  if (plan.cmyk) {
    jpeg_set_colorspace(&cinfo, JCS_CMYK);
    // jpeg_set_colorspace sets this flag itself, so the plan's choice must come after it.
    cinfo.write_Adobe_marker = plan.adobe_marker;
  } else if (plan.keep_rgb) {
    jpeg_set_colorspace(&cinfo, JCS_RGB);
  }
  jpeg_set_quality(&cinfo, plan.quality, TRUE);
  if (plan.progressive) jpeg_simple_progression(&cinfo);
  std::vector<jpeg_scan_info> script;
  if (plan.successive_bits > 0) {
    for (int k = 0; k < 64; ++k)
      for (int al = plan.successive_bits; al >= 0; --al) {
        // The first scan of a coefficient has ah 0, and each later one refines the bit above. For
        // successive_bits 2 the (ah, al) pairs are (0, 2), (3 - 1, 1) and (1, 0).
        const int ah = al == plan.successive_bits ? 0 : al + 1;
        script.push_back({1, {0, 0, 0, 0}, k, k, ah, al});
      }
    // libjpeg keeps only the pointer, so script must live until the compression is finished.
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Samples are packed without padding between rows: row 2 of a 10-pixel RGB picture starts at
    // byte 60.
    JSAMPROW row = const_cast<JSAMPROW>(plan.samples.data() + std::size_t(cinfo.next_scanline) *
                                                                  plan.width * plan.components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // buffer and size are final only after jpeg_finish_compress, and the copy must precede the free.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace

// writers_pack.cpp defines the same two functions as lookups, so a program links one of the two
// files.
Bytes png_encode(const PngPlan& plan) {
  return png_write(plan);
}

Bytes jpeg_encode(const JpegPlan& plan) {
  return jpeg_write(plan);
}

}  // namespace decode_test
