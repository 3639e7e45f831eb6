// The Win32 system as this layer uses it: the wide forms of every API,
// without the min and max macros, and the process's own facts.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace window::win32 {

// Any thread: whether this is the thread that init_services ran on.
bool on_ui_thread();
HINSTANCE instance();

}  // namespace window::win32
