// What screen readers get from the kinds that draw themselves.
#pragma once

#include <optional>
#include <string>

#include "platform.h"

namespace window::win32 {

// The answer to WM_GETOBJECT for the client area: the system's accessible
// object with this name, description and role; nothing for other objects.
std::optional<LRESULT> answer_get_object(HWND h, WPARAM wp, LPARAM lp, const std::wstring& name,
                                         const std::wstring& description, long role);

}  // namespace window::win32
