// The Win32 toolkit under the shared runtime: the top-level window, a
// control's child window made from its record, input to events, the thread
// rule, the message loop and the error box.

#include <algorithm>

#include "assets/assets.h"
#include "decode/stored_pixels.h"
#include "win32_window.h"
#include "window/gbk.h"
#include "window/widgets_win32.h"

namespace window {
namespace win32 {
namespace {

DWORD g_ui_thread = 0;
// The controls whose child windows pass their messages through child_proc,
// by window; UI thread only.
std::unordered_map<HWND, Win32Control*> g_chained;
// The controls of this layer's own classes, by window, from just after the
// window is made: kept here, not in the window's own data, which the system
// would be asked for at each write. UI thread only.
std::unordered_map<HWND, Win32Control*> g_own;
// Top-level windows not yet destroyed: the loop ends with the last.
int g_windows = 0;

std::int32_t key_state() {
  return (GetKeyState(VK_CONTROL) < 0 ? kKeyCtrl : 0) |
         (GetKeyState(VK_SHIFT) < 0 ? kKeyShift : 0) | (GetKeyState(VK_MENU) < 0 ? kKeyAlt : 0);
}

std::int32_t mouse_key_state(WPARAM wp) {
  return (wp & MK_CONTROL ? kKeyCtrl : 0) | (wp & MK_SHIFT ? kKeyShift : 0) |
         (GetKeyState(VK_MENU) < 0 ? kKeyAlt : 0);
}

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

// The common events of a control's child window (`c`; nullptr for the
// window itself) and the keys that the window gives a meaning; a result when
// the message is used up here.
std::optional<LRESULT> relay_input(Win32Window& top, Win32Control* c, HWND h, UINT msg, WPARAM wp,
                                   LPARAM lp) {
  const WindowHandle w = top.state().handle;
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
    case WM_SETFOCUS:
      if (c && !top.showing()) fire_event(w, name, event::kFocusGained);
      break;
    case WM_KEYUP:
      fire_event(w, name, event::kKeyUp, {static_cast<std::int32_t>(wp), key_state()});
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
      if (c && c->accessible_role())
        if (auto r = answer_get_object(h, wp, lp, c->accessible_name(), from_utf8(c->record().name),
                                       c->accessible_role()))
          return *r;
      break;
  }
  return std::nullopt;
}

class Win32Toolkit final : public Toolkit {
 public:
  bool on_ui_thread() const override { return win32::on_ui_thread(); }

  std::unique_ptr<StartPictures> decode_ahead(std::vector<std::string_view> names) override {
    return std::make_unique<PicturesAhead>(names);
  }

  std::unique_ptr<NativeWindow> make_window(WindowState& s, StartPictures&) override {
    auto top = std::make_unique<Win32Window>(s);
    if (!top->create()) fatal_error(std::nullopt, gbk("载入启动窗口失败"));
    return top;
  }

  std::unique_ptr<Control> make_control(const ControlRecord& r, std::int32_t child_id,
                                        NativeWindow& window, StartPictures& pictures,
                                        RaiseEvent raise) override;

  bool controls_made(WindowState& s, StartPictures& pictures) override;

  std::unique_ptr<Prepared> prepare(const ControlRecord& r, int number, Value& value) override {
    return prepare_picture(r, number, value);
  }

