// The toolkit suite's driver for the Win32 layer: window messages to the
// child windows, their own paint (WM_PRINTCLIENT) read back.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "../suite/toolkit_suite.h"
#include "window/widgets_win32.h"

namespace suite {
namespace {

int dpi_of(HWND h) {
  using GetDpi = UINT(WINAPI*)(HWND);
  if (auto f = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"))))
    return static_cast<int>(f(h));
  return 96;
}

void set_shift(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

class Win32Driver final : public Driver {
 public:
  void start() override {
    using SetAwareness = BOOL(WINAPI*)(HANDLE);
    if (auto f = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
      f(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int argc = 0;
    window::init_services(argc, nullptr);
  }
  void settle() override {
    const DWORD until = GetTickCount() + 60;
    do {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      Sleep(5);
    } while (GetTickCount() < until);
  }
  void click(window::WindowHandle w, std::string_view control, int x, int y) override {
    HWND h = window::control_hwnd(w, control);
    const LPARAM at = MAKELPARAM(px(h, x), px(h, y));
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    settle();
  }
  void key(int vk, bool shift) override {
    if (shift) set_shift(true);
    HWND to = GetFocus();
    SendMessageW(to, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    if (IsWindow(to)) SendMessageW(to, WM_KEYUP, static_cast<WPARAM>(vk), 0xC0000001);
    if (shift) set_shift(false);
    settle();
  }
  void hover(window::WindowHandle w, std::string_view control) override {
    HWND h = window::control_hwnd(w, control);
    RECT on{};
    GetWindowRect(h, &on);
    SetCursorPos((on.left + on.right) / 2, (on.top + on.bottom) / 2);
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    settle();
  }
  void hover_away(window::WindowHandle w) override {
    SetCursorPos(0, 0);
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
    for (const window::ControlRecord& r : d.controls)
      if (f && window::control_hwnd(w, r.name) == f) return std::string(r.name);
    return {};
  }
  std::pair<int, int> selection(window::WindowHandle w, std::string_view control) override {
    DWORD from = 0, to = 0;
    SendMessageW(window::control_hwnd(w, control), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    return {static_cast<int>(from), static_cast<int>(to)};
  }
  std::uint32_t colour_at(window::WindowHandle w, std::string_view control, int x, int y) override {
    HWND h = window::control_hwnd(w, control);
    RECT r{};
    GetClientRect(h, &r);
    const int width = r.right, height = r.bottom;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    SendMessageW(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    std::uint32_t rgb = 0;
    const int px_x = px(h, x), px_y = px(h, y);
    if (bits && px_x < width && px_y < height)
      rgb = static_cast<const std::uint32_t*>(bits)[std::size_t(px_y) * width + px_x];
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
    // 0x00RRGGBB in the bitmap; the suite speaks 0x00BBGGRR.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  bool seen(window::WindowHandle w, std::string_view control) override {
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
          ti.hwnd = f->control;
          ti.uId = reinterpret_cast<UINT_PTR>(f->control);
          ti.lpszText = text;
          SendMessageW(h, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
          f->text = text;
          return f->text.empty() ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.text;
  }
  window::SystemColours system_colours() override {
    return {.button_text = GetSysColor(COLOR_BTNTEXT),
            .button_face = GetSysColor(COLOR_BTNFACE),
            .light = GetSysColor(COLOR_3DHILIGHT),
            .mid = GetSysColor(COLOR_3DSHADOW),
            .shadow = GetSysColor(COLOR_3DDKSHADOW)};
  }

 private:
  static int px(HWND h, int v) { return MulDiv(v, dpi_of(h), 96); }
};

}  // namespace

Driver& driver() {
  static Win32Driver d;
  return d;
}

}  // namespace suite
