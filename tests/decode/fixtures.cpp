#include "fixtures.h"

namespace decode_test {

namespace {

// ---- PNG ----

Fixture png_rgb8() {
  const Pixels px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFFFFFFFF, 0xFF000000};
  PngPlan s{.width = 3, .height = 2, .color_type = kPngRgb};
  for (int y = 0; y < 2; ++y) {
    Bytes row;
    // push_back, not insert of a list: GCC 12 warns falsely about the insert once inlined.
    for (int x = 0; x < 3; ++x) {
      const std::uint32_t p = px[y * 3 + x];
      row.push_back(r_of(p));
      row.push_back(g_of(p));
      row.push_back(b_of(p));
    }
    s.rows.push_back(row);
  }
  return still("png_rgb8", png_encode(s), 3, 2, px, false);
}

// Non-premultiplied: a decoder that premultiplies loses 0x80123456.
Fixture png_rgba8() {
  const Pixels px = {0x00000000, 0x80123456, 0xFFABCDEF, 0x01FFFFFF};
  return still("png_rgba8_alpha", png_rgba(2, 2, px), 2, 2, px, true);
}

Fixture png_palette_trns() {
  PngPlan s{.width = 4, .height = 1, .color_type = kPngPalette, .bit_depth = 2};
  s.palette = {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}, {0xA0, 0xB0, 0xC0}};
  s.trns = {0x00, 0x80};  // entries 2 and 3 stay opaque
  s.rows = {{0b00011011}};
  return still("png_palette_2bit_trns", png_encode(s), 4, 1,
               {0x00102030, 0x80405060, 0xFF708090, 0xFFA0B0C0}, true);
}

// Indexes past a short PLTE are opaque black.
Fixture png_palette_short() {
  PngPlan s{.width = 4, .height = 1, .color_type = kPngPalette, .bit_depth = 2};
  s.palette = {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}};
  s.rows = {{0b00011011}};
  return still("png_palette_short_plte", png_encode(s), 4, 1,
               {0xFF102030, 0xFF405060, 0xFF000000, 0xFF000000}, false);
}

Fixture png_grey(int bits, Bytes row, int width, Pixels px) {
  PngPlan s{.width = width, .height = 1, .color_type = kPngGrey, .bit_depth = bits};
  s.rows = {std::move(row)};
  return still("png_grey_" + std::to_string(bits) + "bit", png_encode(s), width, 1, px, false);
}

Fixture png_grey_alpha() {
  PngPlan s{.width = 2, .height = 1, .color_type = kPngGreyAlpha};
  s.rows = {{0x40, 0x80, 0xC0, 0xFF}};
  return still("png_grey_alpha", png_encode(s), 2, 1, {0x80404040, 0xFFC0C0C0}, true);
}

Fixture png_grey_trns() {
  PngPlan s{.width = 2, .height = 1, .color_type = kPngGrey};
  s.rows = {{0x10, 0x11}};
  s.trns = {0x10};
  return still("png_grey_trns", png_encode(s), 2, 1, {0x00101010, 0xFF111111}, true);
}

// 16-bit samples scale to 8 bits with rounding: 0x12FF -> 0x13 (cutting would give 0x12).
Fixture png_rgba16() {
  PngPlan s{.width = 1, .height = 1, .color_type = kPngRgba, .bit_depth = 16};
  s.rows = {{0x12, 0xFF, 0x80, 0x00, 0x00, 0xFF, 0x7F, 0xFF}};
  return still("png_rgba16", png_encode(s), 1, 1, {0x7F138001}, true);
}

// Every pixel differs, so a pass of Adam7 put in the wrong place shows.
Fixture png_interlaced() {
  PngPlan s{.width = 9, .height = 9, .color_type = kPngRgb, .interlaced = true};
  Pixels px;
  for (int y = 0; y < 9; ++y) {
    Bytes row;
    for (int x = 0; x < 9; ++x) {
      const std::uint8_t r = static_cast<std::uint8_t>(x * 28),
                         g = static_cast<std::uint8_t>(y * 28),
                         b = static_cast<std::uint8_t>(x * 9 + y);
      row.insert(row.end(), {r, g, b});
      px.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
    }
    s.rows.push_back(row);
  }
  return still("png_interlaced", png_encode(s), 9, 9, px, false);
}

