// The Windows Imaging Component behind our decoders: one call that decodes the
// first frame of bytes with one codec (never guessed from the content) into a
// frame of the size our own header checks found.
#pragma once

#include "decoders.h"

namespace decode::detail::wic {

enum class Codec { kPng, kJpeg, kBmp, kIcon };

// The frame of `bytes` through `codec`, as 0xAARRGGBB pixels, if the codec
// decodes it to exactly width x height (which the caller has checked against
// the limits: the frame's memory is taken only after the codec agrees on the size).
//   16-bit channels    scaled to 8 bits with rounding, as libpng scales them
//   5- and 6-bit BMP   widened by a shift (31 -> 0xF8), as the Linux reader widens them
//   CMYK               (1 - c)(1 - k) rounded, the codec having undone Adobe's inversion
//   no alpha channel   every pixel opaque
// Initialises COM on the calling thread for the call (and leaves the caller's
// own initialisation alone); every COM object is released before it returns.
Result<Frame> read_frame(ByteView bytes, Codec codec, int width, int height);

}  // namespace decode::detail::wic
