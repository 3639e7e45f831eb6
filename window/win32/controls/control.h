// A control of the Win32 layer: a real child window of its kind's class
// (a timer: none), and what the kinds share for making and painting it.
#pragma once

#include <optional>
#include <string>

#include "platform.h"
#include "window/description.h"
#include "window/start_pictures.h"
#include "window/toolkit.h"
#include "window/toolkit_calls.h"

namespace window::win32 {

class Win32Window;

// A control of this layer: every Control of its windows is one.
class Win32Control : public Control {
 public:
  Win32Control(Win32Window& window, int index, const ControlRecord& record, RaiseEvent raise)
      : Control(record),
        window_(window),
        index_(index),
        raise_(std::move(raise)),
        rect_(record.rect) {}

  int index() const { return index_; }
  Win32Window& window() const { return window_; }
  HWND hwnd() const { return hwnd_; }
  // Creates the child window under `parent` at the record's rectangle,
  // visible only when the record starts shown.
  virtual bool create(HWND parent, int child_id, StartPictures& pictures) = 0;

  // The common state, on the child window.
  Rect rect() const override { return rect_; }
  void set_rect(const Rect& r) override;
  bool shown() const override;
  void set_shown(bool shown) override;
  bool enabled() const override;
  void set_enabled(bool enabled) override;
  bool visible() const override;
  bool holds_children() const override { return holder() != nullptr; }
  void hold(Control& child) override;
  void raise() override;

  // The child window at the control's rectangle, scaled to the screen.
  void place();
  // Where the controls lying in this one go.
  virtual HWND holder() const { return hwnd_; }
  // Paints what lies under a transparent child: the control's own background.
  virtual void paint_background(HDC /*dc*/) {}
  // For the advanced tab: a child shown only while its page is current.
  virtual bool holds_page_child(const Win32Control& /*child*/) const { return false; }
  virtual void set_page_child_wanted(Win32Control& /*child*/, bool /*visible*/) {}
  // For the advanced tab: where tab `tab` lies in its strip (client
  // coordinates), which a screen reader shows as the page's place.
  virtual RECT page_tab_rect(int /*tab*/) const { return {}; }
  // The child window's messages through child_proc from now on, its class's
  // procedure after it.
  void chain_proc();
  // Its messages pass through child_proc now: a kind whose non-client area
  // is its own has the system ask for it again.
  virtual void proc_chained() {}
  // For a kind of this layer's own classes: its window procedure, which
  // finds the control through own_control.
  virtual WNDPROC own_proc() const { return nullptr; }
  WNDPROC base_proc() const { return base_proc_; }
  // The class's procedure of the child window, for what the kind passes on.
  LRESULT call_base(HWND h, UINT msg, WPARAM wp, LPARAM lp) const;
  // The kind's window procedure, for messages the layer does not take.
  virtual LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& done);
  // A message of the child window to its parent that concerns this control
  // (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOREDIT).
  virtual std::optional<LRESULT> from_parent(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/) {
    return std::nullopt;
  }
  // The screen's scale changed: fonts and pixel sizes made again.
  virtual void apply_dpi() {}

 protected:
  // The window goes before its controls: nothing but the child window's
  // messages, which end with it, may reach the window from a control.
  Win32Window& window_;
  int index_;  // in the description
  RaiseEvent raise_;
  // Where the control is in its parent, in the description's units (pixels
  // at 96 dpi); the child window lies at this rectangle scaled.
  Rect rect_;
  HWND hwnd_ = nullptr;
  WNDPROC base_proc_ = nullptr;
};

// The classes of this layer's own kinds.
inline constexpr wchar_t kBoxClass[] = L"XinghengyiPicture";
inline constexpr wchar_t kLabelClass[] = L"XinghengyiLabel";
inline constexpr wchar_t kTabClass[] = L"XinghengyiTab";

// The child window of control `c` at its rectangle, scaled to the window's
// screen; visible from its making when the control starts shown (the window
// itself is still hidden), which asks less of the system than a show after.
HWND create_child(const Win32Control& c, const wchar_t* cls, const std::wstring& text, DWORD style,
                  HWND parent, int id);

// Paints what lies under `child` in its parent into `dc`, in the child's
// coordinates.
void paint_under(Win32Window& s, HWND child, HDC dc);

// Parent side of the children's notifications: forwarded to the child's control.
std::optional<LRESULT> forward_to_child(Win32Window& s, UINT msg, WPARAM wp, LPARAM lp);

// The painting messages of a kind that draws itself: no background erase (the
// paint covers the whole client area), WM_PAINT and WM_PRINTCLIENT through
// its paint(HDC).
template <typename Drawn>
std::optional<LRESULT> paint_message(Drawn& control, HWND h, UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_NCPAINT:
      return 0;  // no frame: nothing lies outside the client area
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      control.paint(dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      control.paint(reinterpret_cast<HDC>(wp));
      return 0;
  }
  return std::nullopt;
}

// The kinds of the system's classes are made without a border: their
// frames, where they have one, are drawn in the client area, so there is
// no non-client area to paint.
inline LRESULT skip_frame(bool& done) {
  done = true;
  return 0;
}

// A button clicked without the pointer (Enter, a screen reader's press): the
// notification that the system's click sends, and no mouse message, which
// would fire the common mouse events as if the user had pressed it.
inline void click_without_pointer(HWND button) {
  SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// The second press of a double click on a button of the system's class that
// this layer draws: the system would only tell of the double click; taken
// as a press, each of the two clicks clicks the button, as a press and
// release on an ordinary push button do.
inline LRESULT press_again(const Win32Control& c, HWND h, WPARAM wp, LPARAM lp, bool& done) {
  done = true;
  return c.call_base(h, WM_LBUTTONDOWN, wp, lp);
}

}  // namespace window::win32