  void run_loop() override {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      if (!m.hwnd && m.message == kEndSession) {
        destroy_window(static_cast<std::uint32_t>(m.wParam));
        if (g_windows == 0) break;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  // The box runs a loop of its own on whichever thread shows it.
  void error_box(const std::string& text) override {
    MessageBoxW(nullptr, to_wide(text).c_str(), L"\u9519\u8bef",
                MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
  }
};

// The control objects come first; their child windows follow together once
// all are made (controls_made).
std::unique_ptr<Control> Win32Toolkit::make_control(const ControlRecord& r, std::int32_t,
                                                    NativeWindow& window, StartPictures&,
                                                    RaiseEvent raise) {
  auto& top = static_cast<Win32Window&>(window);
  const WindowState& s = top.state();
  const int index = static_cast<int>(&r - s.description->controls.data());
  return make_kind(top, index, r, std::move(raise));
}

// The child windows, each under its parent's holder: parents before the
// controls they hold, and the children of one parent in the description's
// order. A new child window goes below its siblings, so this order is the
// stacking itself (earlier in front) and the loader's raise pass has nothing
// to move.
bool Win32Toolkit::controls_made(WindowState& s, StartPictures& pictures) {
  auto& top = static_cast<Win32Window&>(*s.top);
  const WindowDescription& d = *s.description;
  const std::size_t n = d.controls.size();
  std::vector<int> parent(n, -1), depth(n, 0);
  for (std::size_t k = 0; k < n; ++k)
    if (!d.controls[k].parent.empty()) parent[k] = find_control(d, d.controls[k].parent);
  for (std::size_t k = 0; k < n; ++k)
    // A chain longer than the controls is a loop: those stay under the window.
    for (int p = parent[k], steps = 0; p >= 0 && steps <= static_cast<int>(n);
         p = parent[static_cast<std::size_t>(p)], ++steps)
      ++depth[k];
  std::vector<int> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<int>(k);
  std::stable_sort(order.begin(), order.end(), [&depth](int a, int b) {
    return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
  });
  std::vector<bool> made(n, false);
  for (int index : order) {
    const auto k = static_cast<std::size_t>(index);
    auto& c = static_cast<Win32Control&>(*s.controls[k]);
    HWND into = top.hwnd();
    if (const int p = parent[k]; p >= 0 && made[static_cast<std::size_t>(p)])
      if (HWND holder =
              static_cast<Win32Control&>(*s.controls[static_cast<std::size_t>(p)]).holder())
        into = holder;
    if (!c.create(into, c.child_id, static_cast<PicturesAhead&>(pictures))) return false;
    made[k] = true;
    if (HWND h = c.hwnd()) {
      top.add_child(h, index);
      top.made_in_order(into);
      if (d.controls[k].flags & kDisabled) EnableWindow(h, FALSE);
    }
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the top-level window

Win32Window::~Win32Window() {
  if (hwnd_ && !destroyed_) DestroyWindow(hwnd_);
  if (hwnd_) --g_windows;
  if (icon_small_) DestroyIcon(icon_small_);
  if (icon_big_) DestroyIcon(icon_big_);
}

bool Win32Window::create() {
  const WindowRecord& wr = state_.description->window;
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
  for (auto& c : state_.controls) static_cast<Win32Control&>(*c).chain_proc();
}

int Win32Window::show_with_focus() {
  showing_ = true;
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
  open();
  UpdateWindow(hwnd_);
  SetForegroundWindow(hwnd_);
  give_focus();
  showing_ = false;
  return focused();
}

int Win32Window::focused() const {
  const Win32Control* c = control_of(GetFocus());
  return c ? c->index() : -1;
}

void Win32Window::focus(int index, Move how) {
  HWND w = control(index).hwnd();
  SetFocus(w);
  // An edit box reached by the keys has its text selected; one reached
  // because the focus had to go somewhere keeps the caret at the end.
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (lstrcmpiW(cls, L"Edit") == 0) {
    const bool by_keys = how != Move::kQuiet;
    const LPARAM end = GetWindowTextLengthW(w);
    SendMessageW(w, EM_SETSEL, by_keys ? 0 : end, by_keys ? -1 : end);
  }
}

void Win32Window::open() {
  if (opened_) return;
  opened_ = true;
  for (auto& c : state_.controls) c->window_opened();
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
  return static_cast<Win32Control&>(*state_.controls[static_cast<std::size_t>(index)]);
}

void Win32Window::focus_leaves_hidden() {
  HWND f = GetFocus();
  if (!f || !IsChild(hwnd_, f) || IsWindowVisible(f)) return;
  move_focus(state_, true, false);
}

void Win32Window::give_focus() {
  HWND target = last_focus_ && IsWindow(last_focus_) ? last_focus_ : nullptr;
  if (!target && !state_.focus_order.empty()) target = control(state_.focus_order.front()).hwnd();
  if (target) SetFocus(target);
}

LRESULT Win32Window::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kTakeMail:
      drain_mailbox(state_.handle.id);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH b = CreateSolidBrush(colour_ref(state_.description->window.background));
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
      for (auto& c : state_.controls) {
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
      PostMessageW(nullptr, kEndSession, state_.handle.id, 0);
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

// ---------------------------------------------------------------- the controls' child windows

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
      holder && holder->holds_page_child(hwnd_)) {
    holder->set_page_child_wanted(hwnd_, shown);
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

std::wstring Win32Control::accessible_name() const {
  return from_utf8(record().name);
}

LRESULT Win32Control::handle(HWND, UINT, WPARAM, LPARAM, bool& done) {
  done = false;
  return 0;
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

LRESULT Win32Control::call_base(HWND h, UINT msg, WPARAM wp, LPARAM lp) const {
  return base_proc_ ? CallWindowProcW(base_proc_, h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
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
  const WindowHandle w = c->window().state().handle;
  // The common events first; the control's own handling follows, unless an
  // event's handler closed the window.
  if (auto r = relay_input(c->window(), c, h, msg, wp, lp)) return *r;
  if (!window_exists(w)) return 0;
  bool done = false;
  const LRESULT r = c->handle(h, msg, wp, lp, done);
  if (done) return r;
  return c->call_base(h, msg, wp, lp);
}

// ---------------------------------------------------------------- pictures

namespace {

// The pixels kept beside an embedded picture (NAME.pixels), or nothing.
std::span<const std::uint8_t> stored_pixels_of(std::string_view name) {
  std::string stored(name);
  stored += ".pixels";
  return assets::get(stored);
}

}  // namespace

PicturesAhead::PicturesAhead(const std::vector<std::string_view>& names) {
  for (std::string_view name : names) {
    // An icon file is the window's, which the system reads at the sizes it
    // asks for; nothing decodes it here.
    if (name.empty() || name.ends_with(".ico") || ahead_.count(name)) continue;
    // Reading kept pixels takes less than starting a thread.
    if (!stored_pixels_of(name).empty()) continue;
    ahead_.emplace(std::string(name), std::async(std::launch::async, [name] {
                                        const auto b = assets::get(name);
                                        return decode_bytes(Bytes(b.begin(), b.end()));
                                      }).share());
  }
}

std::optional<Picture> PicturesAhead::picture(std::string_view name) {
  if (auto it = ahead_.find(name); it != ahead_.end()) return it->second.get();
  if (auto kept = decode::read_stored_pixels(stored_pixels_of(name)))
    return Picture{std::move(*kept)};
  const auto b = assets::get(name);
  return decode_bytes(Bytes(b.begin(), b.end()));
}

bool on_ui_thread() {
  return g_ui_thread != 0 && GetCurrentThreadId() == g_ui_thread;
}

HINSTANCE instance() {
  return GetModuleHandleW(nullptr);
}

}  // namespace win32

using namespace win32;

Toolkit& toolkit() {
  static Win32Toolkit tk;
  return tk;
}

void init_services(int&, char**) {
  static bool done = false;
  if (done) return;
  done = true;
  g_ui_thread = GetCurrentThreadId();
  register_classes();
}

HWND window_hwnd(WindowHandle window) {
  auto s = find_window(window);
  return s && s->top ? static_cast<Win32Window&>(*s->top).hwnd() : nullptr;
}

HWND control_hwnd(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return nullptr;
  Control* c = lookup(*s, control);
  return c ? static_cast<Win32Control*>(c)->hwnd() : nullptr;
}

}  // namespace window
