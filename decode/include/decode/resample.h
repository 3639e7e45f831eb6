// A frame's pixels at another size, smoothly: what a picture drawn for one
// screen scale becomes on a screen of another.
#pragma once

#include "decode/picture.h"

namespace decode {

// The frame resampled to width x height, as a new frame of its own memory
// (0xAARRGGBB, not premultiplied, like every frame). Each direction is
// resampled by itself:
//   shrinking: each new pixel is the average of the source area it covers,
//              partly covered source pixels weighed by the part covered;
//   growing:   bilinear, pixel centres on pixel centres, the edge pixels
//              held beyond the edges;
//   same size: the source pixels, copied.
// Colours are averaged weighed by their alpha (premultiplied), so a
// transparent pixel lends no colour to its neighbours: a soft edge fades,
// it does not darken. Each channel is rounded to the nearest integer; a
// new pixel of alpha 0 is 0x00000000.
// An empty source, or a width or height <= 0, gives an empty frame (no
// pixels, size 0 x 0). The delay is the source's.
//   2 x 2 checker black/white -> 3 x 3: corners as the source, the middle row
//                                and column 0xFF808080
//   one colour                 -> that colour at every size
Frame resample(const Frame& source, int width, int height);

}  // namespace decode