// ---- JPEG: 32 x 32 in four flat 16 x 16 quadrants. Probes sit inside each
// quadrant: chroma subsampling blurs the seams, which is libjpeg's business.

Fixture jpeg_quadrants(std::string name, JpegPlan plan, const std::uint8_t (&stored)[4][4],
                       const Pixels& colours) {
  plan.width = plan.height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int q = (y / 16) * 2 + x / 16;
      plan.samples.insert(plan.samples.end(), stored[q], stored[q] + plan.components);
    }
  ExpectedFrame frame{.width = 32, .height = 32};
  for (int q = 0; q < 4; ++q)
    for (int at : {3, 8, 12})
      frame.probes.push_back({(q % 2) * 16 + at, (q / 2) * 16 + at, colours[q]});
  return {std::move(name), jpeg_encode(plan), {frame}, false, 6};
}

constexpr std::uint8_t kRgbQuadrants[4][4] = {
    {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {128, 128, 128, 0}};
const Pixels kRgbColours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};

constexpr std::uint8_t kGreyQuadrants[4][4] = {{0x20}, {0x60}, {0xA0}, {0xE0}};
const Pixels kGreyColours = {0xFF202020, 0xFF606060, 0xFFA0A0A0, 0xFFE0E0E0};

// Adobe CMYK stores the inks inverted (255 = no ink): red is C=0 M=Y=full K=0.
constexpr std::uint8_t kAdobeCmykQuadrants[4][4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
constexpr std::uint8_t kPlainCmykQuadrants[4][4] = {
    {0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 127}};
// Ink of cyan, magenta, yellow, and K alone: red, green, blue and mid grey.
const Pixels kCmykColours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};

std::vector<Fixture> jpeg_fixtures() {
  std::vector<Fixture> all;
  all.push_back(jpeg_quadrants("jpeg_ycbcr", {.components = 3}, kRgbQuadrants, kRgbColours));
  all.push_back(jpeg_quadrants("jpeg_rgb_stored", {.components = 3, .keep_rgb = true},
                               kRgbQuadrants, kRgbColours));
  all.push_back(jpeg_quadrants("jpeg_grey", {.components = 1}, kGreyQuadrants, kGreyColours));
  all.push_back(jpeg_quadrants("jpeg_cmyk_adobe", {.components = 4, .cmyk = true},
                               kAdobeCmykQuadrants, kCmykColours));
  all.push_back(jpeg_quadrants("jpeg_cmyk_plain",
                               {.components = 4, .cmyk = true, .adobe_marker = false},
                               kPlainCmykQuadrants, kCmykColours));
  all.push_back(jpeg_quadrants("jpeg_progressive", {.components = 3, .progressive = true},
                               kRgbQuadrants, kRgbColours));
  all.push_back(jpeg_quadrants("jpeg_grey_progressive", {.components = 1, .progressive = true},
                               kGreyQuadrants, kGreyColours));
  return all;
}

// ---- GIF ----

const std::vector<Rgb> kGifPalette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                        kBlue = 0xFF0000FF, kClear = 0x00000000;

// A still picture has no display time, whatever its control extension says.
Fixture gif_still() {
  GifPlan s{.width = 3, .height = 2, .palette = kGifPalette};
  s.frames = {{.width = 3, .height = 2, .indices = {0, 1, 2, 3, 2, 1}, .delay_cs = 50}};
  return still("gif_still", gif_encode(s), 3, 2, {kBlack, kRed, kGreen, kBlue, kGreen, kRed},
               false);
}

// Frames transparent where the previous frame must show through, and a
// transparent index, so disposal 2 clears to transparent.
Fixture gif_transparent_animation() {
  GifPlan s{.width = 2, .height = 1, .palette = kGifPalette};
  s.frames = {
      {.width = 2, .height = 1, .indices = {1, 2}, .delay_cs = 10, .disposal = 2, .transparent = 0},
      {.width = 2, .height = 1, .indices = {0, 3}, .delay_cs = 10, .disposal = 1, .transparent = 0},
      {.width = 2, .height = 1, .indices = {1, 0}, .delay_cs = 10, .transparent = 0},
  };
  Fixture f{"gif_transparent_animation", gif_encode(s), {}, true, 0};
  f.frames = {{2, 1, {kRed, kGreen}, {}, 100},
              {2, 1, {kClear, kBlue}, {}, 100},
              {2, 1, {kRed, kBlue}, {}, 100}};
  return f;
}

