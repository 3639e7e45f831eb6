// The top-level window of a loaded window on Win32: its frame, its focus,
// the messages it takes for its controls, its screen scale.
#pragma once

#include <map>
#include <set>

#include "platform.h"
#include "window/toolkit.h"
#include "window/toolkit_calls.h"

namespace window::win32 {

class Win32Control;

// The window messages of this layer.
inline constexpr UINT kTakeMail = WM_APP + 1;  // the mailbox holds writes for the UI thread
inline constexpr UINT kEndSession = WM_APP + 2;

// The top-level window of a loaded window.
class Win32Window final : public NativeWindow {
 public:
  explicit Win32Window(WindowState& state) : state_(state) {}
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;
  // The classic fixed frame around the client size, hidden, centred by its
  // outer rectangle on the primary display.
  bool create();

  WindowState& state() const { return state_; }
  HWND hwnd() const { return hwnd_; }
  // The window's screen scale: 96 is 100 %. The description's units scale
  // by dpi / 96 into the child windows' pixels.
  int dpi() const { return dpi_; }
  int px(int v) const { return MulDiv(v, dpi_, 96); }
  int logical(int v) const { return MulDiv(v, 96, dpi_); }

  Rect outer_rect() const override;
  bool shown() const override { return IsWindowVisible(hwnd_) != FALSE; }
  void set_shown(bool shown) override { ShowWindow(hwnd_, shown ? SW_SHOW : SW_HIDE); }
  bool enabled() const override { return IsWindowEnabled(hwnd_) != FALSE; }
  void relay_events() override;
  int show_with_focus() override;
  int focused() const override;
  void focus(int index, Move how) override;
  void post_mail() override { PostMessageW(hwnd_, kTakeMail, 0, 0); }
  void close() override;

  // The control of a child window of this window, or nullptr.
  Win32Control* control_of(HWND h) const;
  Win32Control& control(int index) const;
  // A control's child window is made: its messages find it from now on.
  void add_child(HWND h, int index) { by_hwnd_[h] = index; }
  // While the window loads: the children of `parent` lie in the order the
  // description gives them, earliest in front (made so), or no longer.
  void made_in_order(HWND parent) { in_order_.insert(parent); }
  void out_of_order(HWND parent) { in_order_.erase(parent); }
  bool in_order(HWND parent) const { return in_order_.count(parent) != 0; }
  // A timer's ticks, by the identifier it sets on this window.
  void add_timer(UINT_PTR id, RaiseEvent tick) { timers_[id] = std::move(tick); }
  // The control with the focus was hidden: the focus goes on without a key.
  void focus_leaves_hidden();

  // The top-level window's messages, from its creation on.
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);

 private:
  // The focus back where it was, or on the first of the focus order.
  void give_focus();

  WindowState& state_;
  // Set once at creation: other threads post to it. Destroyed as the user
  // closes it, before this object goes.
  HWND hwnd_ = nullptr;
  bool destroyed_ = false;
  HICON icon_small_ = nullptr, icon_big_ = nullptr;
  std::map<HWND, int> by_hwnd_;
  std::map<UINT_PTR, RaiseEvent> timers_;
  std::set<HWND> in_order_;
  HWND last_focus_ = nullptr;
  int dpi_ = 96;
};

// The top-level class is registered at the first window's making, with its
// icons; the installer finds a running program by the class's name.
inline constexpr wchar_t kTopClass[] = L"XinghengyiWindow";

// The top-level window's procedure.
LRESULT CALLBACK top_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// The top-level windows not yet destroyed: the loop ends with the last.
int open_windows();

}  // namespace window::win32
