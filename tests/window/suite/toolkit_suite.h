// The toolkit suite: the kinds' rules as a toolkit shows them, one table of
// cases that each toolkit layer runs against its own window (the Qt layer
// on the offscreen platform, the Win32 layer under wine). A layer gives the
// suite a Driver: real input to its controls and what they paint, in the
// description's units. Everything else the cases ask goes through the
// runtime's own calls (properties, the event observer, the focus order).
//
// To add a case: a row in one of the tables of toolkit_suite.cpp, or a
// TEST_F on ToolkitSuite when it needs input of a new sort (then a Driver
// call, in both drivers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window/accessible.h"
#include "window/kinds/look.h"
#include "window/runtime.h"

namespace suite {

class Driver {
 public:
  virtual ~Driver() = default;
  // Once, before the first window: the services and anything the layer's
  // tests need (the screen's scale awareness, an offscreen application).
  virtual void start() = 0;
  // Lets the window handle what is waiting for it.
  virtual void settle() = 0;
  // A left press and release at (x, y) of a control's client area.
  virtual void click(window::WindowHandle w, std::string_view control, int x, int y) = 0;
  // A double click there as the window system delivers it: press,
  // release, double click, release.
  virtual void double_click(window::WindowHandle w, std::string_view control, int x, int y) = 0;
  // A key pressed and released where the focus is (a virtual-key code),
  // Shift held when asked.
  virtual void key(int vk, bool shift = false) = 0;
  // The same with Alt held (the system's keys).
  virtual void alt_key(int vk) = 0;
  // The pointer over the control, or away from every control.
  virtual void hover(window::WindowHandle w, std::string_view control) = 0;
  virtual void hover_away(window::WindowHandle w) = 0;
  virtual void focus(window::WindowHandle w, std::string_view control) = 0;
  // The name of the control with the focus; empty for none.
  virtual std::string focused(window::WindowHandle w) = 0;
  // An edit box's selection, from and to, in characters.
  virtual std::pair<int, int> selection(window::WindowHandle w, std::string_view control) = 0;
  // The colour a control paints itself at (x, y) of its client area, 0x00BBGGRR.
  virtual std::uint32_t colour_at(window::WindowHandle w, std::string_view control, int x,
                                  int y) = 0;
  // Seen on screen: shown, and every control it lies in too.
  virtual bool seen(window::WindowHandle w, std::string_view control) = 0;
  // The hint a control shows while the pointer rests on it; empty for none.
  virtual std::wstring tool_tip(window::WindowHandle w, std::string_view control) = 0;
  // The outermost ring of pixels of a control's rectangle as the screen
  // shows it, 0x00BBGGRR: where a frame lies.
  virtual std::vector<std::uint32_t> ring(window::WindowHandle w, std::string_view control) = 0;

  // What a screen reader gets of a control through the layer's
  // accessibility interface, and its press (a button's or a link's).
  struct Accessible {
    window::AccessRole role = window::AccessRole::kNone;
    std::string name;  // UTF-8
    bool focusable = false;
    bool press = false;  // offers a press
  };
  virtual Accessible accessible(window::WindowHandle w, std::string_view control) = 0;
  virtual bool press_accessible(window::WindowHandle w, std::string_view control) = 0;
  // The pages a reader lists of a tab list, named, the current one
  // selected; and its press on page `page` (0 the first).
  struct Page {
    std::string name;  // UTF-8
    bool selected = false;
    friend bool operator==(const Page&, const Page&) = default;
  };
  virtual std::vector<Page> pages(window::WindowHandle w, std::string_view control) = 0;
  virtual bool choose_page(window::WindowHandle w, std::string_view control, int page) = 0;
  // The system's colours as the layer looks them up.
  virtual window::SystemColours system_colours() = 0;
};

// The layer's driver, defined by each layer's suite executable.
Driver& driver();

}  // namespace suite