Fixture gif_transparent() {
  GifPlan s{.width = 2, .height = 2, .palette = kGifPalette};
  s.frames = {{.width = 2, .height = 2, .indices = {0, 1, 2, 0}, .transparent = 0}};
  return still("gif_transparent", gif_encode(s), 2, 2, {kClear, kRed, kGreen, kClear}, true);
}

// Four frames on a 4 x 4 screen, one for each disposal:
//   1 red everywhere, kept (disposal 1)
//   2 green 2 x 2 at (1, 1), then cleared to transparent (disposal 2)
//   3 blue 1 x 1 at (0, 0), then restored to what was before it (disposal 3)
//   4 green 1 x 1 at (3, 3) (disposal 0)
// Delays 10, 25, 0 and 2 centiseconds: 100, 250, 100 (the browsers' minimum) and 20 ms.
Fixture gif_animated() {
  GifPlan s{.width = 4, .height = 4, .palette = kGifPalette};
  s.frames = {
      {.width = 4, .height = 4, .indices = Bytes(16, 1), .delay_cs = 10, .disposal = 1},
      {.x = 1,
       .y = 1,
       .width = 2,
       .height = 2,
       .indices = Bytes(4, 2),
       .delay_cs = 25,
       .disposal = 2},
      {.x = 0, .y = 0, .width = 1, .height = 1, .indices = {3}, .delay_cs = 0, .disposal = 3},
      {.x = 3, .y = 3, .width = 1, .height = 1, .indices = {2}, .delay_cs = 2, .disposal = 0},
  };
  const auto R = kRed, G = kGreen, B = kBlue, C = kClear;
  Fixture f{"gif_animated_disposal", gif_encode(s), {}, true, 0};
  f.frames = {
      {4, 4, {R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R}, {}, 100},
      {4, 4, {R, R, R, R, R, G, G, R, R, G, G, R, R, R, R, R}, {}, 250},
      {4, 4, {B, R, R, R, R, C, C, R, R, C, C, R, R, R, R, R}, {}, 100},
      {4, 4, {R, R, R, R, R, C, C, R, R, C, C, R, R, R, R, G}, {}, 20},
  };
  return f;
}

// Frames that cover the whole screen among smaller ones, on a 3 x 2 screen:
//   1 red 1 x 1 at (0, 0) on the transparent screen, kept (disposal 1)
//   2 green everywhere, then restored to what was before it (disposal 3)
//   3 blue 1 x 1 at (2, 1), then cleared to transparent (disposal 2)
//   4 red everywhere, then cleared to transparent (disposal 2)
//   5 blue 1 x 1 at (1, 0)
Fixture gif_whole_screen_frames() {
  GifPlan s{.width = 3, .height = 2, .palette = kGifPalette};
  s.frames = {
      {.width = 1, .height = 1, .indices = {1}, .delay_cs = 10, .disposal = 1},
      {.width = 3, .height = 2, .indices = Bytes(6, 2), .delay_cs = 10, .disposal = 3},
      {.x = 2, .y = 1, .width = 1, .height = 1, .indices = {3}, .delay_cs = 10, .disposal = 2},
      {.width = 3, .height = 2, .indices = Bytes(6, 1), .delay_cs = 10, .disposal = 2},
      {.x = 1, .width = 1, .height = 1, .indices = {3}, .delay_cs = 10},
  };
  const auto R = kRed, G = kGreen, B = kBlue, C = kClear;
  Fixture f{"gif_whole_screen_frames", gif_encode(s), {}, true, 0};
  f.frames = {{3, 2, {R, C, C, C, C, C}, {}, 100},
              {3, 2, {G, G, G, G, G, G}, {}, 100},
              {3, 2, {R, C, C, C, C, B}, {}, 100},
              {3, 2, {R, R, R, R, R, R}, {}, 100},
              {3, 2, {C, B, C, C, C, C}, {}, 100}};
  return f;
}

