// What every control of this layer does on its child window: its place,
// shown and enabled states, its holder and its stacking.

#include "controls/control.h"

#include "drawing.h"
#include "top_window.h"
#include "win32_text.h"

namespace window::win32 {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;

}  // namespace

HWND create_child(const Win32Control& c, const wchar_t* cls, const std::wstring& text, DWORD style,
                  HWND parent, int id) {
  const Win32Window& w = c.window();
  const Rect r = c.rect();
  if (c.record().flags & kVisible) style |= WS_VISIBLE;
  return CreateWindowExW(0, cls, text.c_str(), kChild | style, w.px(r.left), w.px(r.top),
                         w.px(r.width), w.px(r.height), parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), nullptr);
}

void paint_under(Win32Window& s, HWND child, HDC dc) {
  HWND parent = GetParent(child);
  POINT origin{0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  if (Win32Control* p = s.control_of(parent)) {
    p->paint_background(dc);
  } else {
    RECT r{};
    GetClientRect(parent, &r);
    fill(dc, r, colour_ref(description_of(s.state()).window.background));
  }
  RestoreDC(dc, saved);
}

std::optional<LRESULT> forward_to_child(Win32Window& s, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_COMMAND && msg != WM_DRAWITEM && msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC)
    return std::nullopt;
  HWND child = msg == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem
                                  : reinterpret_cast<HWND>(lp);
  if (Win32Control* c = s.control_of(child)) return c->from_parent(msg, wp, lp);
  return std::nullopt;
}

void Win32Control::place() {
  if (!hwnd_) return;
  SetWindowPos(hwnd_, nullptr, window_.px(rect_.left), window_.px(rect_.top),
               window_.px(rect_.width), window_.px(rect_.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Control::set_rect(const Rect& r) {
  rect_ = r;
  place();
}

bool Win32Control::shown() const {
  return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

// A control on a tab page is shown only while its page is the current one.
void Win32Control::set_shown(bool shown) {
  if (!hwnd_) return;
  if (Win32Control* holder = window_.control_of(GetParent(hwnd_));
      holder && holder->holds_page_child(*this)) {
    holder->set_page_child_wanted(*this, shown);
    return;
  }
  ShowWindow(hwnd_, shown ? SW_SHOWNA : SW_HIDE);
  if (!shown) window_.focus_leaves_hidden();
}

bool Win32Control::enabled() const {
  return !hwnd_ || IsWindowEnabled(hwnd_);
}

void Win32Control::set_enabled(bool enabled) {
  if (hwnd_) EnableWindow(hwnd_, enabled);
}

bool Win32Control::visible() const {
  return hwnd_ && IsWindowVisible(hwnd_);
}

void Win32Control::hold(Control& child) {
  auto& c = static_cast<Win32Control&>(child);
  if (!c.hwnd_ || GetParent(c.hwnd_) == holder()) return;
  SetParent(c.hwnd_, holder());
  // Put on top of the holder's children, out of the order they were made in.
  window_.out_of_order(holder());
  c.place();
}

// Stacking among siblings: the loader raises from the last to the first,
// which leaves children made in the description's order where they are.
void Win32Control::raise() {
  if (!hwnd_ || window_.in_order(GetParent(hwnd_))) return;
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT Win32Control::handle(HWND, UINT, WPARAM, LPARAM, bool& done) {
  done = false;
  return 0;
}

LRESULT Win32Control::call_base(HWND h, UINT msg, WPARAM wp, LPARAM lp) const {
  return base_proc_ ? CallWindowProcW(base_proc_, h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

}  // namespace window::win32
