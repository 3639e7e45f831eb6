// Texts and fonts on Win32: GBK and UTF-16, fonts by their Windows face names.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"
#include "window/values.h"

namespace window::win32 {

std::wstring from_utf8(std::string_view utf8);
std::wstring to_wide(std::string_view gbk);
std::string from_wide(std::wstring_view text);

// Fonts: a stored block to a GDI font by its Windows face name; a face the
// system lacks (no glyph for the program's own characters) is drawn with the
// embedded subset that stands in for it, registered for the process at its
// first use. Empty block: the default GUI font.
// The fonts live until the process ends; the same block gives the same font.
HFONT font_for(const Font& block, int dpi = 96);
// A font for a text of the layer's own (the copy menu's entries): the
// system's GUI face when it draws every character, else a Chinese face of
// the system's.
HFONT ui_font_for(std::wstring_view text);
// The face a font was made with, for tests and accessibility.
std::wstring face_of(HFONT font);
// A memory device context of the screen's kind for measuring text and
// asking fonts what they draw (UI thread only; whatever is selected into it
// is selected back out by the caller).
HDC measuring_dc();

// The text of a window.
std::wstring window_text(HWND h);

}  // namespace window::win32
