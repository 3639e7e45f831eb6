// The top-level window: the classic fixed frame with the window's icons, the
// focus kept across activations, the messages it takes for its controls,
// the screen scale.

#include "top_window.h"

#include <optional>
#include <string>

#include "assets/assets.h"
#include "controls/control.h"
#include "drawing.h"
#include "event_relay.h"
#include "win32_text.h"

namespace window::win32 {
namespace {

// Top-level windows not yet destroyed: the loop ends with the last.
int g_windows = 0;

RECT client_rect(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

// An icon from the embedded .ico at the size the system asks for.
HICON load_icon(std::string_view name, int size) {
  const std::span<const std::uint8_t> bytes = assets::get(name);
  if (bytes.size() < 6) return nullptr;
  const int offset = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(bytes.data()), TRUE, size, size,
                                                 LR_DEFAULTCOLOR);
  if (offset <= 0 || static_cast<std::size_t>(offset) >= bytes.size()) return nullptr;
  return CreateIconFromResourceEx(const_cast<PBYTE>(bytes.data() + offset),
                                  static_cast<DWORD>(bytes.size() - offset), TRUE, 0x00030000, size,
                                  size, LR_DEFAULTCOLOR);
}

// The top-level class, registered at the first window's making with that
// window's icons (the embedded .ico `icon`, if any) and kept for the
// process: the window has them from its making, and under wine they go to
// the X server once, not again at each WM_SETICON. The class keeps its one
// name, by which the installer finds a running program. Says whether the
// class's icons are those of `icon`; a window with another icon sets its
// own.
bool top_class_shows(std::string_view icon) {
  static std::optional<std::string> class_icon;  // once the class is registered
  if (!class_icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = top_window_proc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kTopClass;
    if (!icon.empty()) {
      wc.hIcon = load_icon(icon, GetSystemMetrics(SM_CXICON));
      wc.hIconSm = load_icon(icon, GetSystemMetrics(SM_CXSMICON));
    }
    const bool iconic = wc.hIcon && wc.hIconSm;
    if (!iconic) {
      if (wc.hIcon) DestroyIcon(wc.hIcon);
      if (wc.hIconSm) DestroyIcon(wc.hIconSm);
      wc.hIcon = wc.hIconSm = nullptr;
    }
    if (!RegisterClassExW(&wc)) return false;
    class_icon = iconic ? std::string(icon) : std::string();
  }
  return !icon.empty() && *class_icon == icon;
}

bool start_minimised(WORD show) {
  return show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE ||
         show == SW_FORCEMINIMIZE;
}

// The system's screen scale, and the frame around a client area at a scale,
// through the calls that systems before Windows 10 1607 lack.
int system_dpi() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using GetDpi = UINT(WINAPI*)();
  if (auto f = reinterpret_cast<GetDpi>(
          reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForSystem"))))
    return static_cast<int>(f());
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

void adjust_for_dpi(RECT& r, DWORD style, DWORD ex, int dpi) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  if (auto f = reinterpret_cast<Adjust>(
          reinterpret_cast<void*>(GetProcAddress(user, "AdjustWindowRectExForDpi"))))
    f(&r, style, FALSE, ex, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&r, style, FALSE, ex);
}

}  // namespace

int open_windows() {
  return g_windows;
}

Win32Window::~Win32Window() {
  if (hwnd_ && !destroyed_) DestroyWindow(hwnd_);
  if (hwnd_) --g_windows;
  if (icon_small_) DestroyIcon(icon_small_);
  if (icon_big_) DestroyIcon(icon_big_);
}

bool Win32Window::create() {
  const WindowRecord& wr = description_of(state_).window;
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (wr.minimize_button) style |= WS_MINIMIZEBOX;
  if (wr.maximize_button) style |= WS_MAXIMIZEBOX;
  const DWORD ex = wr.always_on_top ? WS_EX_TOPMOST : 0;
  dpi_ = system_dpi();
  RECT outer{0, 0, px(wr.client.width), px(wr.client.height)};
  adjust_for_dpi(outer, style, ex, dpi_);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  const bool class_icons = top_class_shows(wr.icon);
  hwnd_ = CreateWindowExW(ex, kTopClass, to_wide(wr.title).c_str(), style, left, top, width, height,
                          nullptr, nullptr, instance(), this);
  if (!hwnd_) return false;
  ++g_windows;
  by_hwnd_[hwnd_] = -1;
  if (class_icons) return true;
  icon_small_ = load_icon(wr.icon, GetSystemMetrics(SM_CXSMICON));
  icon_big_ = load_icon(wr.icon, GetSystemMetrics(SM_CXICON));
  if (icon_small_)
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_small_));
  if (icon_big_) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_big_));
  return true;
}

