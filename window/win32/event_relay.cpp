// The input relay: a child window's messages to the common events and the
// window's keys, before the kind and its class see them.

#include "event_relay.h"

#include <string>
#include <unordered_map>

#include "accessibility.h"
#include "controls/control.h"
#include "top_window.h"
#include "win32_text.h"

namespace window::win32 {
namespace {

// The controls whose child windows pass their messages through child_proc,
// by window; UI thread only.
std::unordered_map<HWND, Win32Control*> g_chained;
// The controls of this layer's own classes, by window, from just after the
// window is made: kept here, not in the window's own data, which the system
// would be asked for at each write. UI thread only.
std::unordered_map<HWND, Win32Control*> g_own;

std::int32_t key_state() {
  return (GetKeyState(VK_CONTROL) < 0 ? kKeyCtrl : 0) |
         (GetKeyState(VK_SHIFT) < 0 ? kKeyShift : 0) | (GetKeyState(VK_MENU) < 0 ? kKeyAlt : 0);
}

std::int32_t mouse_key_state(WPARAM wp) {
  return (wp & MK_CONTROL ? kKeyCtrl : 0) | (wp & MK_SHIFT ? kKeyShift : 0) |
         (GetKeyState(VK_MENU) < 0 ? kKeyAlt : 0);
}

}  // namespace

std::optional<LRESULT> relay_input(Win32Window& top, Win32Control* c, HWND h, UINT msg, WPARAM wp,
                                   LPARAM lp) {
  const WindowHandle w = handle_of(top.state());
  const std::string name(c ? c->record().name : std::string_view{});
  const int index = c ? c->index() : -1;
  auto mouse = [&](int event) {
    // In the description's units, as every rectangle.
    fire_event(w, name, event,
               {top.logical(static_cast<std::int16_t>(LOWORD(lp))),
                top.logical(static_cast<std::int16_t>(HIWORD(lp))), mouse_key_state(wp)});
  };
  switch (msg) {
    case WM_LBUTTONDOWN:
      mouse(event::kLeftDown);
      break;
    case WM_LBUTTONUP:
      mouse(event::kLeftUp);
      break;
    case WM_LBUTTONDBLCLK:
      mouse(event::kLeftDoubleClick);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      mouse(event::kRightDown);
      break;
    case WM_RBUTTONUP:
      mouse(event::kRightUp);
      break;
    case WM_MOUSEMOVE:
      mouse(event::kMouseMove);
      break;
    case WM_MOUSEWHEEL:
      fire_event(
          w, name, event::kWheel,
          {GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA, mouse_key_state(GET_KEYSTATE_WPARAM(wp))});
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      fire_event(w, name, event::kKeyUp, {static_cast<std::int32_t>(wp), key_state()});
      break;
    // A key held with Alt (and F10) is the system's: its events fire, and the
    // system goes on with it (Alt+F4 closes the window).
    case WM_SYSKEYDOWN:
      fire_event(w, name, event::kKeyDown, {static_cast<std::int32_t>(wp), key_state()});
      if (!window_exists(w)) return 0;
      break;
    case WM_KEYDOWN: {
      fire_event(w, name, event::kKeyDown, {static_cast<std::int32_t>(wp), key_state()});
      if (!window_exists(w)) return 0;
      WindowState& s = top.state();
      if (act_on_key(s, index, key_action(s, index, static_cast<std::int32_t>(wp), key_state())))
        return 0;
      break;
    }
    case WM_CHAR: {
      // Tab, Enter and Esc were the window's keys; the box never sees them.
      if (wp == '\t' || wp == '\r' || wp == '\n' || wp == 0x1B) return 0;
      if (wp >= 0x20) {
        const wchar_t ch = static_cast<wchar_t>(wp);
        for (unsigned char b : from_wide(std::wstring_view(&ch, 1)))
          fire_event(w, name, event::kCharacter, {b, 0, 0});
        if (!window_exists(w)) return 0;
      }
      break;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | c->call_base(h, msg, wp, lp);
    case WM_GETOBJECT:
      if (c)
        if (auto r = answer_get_object(*c, wp, lp)) return *r;
      break;
  }
  return std::nullopt;
}

void Win32Control::chain_proc() {
  if (!hwnd_ || base_proc_) return;
  // In the map before the first message can come through child_proc.
  g_chained[hwnd_] = this;
  // A class of this layer sends its messages through child_proc itself
  // (own_class_proc); a system class's window procedure is replaced.
  if (WNDPROC own = own_proc()) {
    base_proc_ = own;
    return;
  }
  base_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(child_proc)));
  proc_chained();
}

void own_window(HWND h, Win32Control& c) {
  g_own[h] = &c;
}

Win32Control* own_control(HWND h) {
  const auto it = g_own.find(h);
  return it == g_own.end() ? nullptr : it->second;
}

LRESULT CALLBACK own_class_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_chained.count(h)) return child_proc(h, msg, wp, lp);
  const auto it = g_own.find(h);
  if (it == g_own.end()) return DefWindowProcW(h, msg, wp, lp);
  const WNDPROC kind = it->second->own_proc();
  if (msg == WM_NCDESTROY) g_own.erase(it);
  return kind(h, msg, wp, lp);
}

LRESULT CALLBACK child_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = g_chained.find(h);
  if (it == g_chained.end()) return DefWindowProcW(h, msg, wp, lp);
  Win32Control* c = it->second;
  if (msg == WM_NCDESTROY) {
    // The window's last message goes to its own procedure; nothing of ours
    // runs for it any more.
    g_chained.erase(it);
    if (c->own_proc()) return own_class_proc(h, msg, wp, lp);
    const WNDPROC base = c->base_proc();
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    return CallWindowProcW(base, h, msg, wp, lp);
  }
  const WindowHandle w = handle_of(c->window().state());
  // The common events first; the control's own handling follows, unless an
  // event's handler closed the window.
  if (auto r = relay_input(c->window(), c, h, msg, wp, lp)) return *r;
  if (!window_exists(w)) return 0;
  bool done = false;
  const LRESULT r = c->handle(h, msg, wp, lp, done);
  if (done) return r;
  return c->call_base(h, msg, wp, lp);
}

}  // namespace window::win32
