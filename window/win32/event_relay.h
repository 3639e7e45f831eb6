// Input to events on Win32: every child window's messages pass through
// child_proc first (the common events, the window's keys), then the kind's
// own handling, then its class's procedure.
#pragma once

#include <optional>

#include "platform.h"

namespace window::win32 {

class Win32Control;
class Win32Window;

// The common events of a control's child window (`c`; nullptr for the
// window itself) and the keys that the window gives a meaning; a result when
// the message is used up here.
std::optional<LRESULT> relay_input(Win32Window& top, Win32Control* c, HWND h, UINT msg, WPARAM wp,
                                   LPARAM lp);

LRESULT CALLBACK child_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The procedure of this layer's own classes: child_proc once the control's
// messages are relayed, the kind's own_proc before, the system's default for
// the messages of the window's making.
LRESULT CALLBACK own_class_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The control of a child window of this layer's own classes (own_window,
// from its making on), or nullptr.
void own_window(HWND h, Win32Control& c);
Win32Control* own_control(HWND h);

}  // namespace window::win32
