// Colours and pictures on a device context, at the screen's scale.
#pragma once

#include <cstdint>

#include "decode/picture.h"
#include "platform.h"
#include "window/kinds/look.h"

namespace window::win32 {

// 0x00BBGGRR, kSystemFace for the button face now.
COLORREF colour_ref(std::uint32_t bgr);

void fill(HDC dc, const RECT& r, COLORREF c);

// The system's button colours now, for the kinds' models (COLORREF is laid
// out 0x00BBGGRR as they are).
SystemColours system_colours();

// Draws a picture frame at `at` (box coordinates), over `background`. The
// frame is first brought smoothly to `size`, its size on this screen (an
// empty size: the size of `at`); from there a display mode's stretch to `at`
// takes pixel by pixel, as it does at 100 %.
void draw_frame(HDC dc, const decode::Frame& frame, RECT at, COLORREF background, const RECT& clip,
                SIZE size = {});

// The frame at width x height, resampled smoothly (decode/resample.h) once
// and kept while the frame's pixels live; the frame itself at its own size.
decode::Frame scaled_frame(const decode::Frame& frame, int width, int height);

}  // namespace window::win32
