// The native windows behind a loaded window, for tests and tools that drive
// it with real input messages. Not for handlers: they use properties
// (runtime.h). The Win32 counterpart of widgets.h; the rest of the outside
// view is the shared one (window_access.h).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string_view>

#include "window/runtime.h"
#include "window/window_access.h"

namespace window {

// The top-level window, or nullptr when the window is gone.
HWND window_hwnd(WindowHandle window);

// The child window of a control, or nullptr (unknown control, or a timer).
HWND control_hwnd(WindowHandle window, std::string_view control);

}  // namespace window