// The same shapes, opaque throughout: red everywhere (disposal 1), green
// 1 x 1 at (0, 0) (disposal 3), blue everywhere, green 1 x 1 at (1, 1).
Fixture gif_whole_screen_frames_opaque() {
  GifPlan s{.width = 3, .height = 2, .palette = kGifPalette};
  s.frames = {
      {.width = 3, .height = 2, .indices = Bytes(6, 1), .delay_cs = 10, .disposal = 1},
      {.width = 1, .height = 1, .indices = {2}, .delay_cs = 10, .disposal = 3},
      {.width = 3, .height = 2, .indices = Bytes(6, 3), .delay_cs = 10, .disposal = 1},
      {.x = 1, .y = 1, .width = 1, .height = 1, .indices = {2}, .delay_cs = 10},
  };
  const auto R = kRed, G = kGreen, B = kBlue;
  Fixture f{"gif_whole_screen_frames_opaque", gif_encode(s), {}, false, 0};
  f.frames = {{3, 2, {R, R, R, R, R, R}, {}, 100},
              {3, 2, {G, R, R, R, R, R}, {}, 100},
              {3, 2, {B, B, B, B, B, B}, {}, 100},
              {3, 2, {B, B, B, B, G, B}, {}, 100}};
  return f;
}

// Ten rows in the four passes of interlacing, each row its own colour.
Fixture gif_interlaced() {
  GifPlan s{.width = 2, .height = 10};
  Pixels px;
  GifFrame f{.width = 2, .height = 10, .interlaced = true};
  for (int i = 0; i < 16; ++i)
    s.palette.push_back({std::uint8_t(i * 16), 0, std::uint8_t(255 - i)});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 2; ++x) {
      f.indices.push_back(static_cast<std::uint8_t>(y + x));
      const Rgb c = s.palette[y + x];
      px.push_back(0xFF000000u | (c.r << 16) | (c.g << 8) | c.b);
    }
  s.frames = {f};
  return still("gif_interlaced", gif_encode(s), 2, 10, px, false);
}

// The second frame brings its own palette and lies partly off the screen.
Fixture gif_local_palette_clipped() {
  GifPlan s{.width = 3, .height = 2, .palette = kGifPalette};
  s.frames = {
      {.width = 3, .height = 2, .indices = Bytes(6, 1), .delay_cs = 10, .disposal = 1},
      {.x = 1,
       .y = 1,
       .width = 4,
       .height = 3,
       .indices = {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0},
       .delay_cs = 10,
       .local_palette = {{9, 9, 9}, {0xAB, 0xCD, 0xEF}}},
  };
  const std::uint32_t R = kRed, D = 0xFF090909, L = 0xFFABCDEF;
  Fixture f{"gif_local_palette_clipped", gif_encode(s), {}, false, 0};
  f.frames = {{3, 2, {R, R, R, R, R, R}, {}, 100}, {3, 2, {R, R, R, R, D, L}, {}, 100}};
  return f;
}

// 256 colours of noise: the code table fills many times over. With
// defer_clear the coder keeps going on a full table instead of clearing it.
Fixture gif_full_code_table(bool defer_clear) {
  GifPlan s{.width = 160, .height = 80, .defer_clear = defer_clear};
  for (int i = 0; i < 256; ++i)
    s.palette.push_back({std::uint8_t(i), std::uint8_t(i * 3), std::uint8_t(255 - i)});
  GifFrame f{.width = 160, .height = 80};
  std::uint32_t seed = 12345;
  Pixels px;
  for (int i = 0; i < 160 * 80; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Mostly runs of few values, so strings grow long too.
    const auto index = static_cast<std::uint8_t>((seed >> 16) % 3 == 0 ? seed >> 24 : i / 40 % 4);
    f.indices.push_back(index);
    const Rgb c = s.palette[index];
    px.push_back(0xFF000000u | (c.r << 16) | (c.g << 8) | c.b);
  }
  s.frames = {f};
  return still(defer_clear ? "gif_full_code_table_deferred_clear" : "gif_full_code_table",
               gif_encode(s), 160, 80, px, false);
}

// ---- PCX ----

std::vector<Rgb> grey_ramp_palette() {
  std::vector<Rgb> p;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(255 - i);
    p.push_back({v, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2 + 1)});
  }
  return p;
}