Rect Win32Window::outer_rect() const {
  RECT f{};
  GetWindowRect(hwnd_, &f);
  return {logical(f.left), logical(f.top), logical(f.right - f.left), logical(f.bottom - f.top)};
}

void Win32Window::relay_events() {
  // The loader's stacking is done: a raise from now on moves the window.
  in_order_.clear();
  for (const auto& c : controls_of(state_)) static_cast<Win32Control&>(*c).chain_proc();
}

int Win32Window::show_with_focus() {
  // A launcher's wish to start minimised (a shortcut set so) is kept; any
  // other show state opens the window as it is described, fixed in size and
  // without a maximise box. With no show state from the launcher the window
  // is shown by position, with the children's erase left to their first
  // paints just below: erased while the window appears, each would ask the
  // system for a device context of its own, and wine serves that slowly.
  STARTUPINFOW start{};
  start.cb = sizeof start;
  GetStartupInfoW(&start);
  if (start.dwFlags & STARTF_USESHOWWINDOW)
    ShowWindow(hwnd_, start_minimised(start.wShowWindow) ? start.wShowWindow : SW_SHOWNORMAL);
  else
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_DEFERERASE);
  // The window opens when it is shown, painted or not (it may start
  // minimised): its timers and animations count from here.
  open_window(state_);
  UpdateWindow(hwnd_);
  SetForegroundWindow(hwnd_);
  give_focus();
  return focused();
}

int Win32Window::focused() const {
  const Win32Control* c = control_of(GetFocus());
  return c ? c->index() : -1;
}

void Win32Window::focus(int index, Move) {
  SetFocus(control(index).hwnd());
}

void Win32Window::close() {
  if (!destroyed_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

Win32Control* Win32Window::control_of(HWND h) const {
  auto it = by_hwnd_.find(h);
  if (it == by_hwnd_.end() || it->second < 0) return nullptr;
  return &control(it->second);
}

Win32Control& Win32Window::control(int index) const {
  return static_cast<Win32Control&>(control_at(state_, static_cast<std::size_t>(index)));
}

void Win32Window::focus_leaves_hidden() {
  HWND f = GetFocus();
  if (!f || !IsChild(hwnd_, f) || IsWindowVisible(f)) return;
  move_focus(state_, true, false);
}

void Win32Window::give_focus() {
  HWND target = last_focus_ && IsWindow(last_focus_) ? last_focus_ : nullptr;
  if (!target && !focus_order_of(state_).empty())
    target = control(focus_order_of(state_).front()).hwnd();
  if (target) SetFocus(target);
}

LRESULT Win32Window::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kTakeMail:
      drain_mailbox(handle_of(state_).id);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH b = CreateSolidBrush(colour_ref(description_of(state_).window.background));
      RECT r = client_rect(h);
      FillRect(reinterpret_cast<HDC>(wp), &r, b);
      DeleteObject(b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(h, f)) last_focus_ = f;
      } else {
        give_focus();
      }
      return 0;
    case WM_SETFOCUS:
      give_focus();
      return 0;
    case WM_TIMER:
      if (auto t = timers_.find(wp); t != timers_.end()) {
        t->second(event::kTick);
        return 0;
      }
      break;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      // The parent side of a child's message goes to that child's control.
      HWND child = msg == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem
                                      : reinterpret_cast<HWND>(lp);
      if (Win32Control* c = control_of(child))
        if (auto r = c->from_parent(msg, wp, lp)) return *r;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      // The window's own mouse events.
      relay_input(*this, nullptr, h, msg, wp, lp);
      return 0;
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_DPICHANGED: {
      // Moved to a screen of another scale: every child at its rectangle
      // scaled anew, fonts made for the new scale, the frame where the
      // system suggests.
      dpi_ = HIWORD(wp);
      for (const auto& c : controls_of(state_)) {
        auto& k = static_cast<Win32Control&>(*c);
        k.apply_dpi();
        k.place();
      }
      const RECT* to = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(h, nullptr, to->left, to->top, to->right - to->left, to->bottom - to->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
      return 0;
    }
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The session ends: the exit routines run before the system ends us.
      if (wp) end_program(0);
      return 0;
    case WM_DESTROY:
      // The loop takes the window out of the registry once this is done.
      PostMessageW(nullptr, kEndSession, handle_of(state_).id, 0);
      return 0;
    case WM_NCDESTROY:
      destroyed_ = true;
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK top_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return DefWindowProcW(h, msg, wp, lp);
  }
  auto* top = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (msg == WM_NCDESTROY) SetWindowLongPtrW(h, GWLP_USERDATA, 0);
  if (!top) return DefWindowProcW(h, msg, wp, lp);
  return top->handle(h, msg, wp, lp);
}

}  // namespace window::win32
