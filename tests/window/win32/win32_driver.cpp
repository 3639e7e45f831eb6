// The toolkit suite's driver for the Win32 layer: window messages to the
// child windows, their own paint (WM_PRINTCLIENT) read back.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "../suite/toolkit_suite.h"
#include "accessible_object.h"
#include "message_pump.h"
#include "window/widgets_win32.h"

namespace suite {
namespace {

// Plays the user by sending messages straight to the control windows, found by name, and after
// input pumps the thread's queue so that follow-up work is done before the call returns. Positions
// arrive in the description's units and are scaled by the window's DPI. Colours are read by
// copying a control's paint into a memory bitmap, and accessibility questions go through an object
// made for that one call. start() must come first: it sets the scale awareness and the COM
// apartment the rest relies on. The driver keeps no fields; what lasts between calls lives in the
// windows and the thread's input state.
int dpi_of(HWND h) {
  using GetDpi = UINT(WINAPI*)(HWND);
  // Looked up at run time, so the program also loads where user32 lacks this export.
  if (auto f = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"))))
    return static_cast<int>(f(h));
  // 96 is the unscaled DPI, at which px() returns its value unchanged.
  return 96;
}

// Sent key messages do not update the thread's key table, which GetKeyState reads, so a control
// asking for Shift or Alt would see it up. The whole table is read first to leave the other keys
// as they were.
void set_key(int vk, bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[vk] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}
void set_shift(bool down) {
  set_key(VK_SHIFT, down);
}

std::string utf8(const wchar_t* text) {
  if (!text) return {};
  // A UTF-16 unit needs at most three UTF-8 bytes, plus one for the terminator: three units get a
  // buffer of ten.
  std::string out(wcslen(text) * 3 + 1, '\0');
  // Length -1 makes the returned count include the terminator, so "ab" gives 3. A failure gives 0,
  // which leaves the string empty and skips the pop_back.
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(
      CP_UTF8, 0, text, -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  if (!out.empty()) out.pop_back();  // the terminator
  return out;
}

// What `draw` puts into a 32-bit bitmap of width x height, row by row as
// 0x00BBGGRR (the suite's colours; the bitmap holds 0x00RRGGBB); empty when
// no bitmap could be made.
std::vector<std::uint32_t> drawn(int width, int height, const std::function<void(HDC)>& draw) {
  BITMAPINFO bi{};
  // The negative height puts the top row first, so a pixel is at y * width + x; rows of 32-bit
  // pixels need no padding.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  draw(dc);
  // GDI may still hold drawing back in its batch, which must be finished before the bits are read
  // directly.
  GdiFlush();
  std::vector<std::uint32_t> out;
  if (bits) {
    const auto* rgb = static_cast<const std::uint32_t*>(bits);
    out.reserve(std::size_t(width) * height);
    // Swaps red and blue: 0x00112233 becomes 0x00332211.
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
      out.push_back(((rgb[i] & 0xFF) << 16) | (rgb[i] & 0xFF00) | ((rgb[i] >> 16) & 0xFF));
  }
  // The bitmap has to leave the DC before it can be deleted, and its bits go with it, so the copy
  // is made first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
  return out;
}

// Roles not listed give kNone, as does the 0 that AccessibleObject::role returns when it gets no
// number.
window::AccessRole role_of(long r) {
  using window::AccessRole;
  switch (r) {
    case ROLE_SYSTEM_TEXT:
      return AccessRole::kEditableText;
    case ROLE_SYSTEM_GRAPHIC:
      return AccessRole::kGraphic;
    case ROLE_SYSTEM_PUSHBUTTON:
      return AccessRole::kPushButton;
    case ROLE_SYSTEM_STATICTEXT:
      return AccessRole::kStaticText;
    case ROLE_SYSTEM_LINK:
      return AccessRole::kLink;
    case ROLE_SYSTEM_PAGETABLIST:
      return AccessRole::kPageTabList;
    case ROLE_SYSTEM_PAGETAB:
      return AccessRole::kPageTab;
  }
  return AccessRole::kNone;
}

class Win32Driver final : public Driver {
 public:
  void start() override {
    // Must precede the first window of the process, or Windows refuses the change.
    become_dpi_aware();
    int argc = 0;
    window::init_services(argc, nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  void settle() override { pump(60); }
  void click(window::WindowHandle w, std::string_view control, int x, int y) override {
    HWND h = window::control_hwnd(w, control);
    // At 144 DPI, x = 10 becomes 15 pixels.
    const LPARAM at = MAKELPARAM(px(h, x), px(h, y));
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    settle();
  }
  void double_click(window::WindowHandle w, std::string_view control, int x, int y) override {
    HWND h = window::control_hwnd(w, control);
    const LPARAM at = MAKELPARAM(px(h, x), px(h, y));
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    // Sent directly, so it arrives whether or not the window's class asks for double clicks.
    SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    settle();
  }
  void alt_key(int vk) override {
    set_key(VK_MENU, true);
    // Kept for both messages, so the release goes to the window that got the press even if the
    // press moves the focus.
    HWND to = GetFocus();
    // Bit 29 says Alt is held; the 1 is the repeat count.
    const LPARAM alt = LPARAM{KF_ALTDOWN} << 16 | 1;
    SendMessageW(to, WM_SYSKEYDOWN, static_cast<WPARAM>(vk), alt);
    // The press may have destroyed the window. The two top bits mark a key that was down and is
    // now released.
    if (IsWindow(to)) SendMessageW(to, WM_SYSKEYUP, static_cast<WPARAM>(vk), alt | 0xC0000000);
    set_key(VK_MENU, false);
    settle();
  }
  void key(int vk, bool shift) override {
    if (shift) set_shift(true);
    HWND to = GetFocus();
    // Bypasses the message loop, so TranslateMessage never sees the key and no WM_CHAR follows
    // from it.
    SendMessageW(to, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    if (IsWindow(to)) SendMessageW(to, WM_KEYUP, static_cast<WPARAM>(vk), 0xC0000001);
    // Let go before settling, so work done while pumping sees Shift up.
    if (shift) set_shift(false);
    settle();
  }
  void hover(window::WindowHandle w, std::string_view control) override {
    HWND h = window::control_hwnd(w, control);
    RECT on{};
    GetWindowRect(h, &on);
    // The real pointer has to be there too: TrackMouseEvent reports a leave at once when the
    // pointer is outside the window. The message's own (5, 5) is unscaled and need not match it.
    SetCursorPos((on.left + on.right) / 2, (on.top + on.bottom) / 2);
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    settle();
  }
  void hover_away(window::WindowHandle w) override {
    SetCursorPos(0, 0);
    // Reaches nested children as well, hovered or not.
    EnumChildWindows(
        window::window_hwnd(w),
        [](HWND h, LPARAM) {
          SendMessageW(h, WM_MOUSELEAVE, 0, 0);
          return TRUE;
        },
        0);
    settle();
  }
  void focus(window::WindowHandle w, std::string_view control) override {
    SetFocus(window::control_hwnd(w, control));
    settle();
  }
  std::string focused(window::WindowHandle w) override {
    HWND f = GetFocus();
    const window::WindowDescription& d = window::main_window_description();
    // Names come from the main window's description, so focus on a window not listed there, such
    // as the top-level one, gives an empty string.
    for (const window::ControlRecord& r : d.controls)
      if (f && window::control_hwnd(w, r.name) == f) return std::string(r.name);
    return {};
  }
  std::pair<int, int> selection(window::WindowHandle w, std::string_view control) override {
    DWORD from = 0, to = 0;
    // The pointers receive full 32-bit positions; the message's return value has only 16 bits for
    // each.
    SendMessageW(window::control_hwnd(w, control), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    return {static_cast<int>(from), static_cast<int>(to)};
  }
  std::uint32_t colour_at(window::WindowHandle w, std::string_view control, int x, int y) override {
    HWND h = window::control_hwnd(w, control);
    RECT r{};
    GetClientRect(h, &r);
    const std::vector<std::uint32_t> pixels = drawn(r.right, r.bottom, [h](HDC dc) {
      SendMessageW(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    const int px_x = px(h, x), px_y = px(h, y);
    // Past the right or bottom edge the answer is 0, the same value as black.
    if (pixels.empty() || px_x >= r.right || px_y >= r.bottom) return 0;
    return pixels[std::size_t(px_y) * r.right + px_x];
  }
  bool seen(window::WindowHandle w, std::string_view control) override {
    // Checks the visible style of the window and all its parents; being covered by another window
    // does not matter.
    return IsWindowVisible(window::control_hwnd(w, control)) != FALSE;
  }
  std::wstring tool_tip(window::WindowHandle w, std::string_view control) override {
    // The tooltip controls are popups of the thread, owned by the top-level
    // window; the one with a tool for this control gives its text.
    struct Find {
      HWND control;
      std::wstring text;
    } find{window::control_hwnd(w, control), {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) {
          auto* f = reinterpret_cast<Find*>(lp);
          wchar_t cls[64] = {};
          GetClassNameW(h, cls, 64);
          if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
          wchar_t text[256] = {};
          TTTOOLINFOW ti{};
          ti.cbSize = sizeof ti;
          // A tool is found by both fields, so this matches tools registered with the control as
          // their window and as their id.
          ti.hwnd = f->control;
          ti.uId = reinterpret_cast<UINT_PTR>(f->control);
          ti.lpszText = text;
          SendMessageW(h, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
          f->text = text;
          // FALSE ends the search at the first text found.
          return f->text.empty() ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.text;
  }
  std::vector<std::uint32_t> ring(window::WindowHandle w, std::string_view control) override {
    HWND h = window::control_hwnd(w, control);
    // Finishes pending painting, frame included, because the pixels are copied from the screen.
    RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
    RECT r{};
    GetWindowRect(h, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const std::vector<std::uint32_t> pixels = drawn(width, height, [h, width, height](HDC dc) {
      // The window DC starts at the window's own corner, frame included, where a client DC would
      // miss the frame.
      HDC screen = GetWindowDC(h);
      BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
      ReleaseDC(h, screen);
    });
    std::vector<std::uint32_t> out;
    // Goes row by row and takes each corner once: 4 x 3 pixels give 4 + 2 + 4 = 10.
    for (int y = 0; !pixels.empty() && y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
          out.push_back(pixels[std::size_t(y) * width + x]);
    return out;
  }
  Accessible accessible(window::WindowHandle w, std::string_view control) override {
    const AccessibleObject a(window::control_hwnd(w, control));
    if (!a) return {};
    return {.role = role_of(a.role()),
            .name = utf8(a.name().c_str()),
            .focusable = (a.state() & STATE_SYSTEM_FOCUSABLE) != 0,
            .press = !a.default_action().empty()};
  }
  bool press_accessible(window::WindowHandle w, std::string_view control) override {
    const AccessibleObject a(window::control_hwnd(w, control));
    // Does not pump afterwards, unlike the input calls, so posted work may still be waiting.
    return a && a.press() == S_OK;
  }
  std::vector<Page> pages(window::WindowHandle w, std::string_view control) override {
    const AccessibleObject a(window::control_hwnd(w, control));
    std::vector<Page> out;
    if (!a) return out;
    for (long id : a.page_tabs())
      out.push_back({utf8(a.name(id).c_str()), (a.state(id) & STATE_SYSTEM_SELECTED) != 0});
    return out;
  }
  bool choose_page(window::WindowHandle w, std::string_view control, int page) override {
    const AccessibleObject a(window::control_hwnd(w, control));
    if (!a) return false;
    const std::vector<long> tabs = a.page_tabs();
    if (page < 0 || page >= static_cast<int>(tabs.size())) return false;
    // `page` counts page tabs, not child ids: with tabs at ids 2 and 3, page 0 presses 2.
    return a.press(tabs[static_cast<std::size_t>(page)]) == S_OK;
  }
  window::SystemColours system_colours() override {
    // GetSysColor already gives 0x00BBGGRR, so nothing is swapped.
    return {.button_text = GetSysColor(COLOR_BTNTEXT),
            .button_face = GetSysColor(COLOR_BTNFACE),
            .light = GetSysColor(COLOR_3DHILIGHT),
            .mid = GetSysColor(COLOR_3DSHADOW),
            .shadow = GetSysColor(COLOR_3DDKSHADOW)};
  }

 private:
  // MulDiv rounds to the nearest pixel: 7 at 144 DPI is 10.5 and gives 11.
  static int px(HWND h, int v) { return MulDiv(v, dpi_of(h), 96); }
};

}  // namespace

Driver& driver() {
  // Made on the first call and kept until the program ends, so the reference stays valid.
  static Win32Driver d;
  return d;
}

}  // namespace suite