Fixture pcx8() {
  const auto palette = grey_ramp_palette();
  // Width 5 in 6-byte lines; runs of 3 and of 0xC5 (a value that must be coded as a run).
  PcxPlan s{.bits = 8, .width = 5, .height = 2, .line_bytes = 6};
  s.rows = {{7, 7, 7, 0xC5, 1, 0}, {0, 1, 2, 0xFF, 0xFF, 0}};
  s.palette = palette;
  Pixels px;
  for (const Bytes& row : s.rows)
    for (int x = 0; x < 5; ++x) {
      const Rgb c = palette[row[x]];
      px.push_back(0xFF000000u | (c.r << 16) | (c.g << 8) | c.b);
    }
  return still("pcx8_palette", pcx_encode(s), 5, 2, px, false);
}

Fixture pcx24() {
  PcxPlan s{.bits = 8, .planes = 3, .width = 3, .height = 2, .line_bytes = 4};
  s.rows = {{0xFF, 0x00, 0x12, 0, 0x00, 0xFF, 0x34, 0, 0x00, 0x00, 0x56, 0},
            {0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0, 0x07, 0x08, 0x09, 0}};
  return still("pcx24_three_planes", pcx_encode(s), 3, 2,
               {0xFFFF0000, 0xFF00FF00, 0xFF123456, 0xFF010407, 0xFF020508, 0xFF030609}, false);
}

Fixture pcx1() {
  PcxPlan s{.version = 3, .bits = 1, .width = 10, .height = 2, .line_bytes = 2};
  s.rows = {{0b10000001, 0b01000000}, {0b11111111, 0b11000000}};
  const auto W = 0xFFFFFFFFu, K = 0xFF000000u;
  return still("pcx1_mono", pcx_encode(s), 10, 2,
               {W, K, K, K, K, K, K, W, K, W, W, W, W, W, W, W, W, W, W, W}, false);
}

}  // namespace

std::vector<Fixture> valid_fixtures() {
  std::vector<Fixture> all;
  all.push_back(png_rgb8());
  all.push_back(png_rgba8());
  all.push_back(png_palette_trns());
  all.push_back(png_palette_short());
  all.push_back(png_grey(1, {0b10110000}, 8,
                         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000,
                          0xFF000000, 0xFF000000}));
  all.push_back(png_grey(2, {0b00011011}, 4, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}));
  all.push_back(png_grey(4, {0x7F}, 2, {0xFF777777, 0xFFFFFFFF}));
  all.push_back(png_grey_alpha());
  all.push_back(png_grey_trns());
  all.push_back(png_rgba16());
  all.push_back(png_interlaced());
  for (Fixture& f : jpeg_fixtures()) all.push_back(std::move(f));
  all.push_back(gif_still());
  all.push_back(gif_transparent_animation());
  all.push_back(gif_transparent());
  all.push_back(gif_animated());
  all.push_back(gif_whole_screen_frames());
  all.push_back(gif_whole_screen_frames_opaque());
  all.push_back(gif_interlaced());
  all.push_back(gif_local_palette_clipped());
  all.push_back(gif_full_code_table(false));
  all.push_back(gif_full_code_table(true));
  for (Fixture& f : bitmap_fixtures()) all.push_back(std::move(f));
  all.push_back(pcx8());
  all.push_back(pcx24());
  all.push_back(pcx1());
  return all;
}

Bytes flat_png(int width, int height) {
  PngPlan plan{.width = width, .height = height, .color_type = kPngRgba, .compression_level = 1};
  plan.rows.assign(height, Bytes(std::size_t(width) * 4, 0x7F));
  return png_encode(plan);
}

Bytes one_pixel_png() {
  PngPlan plan{.width = 1, .height = 1, .color_type = kPngRgba};
  plan.rows = {{1, 2, 3, 4}};
  return png_encode(plan);
}

Bytes grey_jpeg_of_scans(int successive_bits) {
  JpegPlan plan{.width = 8, .height = 8, .components = 1, .progressive = true};
  plan.samples.assign(64, 0x80);
  plan.successive_bits = successive_bits;
  return jpeg_encode(plan);
}

}  // namespace decode_test
