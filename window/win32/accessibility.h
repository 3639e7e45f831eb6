// What screen readers get from the controls, as each kind's accessible rule
// (window/accessible.h) gives it.
#pragma once

#include <optional>

#include "platform.h"

namespace window::win32 {

class Win32Control;

// The answer to WM_GETOBJECT for the client area of control `c`: the
// system's accessible object with the role, name, states, default action and
// pages of the control's kind; nothing for other objects, or a kind that a
// reader is not shown.
std::optional<LRESULT> answer_get_object(const Win32Control& c, WPARAM wp, LPARAM lp);

// Tells listeners that the control's name changed, when its kind's rule
// announces it (a result label's new caption, a tab list's new page).
void announce_name(const Win32Control& c);

}  // namespace window::win32
