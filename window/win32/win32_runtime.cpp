// The runtime on USER and GDI: the registry and the mailbox, loading a window
// from its description, property access, events and the window's keys, the
// message loop, the error box and the orderly end.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "assets/assets.h"
#include "win32_window.h"
#include "window/gbk.h"
#include "window/widgets_win32.h"

namespace window {
namespace win32 {
namespace {

std::mutex g_registry_mutex;
std::map<std::uint32_t, std::shared_ptr<WindowState>> g_windows;
std::uint32_t g_next_id = 1;
DWORD g_ui_thread = 0;
EventObserver g_observer;

std::mutex g_exit_mutex;
std::vector<void (*)()> g_exit_routines;
std::atomic<bool> g_ending{false};

constexpr int kFirstChildId = 100, kChildIdStep = 10;
constexpr std::int32_t kPositionLimit = 32627;

WindowHandle register_window(std::shared_ptr<WindowState> state) {
  std::lock_guard lock(g_registry_mutex);
  state->handle = WindowHandle{g_next_id++};
  g_windows[state->handle.id] = state;
  return state->handle;
}

// Takes the window out of the registry and destroys its windows.
void destroy_window(std::uint32_t id) {
  std::shared_ptr<WindowState> s;
  {
    std::lock_guard lock(g_registry_mutex);
    auto it = g_windows.find(id);
    if (it == g_windows.end()) return;
    s = it->second;
    g_windows.erase(it);
  }
  HWND top = s->top;
  s->top = nullptr;
  if (top && IsWindow(top)) DestroyWindow(top);
  if (s->icon_small) DestroyIcon(s->icon_small);
  if (s->icon_big) DestroyIcon(s->icon_big);
}

void destroy_all_windows() {
  std::vector<std::uint32_t> ids;
  {
    std::lock_guard lock(g_registry_mutex);
    for (const auto& [id, s] : g_windows) ids.push_back(id);
  }
  for (std::uint32_t id : ids) destroy_window(id);
}

[[noreturn]] void not_loaded() {
  fatal_error(std::nullopt, gbk("指定窗口尚未载入"));
}

std::int32_t key_state() {
  return (GetKeyState(VK_CONTROL) < 0 ? kKeyCtrl : 0) |
         (GetKeyState(VK_SHIFT) < 0 ? kKeyShift : 0) | (GetKeyState(VK_MENU) < 0 ? kKeyAlt : 0);
}

std::int32_t mouse_key_state(WPARAM wp) {
  return (wp & MK_CONTROL ? kKeyCtrl : 0) | (wp & MK_SHIFT ? kKeyShift : 0) |
         (GetKeyState(VK_MENU) < 0 ? kKeyAlt : 0);
}

void drain_mailbox(std::uint32_t id) {
  std::shared_ptr<WindowState> s = find_window(WindowHandle{id});
  if (!s) return;
  std::vector<Pending> items;
  {
    std::lock_guard lock(s->mailbox_mutex);
    items.swap(s->mailbox);
  }
  for (Pending& p : items) {
    if (!window_exists(WindowHandle{id})) return;
    if (!p.prepared) {
      set_property(WindowHandle{id}, p.control, p.number, std::move(p.value));
      continue;
    }
    Control* c = s->control(p.control);
    if (!c) not_loaded();
    // The bytes and the frames move into the box; nothing is copied.
    c->adopt_picture(std::move(std::get<Bytes>(p.value)), std::move(p.picture));
  }
}

bool post_property(WindowHandle window, std::string_view control, int number, Value value,
                   bool prepared, std::optional<Picture> picture) {
  std::lock_guard lock(g_registry_mutex);
  auto it = g_windows.find(window.id);
  if (it == g_windows.end() || !it->second->top) return false;
  WindowState& s = *it->second;
  bool first;
  {
    std::lock_guard mail(s.mailbox_mutex);
    first = s.mailbox.empty();
    s.mailbox.push_back(
        {std::string(control), number, std::move(value), prepared, std::move(picture)});
  }
  if (first) PostMessageW(s.top, kTakeMail, 0, 0);
  return true;
}

RECT client_rect(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

// The rectangle of a control within its parent, in the description's units.
Rect rect_of(const Control& c) {
  return c.rect;
}

// The child window at the control's rectangle, scaled to the screen.
void place(const WindowState& s, const Control& c) {
  if (!c.hwnd()) return;
  SetWindowPos(c.hwnd(), nullptr, s.px(c.rect.left), s.px(c.rect.top), s.px(c.rect.width),
               s.px(c.rect.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void set_rect(WindowState& s, Control& c, const Rect& r) {
  c.rect = r;
  place(s, c);
}

// A control on a tab page is shown only while its page is the current one.
void show(WindowState& s, Control& c, bool visible) {
  if (!c.hwnd()) return;
  if (Control* holder = s.control_of(GetParent(c.hwnd()));
      holder && holder->holds_page_child(c.hwnd())) {
    holder->set_page_child_wanted(c.hwnd(), visible);
    return;
  }
  ShowWindow(c.hwnd(), visible ? SW_SHOWNA : SW_HIDE);
  if (!visible) s.focus_leaves_hidden();
}

Value get_common(const Control& c, int number) {
  const Rect r = rect_of(c);
  switch (number) {
    case prop::kLeft:
      return r.left;
    case prop::kTop:
      return r.top;
    case prop::kWidth:
      return r.width;
    case prop::kHeight:
      return r.height;
    case prop::kTag:
      return c.tag;
    case prop::kVisible:
      return c.hwnd() && (GetWindowLongW(c.hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    case prop::kDisabled:
      return c.hwnd() && !IsWindowEnabled(c.hwnd());
    case prop::kMousePointer:
      return c.pointer;
  }
  return std::int32_t{0};
}

void set_common(WindowState& s, Control& c, int number, const Value& v) {
  Rect r = rect_of(c);
  switch (number) {
    case prop::kLeft:
      r.left = std::clamp(to_int(v), -kPositionLimit, kPositionLimit);
      return set_rect(s, c, r);
    case prop::kTop:
      r.top = std::clamp(to_int(v), -kPositionLimit, kPositionLimit);
      return set_rect(s, c, r);
    case prop::kWidth:
      r.width = std::clamp(to_int(v), 0, kPositionLimit);
      return set_rect(s, c, r);
    case prop::kHeight:
      r.height = std::clamp(to_int(v), 0, kPositionLimit);
      return set_rect(s, c, r);
    case prop::kTag:
      c.tag = to_text(v);
      return;
    case prop::kVisible:
      return show(s, c, to_bool(v));
    case prop::kDisabled:
      if (c.hwnd()) EnableWindow(c.hwnd(), !to_bool(v));
      return;
    case prop::kMousePointer:
      c.pointer = to_int(v);
      return;
  }
}

Value get_window(const WindowState& s, int number) {
  RECT f{};
  GetWindowRect(s.top, &f);
  switch (number) {
    case prop::kLeft:
      return s.logical(f.left);
    case prop::kTop:
      return s.logical(f.top);
    case prop::kWidth:
      return s.logical(f.right - f.left);
    case prop::kHeight:
      return s.logical(f.bottom - f.top);
    case prop::kTag:
      return std::string();
    case prop::kVisible:
      return IsWindowVisible(s.top) != FALSE;
    case prop::kDisabled:
      return !IsWindowEnabled(s.top);
    case prop::kTitle:
      return s.description->window.title;
  }
  return std::int32_t{0};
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

LRESULT CALLBACK top_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// 1. The window itself, hidden: the classic fixed frame around the client
// size, centred by its outer rectangle on the primary display.
bool create_top(WindowState& s) {
  const WindowRecord& wr = s.description->window;
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (wr.minimize_button) style |= WS_MINIMIZEBOX;
  if (wr.maximize_button) style |= WS_MAXIMIZEBOX;
  const DWORD ex = wr.always_on_top ? WS_EX_TOPMOST : 0;
  s.dpi = system_dpi();
  RECT outer{0, 0, s.px(wr.client.width), s.px(wr.client.height)};
  adjust_for_dpi(outer, style, ex, s.dpi);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  s.top = CreateWindowExW(ex, kTopClass, to_wide(wr.title).c_str(), style, left, top, width, height,
                          nullptr, nullptr, instance(), &s);
  if (!s.top) return false;
  s.by_hwnd[s.top] = -1;
  s.icon_small = load_icon(wr.icon, GetSystemMetrics(SM_CXSMICON));
  s.icon_big = load_icon(wr.icon, GetSystemMetrics(SM_CXICON));
  if (s.icon_small)
    SendMessageW(s.top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(s.icon_small));
  if (s.icon_big) SendMessageW(s.top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(s.icon_big));
  return true;
}

[[noreturn]] void load_failed(WindowHandle handle) {
  destroy_window(handle.id);
  fatal_error(std::nullopt, gbk("载入启动窗口失败"));
}

// 2. and 3. The controls from the last record back to the first, each in
// its parent; earlier records lie in front.
void create_controls(WindowState& s) {
  const WindowDescription& d = *s.description;
  s.controls.resize(d.controls.size());
  for (std::size_t k = 0; k < d.controls.size(); ++k) {
    s.controls[k] = make_control(s, static_cast<int>(k), d.controls[k]);
    if (!s.controls[k]) load_failed(s.handle);
  }
  // Parents before children: a record's parent may come later in the list.
  std::vector<bool> made(d.controls.size(), false);
  int child_id = kFirstChildId;
  std::vector<int> ids(d.controls.size());
  for (std::size_t k = d.controls.size(); k-- > 0;) {
    ids[k] = child_id;
    child_id += kChildIdStep;
  }
  std::function<void(std::size_t)> make = [&](std::size_t k) {
    if (made[k]) return;
    made[k] = true;
    const ControlRecord& r = d.controls[k];
    HWND parent = s.top;
    if (!r.parent.empty()) {
      const int p = find_control(d, r.parent);
      if (p < 0) load_failed(s.handle);
      make(static_cast<std::size_t>(p));
      parent = s.controls[static_cast<std::size_t>(p)]->holder();
      if (!parent) load_failed(s.handle);
    }
    Control& c = *s.controls[k];
    c.child_id = ids[k];
    if (!c.create(parent, ids[k])) load_failed(s.handle);
    if (c.hwnd()) {
      s.by_hwnd[c.hwnd()] = static_cast<int>(k);
      SetWindowSubclass(c.hwnd(), child_proc, 1, reinterpret_cast<DWORD_PTR>(&c));
      if (r.flags & kDisabled) EnableWindow(c.hwnd(), FALSE);
    }
  };
  for (std::size_t k = d.controls.size(); k-- > 0;) make(k);
  // Stacking among siblings: from the last to the first, each raised to the top.
  for (std::size_t k = d.controls.size(); k-- > 0;)
    if (HWND w = s.controls[k]->hwnd())
      SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (std::size_t k = 0; k < d.controls.size(); ++k) {
    if (d.controls[k].kind != Kind::kPageControl) continue;
    int page = 0;
    for (std::string_view child : d.controls[k].children) {
      if (child.empty()) {
        ++page;
        continue;
      }
      const int c = find_control(d, child);
      if (c >= 0 && s.controls[static_cast<std::size_t>(c)]->hwnd())
        s.controls[k]->add_to_page(s.controls[static_cast<std::size_t>(c)]->hwnd(), page);
    }
  }
}

// The focus order: tab-order key, then falling description order.
void order_focus(WindowState& s) {
  const WindowDescription& d = *s.description;
  for (std::size_t k = 0; k < d.controls.size(); ++k) {
    const ControlRecord& r = d.controls[k];
    if (s.controls[k]->can_focus() && (r.flags & kVisible) && !(r.flags & kDisabled) &&
        (r.flags & kTabStop))
      s.focus_order.push_back(static_cast<int>(k));
  }
  std::stable_sort(s.focus_order.begin(), s.focus_order.end(), [&d](int a, int b) {
    const int ka = d.controls[static_cast<std::size_t>(a)].tab_key,
              kb = d.controls[static_cast<std::size_t>(b)].tab_key;
    return ka != kb ? ka < kb : a > b;
  });
}

// 5. The controls whose visible bit is set; a later page's stay hidden.
void show_controls(WindowState& s) {
  for (std::size_t k = 0; k < s.controls.size(); ++k)
    show(s, *s.controls[k], (s.description->controls[k].flags & kVisible) != 0);
}

void give_focus(WindowState& s) {
  HWND target = s.last_focus && IsWindow(s.last_focus) ? s.last_focus : nullptr;
  if (!target && !s.focus_order.empty())
    target = s.controls[static_cast<std::size_t>(s.focus_order.front())]->hwnd();
  if (target) SetFocus(target);
}

LRESULT CALLBACK top_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = reinterpret_cast<WindowState*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return DefWindowProcW(h, msg, wp, lp);
  }
  if (!s) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case kTakeMail:
      drain_mailbox(s->handle.id);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH b = CreateSolidBrush(colour_ref(s->description->window.background));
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
        if (f && IsChild(h, f)) s->last_focus = f;
      } else {
        give_focus(*s);
      }
      return 0;
    case WM_SETFOCUS:
      give_focus(*s);
      return 0;
    case WM_TIMER:
      if (wp >= 1 && wp <= s->controls.size()) {
        const std::string name(s->description->controls[wp - 1].name);
        fire_event(s->handle, name, event::kTick);
        return 0;
      }
      break;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      break;
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_DPICHANGED: {
      // Moved to a screen of another scale: every child at its rectangle
      // scaled anew, fonts made for the new scale, the frame where the
      // system suggests.
      s->dpi = HIWORD(wp);
      for (auto& c : s->controls) {
        c->apply_dpi();
        place(*s, *c);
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
    case WM_DESTROY: {
      const std::uint32_t id = s->handle.id;
      s->top = nullptr;
      PostMessageW(nullptr, kEndSession, id, 0);
      return 0;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      break;
  }
  // The parent side of a child's message goes to that child's control.
  if (msg == WM_COMMAND || msg == WM_DRAWITEM || msg == WM_CTLCOLOREDIT ||
      msg == WM_CTLCOLORSTATIC) {
    HWND child = msg == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem
                                    : reinterpret_cast<HWND>(lp);
    if (Control* c = s->control_of(child))
      if (auto r = c->from_parent(msg, wp, lp)) return *r;
  }
  // The window's own mouse events.
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      child_proc(h, msg, wp, lp, 0, 0);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK top_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  return top_proc(h, msg, wp, lp);
}

bool on_ui_thread() {
  return g_ui_thread != 0 && GetCurrentThreadId() == g_ui_thread;
}

HINSTANCE instance() {
  return GetModuleHandleW(nullptr);
}

std::shared_ptr<WindowState> find_window(WindowHandle w) {
  std::lock_guard lock(g_registry_mutex);
  auto it = g_windows.find(w.id);
  return it == g_windows.end() ? nullptr : it->second;
}

Control* WindowState::control(std::string_view name) {
  const int i = find_control(*description, name);
  return i < 0 ? nullptr : controls[static_cast<std::size_t>(i)].get();
}

Control* WindowState::control_of(HWND h) {
  auto it = by_hwnd.find(h);
  if (it == by_hwnd.end() || it->second < 0) return nullptr;
  return controls[static_cast<std::size_t>(it->second)].get();
}

void WindowState::move_focus(bool forward, bool by_keys) {
  if (focus_order.empty()) return;
  const HWND current = GetFocus();
  int at = -1;
  for (std::size_t i = 0; i < focus_order.size(); ++i)
    if (controls[static_cast<std::size_t>(focus_order[i])]->hwnd() == current)
      at = static_cast<int>(i);
  const int n = static_cast<int>(focus_order.size());
  for (int step = 1; step <= n; ++step) {
    const int i =
        at < 0 ? (forward ? step - 1 : n - step) : ((at + (forward ? step : -step)) % n + n) % n;
    HWND w = controls[static_cast<std::size_t>(focus_order[static_cast<std::size_t>(i)])]->hwnd();
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
    SetFocus(w);
    // An edit box reached by the keys has its text selected; one reached
    // because the focus had to go somewhere keeps the caret at the end.
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (lstrcmpiW(cls, L"Edit") == 0) {
      const LPARAM end = GetWindowTextLengthW(w);
      SendMessageW(w, EM_SETSEL, by_keys ? 0 : end, by_keys ? -1 : end);
    }
    return;
  }
}

void WindowState::focus_leaves_hidden() {
  HWND f = GetFocus();
  if (!f || !top || !IsChild(top, f) || IsWindowVisible(f)) return;
  move_focus(true, false);
}

std::optional<Picture> WindowState::embedded_picture(std::string_view name) {
  if (auto it = pictures_ahead.find(name); it != pictures_ahead.end()) return it->second.get();
  const auto b = assets::get(name);
  return decode_bytes(Bytes(b.begin(), b.end()));
}

void WindowState::open() {
  if (opened) return;
  opened = true;
  for (auto& c : controls) c->window_opened();
}

std::wstring Control::accessible_name() const {
  return from_utf8(record_.name);
}

LRESULT Control::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done) {
  (void)h;
  (void)msg;
  (void)wp;
  (void)lp;
  done = false;
  return 0;
}

LRESULT CALLBACK child_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* c = reinterpret_cast<Control*>(ref);
  WindowState* s = nullptr;
  std::string name;
  if (c) {
    s = &c->window();
    name = std::string(c->record().name);
  } else {
    s = reinterpret_cast<WindowState*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  }
  if (!s) return DefSubclassProc(h, msg, wp, lp);
  const WindowHandle w = s->handle;
  auto mouse = [&](int event) {
    // In the description's units, as every rectangle.
    fire_event(w, name, event,
               {s->logical(static_cast<std::int16_t>(LOWORD(lp))),
                s->logical(static_cast<std::int16_t>(HIWORD(lp))), mouse_key_state(wp)});
  };
  // The common events first; the control's own handling follows.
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
      if (c) fire_event(w, name, event::kFocusGained);
      break;
    case WM_KEYUP:
      fire_event(w, name, event::kKeyUp, {static_cast<std::int32_t>(wp), key_state()});
      break;
    case WM_KEYDOWN: {
      fire_event(w, name, event::kKeyDown, {static_cast<std::int32_t>(wp), key_state()});
      if (!window_exists(w)) return 0;
      const bool plain = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
      switch (wp) {
        case VK_TAB:
          if (!plain) break;
          s->move_focus(GetKeyState(VK_SHIFT) >= 0);
          return 0;
        case VK_RETURN:
          if (c && c->enter_clicks()) {
            SendMessageW(h, BM_CLICK, 0, 0);
            return 0;
          }
          if (s->description->window.enter_moves_focus) s->move_focus(true);
          return 0;
        case VK_ESCAPE:
        case VK_F1:
          return 0;
      }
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
      return DLGC_WANTALLKEYS | DefSubclassProc(h, msg, wp, lp);
    case WM_GETOBJECT:
      if (c && c->accessible_role())
        if (auto r = answer_get_object(h, wp, lp, c->accessible_name(), from_utf8(c->record().name),
                                       c->accessible_role()))
          return *r;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(h, child_proc, 1);
      break;
  }
  if (!c) return 0;
  if (!window_exists(w)) return 0;
  bool done = false;
  const LRESULT r = c->handle(h, msg, wp, lp, done);
  if (done) return r;
  return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace win32

using namespace win32;

void init_services(int&, char**) {
  static bool done = false;
  if (done) return;
  done = true;
  g_ui_thread = GetCurrentThreadId();
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  register_classes();
}

void register_exit_routine(void (*routine)()) {
  std::lock_guard lock(g_exit_mutex);
  for (auto r : g_exit_routines)
    if (r == routine) return;
  g_exit_routines.push_back(routine);
}

WindowHandle load_window(const WindowDescription& d, HandlerRegistry handlers) {
  auto state = std::make_shared<WindowState>();
  WindowState& s = *state;
  s.description = &d;
  s.handlers = std::move(handlers);
  // The pictures decode beside the making of the windows; each control
  // waits only for its own.
  for (const ControlRecord& r : d.controls) {
    std::string_view name;
    if (const auto* p = std::get_if<PicBoxProps>(&r.props)) name = p->picture;
    if (const auto* p = std::get_if<ButtonProps>(&r.props)) name = p->picture;
    if (name.empty() || s.pictures_ahead.count(name)) continue;
    s.pictures_ahead.emplace(std::string(name), std::async(std::launch::async, [name] {
                                                  const auto b = assets::get(name);
                                                  return decode_bytes(Bytes(b.begin(), b.end()));
                                                }).share());
  }
  if (!create_top(s)) fatal_error(std::nullopt, gbk("载入启动窗口失败"));
  const WindowHandle handle = register_window(state);
  create_controls(s);
  order_focus(s);
  show_controls(s);

  fire_event(handle, {}, event::kCreated);
  if (window_exists(handle)) {
    fire_event(handle, {}, event::kPositionKnown);
    fire_event(handle, {}, event::kSizeKnown);
  }
  if (window_exists(handle) && d.window.visible) {
    ShowWindow(s.top, SW_SHOWNORMAL);
    // The window opens when it is shown, painted or not (it may start
    // minimised): its timers and animations count from here.
    s.open();
    UpdateWindow(s.top);
    SetForegroundWindow(s.top);
    give_focus(s);
  }
  if (window_exists(handle) && !d.window.visible) s.open();
  return handle;
}

bool window_exists(WindowHandle w) {
  return find_window(w) != nullptr;
}

int run_message_loop() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    if (!m.hwnd && m.message == kEndSession) {
      destroy_window(static_cast<std::uint32_t>(m.wParam));
      bool any;
      {
        std::lock_guard lock(g_registry_mutex);
        any = !g_windows.empty();
      }
      if (!any) break;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  destroy_all_windows();
  return 0;
}

Value get_property(WindowHandle window, std::string_view control, int number) {
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s || !s->top) not_loaded();
  if (control.empty()) return get_window(*s, number);
  Control* c = s->control(control);
  if (!c) not_loaded();
  if (number < prop::kFirstOwn) return get_common(*c, number);
  return c->get(number);
}

void set_property(WindowHandle window, std::string_view control, int number, Value value) {
  if (!on_ui_thread()) {
    // A picture is decoded here, on the writer's thread; the UI thread only
    // adopts the frames.
    bool prepared = false;
    std::optional<Picture> picture;
    if (std::shared_ptr<WindowState> s = find_window(window); s && number >= prop::kFirstOwn) {
      if (Control* c = s->control(control); c && c->prepares_pictures(number)) {
        if (!std::holds_alternative<Bytes>(value)) value = to_bytes(value);
        // The picture shown already goes over as a plain write, which the
        // UI thread takes without a decode.
        if (!c->shows_bytes(std::get<Bytes>(value))) {
          prepared = true;
          picture = decode_bytes(std::get<Bytes>(value));
        }
      }
    }
    post_property(window, control, number, std::move(value), prepared, std::move(picture));
    return;
  }
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s || !s->top) return;
  if (control.empty()) {
    if (number == prop::kVisible) ShowWindow(s->top, to_bool(value) ? SW_SHOW : SW_HIDE);
    return;
  }
  Control* c = s->control(control);
  if (!c) not_loaded();
  if (number < prop::kFirstOwn)
    set_common(*s, *c, number, value);
  else
    c->set(number, value);
}

void fire_event(WindowHandle window, std::string_view control, int event, EventArgs args) {
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s) return;
  if (g_observer) g_observer(window, control, event, args);
  const std::vector<Binding>* bindings = &s->description->window.bindings;
  if (!control.empty()) {
    const int i = find_control(*s->description, control);
    if (i < 0) return;
    bindings = &s->description->controls[static_cast<std::size_t>(i)].bindings;
  }
  for (const Binding& b : *bindings)
    if (b.event == event) {
      auto h = s->handlers.find(b.handler);
      if (h != s->handlers.end() && h->second) h->second(window);
      return;
    }
}

void add_copy_group(WindowHandle window, CopyGroup group) {
  auto s = find_window(window);
  if (!s) return;
  for (const std::string& name : group.labels) {
    Control* c = s->control(name);
    if (!c || !c->offers_copy()) continue;
    std::function<std::string()> all;
    if (group.copy_all) all = [window, compose = group.copy_all] { return compose(window); };
    c->offer_copy(std::move(all));
  }
}

void fatal_error(std::optional<std::int32_t> code, std::optional<std::string> message) {
  std::string text = gbk("运行时出错!") + "\r\n\r\n";
  if (code) text += gbk("错误代码：") + std::to_string(*code) + "\r\n\r\n";
  if (message) text += gbk("错误信息：") + *message + "\r\n";
  MessageBoxW(nullptr, to_wide(text).c_str(), L"\u9519\u8bef",
              MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
  end_program(-1);
}

void end_program(int exit_code) {
  if (g_ending.exchange(true)) {
    if (on_ui_thread()) ExitProcess(static_cast<UINT>(exit_code));
    for (;;) Sleep(1000);
  }
  if (on_ui_thread()) destroy_all_windows();
  std::vector<void (*)()> routines;
  {
    std::lock_guard lock(g_exit_mutex);
    routines = g_exit_routines;
  }
  for (auto r : routines) r();
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(static_cast<UINT>(exit_code));
}

void set_event_observer(EventObserver observer) {
  g_observer = std::move(observer);
}

HWND window_hwnd(WindowHandle window) {
  auto s = find_window(window);
  return s ? s->top : nullptr;
}

HWND control_hwnd(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return nullptr;
  Control* c = s->control(control);
  return c ? c->hwnd() : nullptr;
}

int control_child_id(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return 0;
  Control* c = s->control(control);
  return c ? c->child_id : 0;
}

Bytes save_control(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return {};
  Control* c = s->control(control);
  return c ? c->save() : Bytes{};
}

std::vector<std::string> focus_order(WindowHandle window) {
  std::vector<std::string> out;
  auto s = find_window(window);
  if (!s) return out;
  for (int i : s->focus_order)
    out.emplace_back(s->description->controls[static_cast<std::size_t>(i)].name);
  return out;
}

void close_window(WindowHandle window) {
  destroy_window(window.id);
}

}  // namespace window
