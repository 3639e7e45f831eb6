// The timer: no window of its own; it ticks (its event 0) on the UI thread
// by the rules of window/interval_timer.h. Its maker is in control.h; the
// QTimer is a child of the window, named after the control.
#pragma once

#include "control.h"
