// The window runtime: start-up services, loading a window from its
// description, the message loop, property access, events, fatal errors and
// the orderly end. The program is a set of event handlers over one window;
// each handler reads and writes control properties addressed by window,
// control name and property number.
//
// Threads: every function here belongs to the UI thread, except
// set_property, which any thread may call (see there).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/description.h"
#include "window/properties.h"
#include "window/values.h"

namespace window {

// A loaded window, copyable and cheap. A handle whose window is gone is
// harmless: set_property drops the call, get_property is a fatal error.
struct WindowHandle {
  std::uint32_t id = 0;
  friend bool operator==(WindowHandle, WindowHandle) = default;
};

// Arguments of an event in their order a, b, c, by event number
// (window/description.h):
//   event::kLeftDown .. kMouseMove  a = x, b = y in the control's client area, c = key state
//   event::kKeyDown, kKeyUp         a = key code, b = key state
//   event::kCharacter               a = character code
//   event::kWheel                   a = notches (delta / 120), b = key state
//   others                          none
// Key state bits: 1 Ctrl, 2 Shift, 4 Alt.
struct EventArgs {
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
};
inline constexpr std::int32_t kKeyCtrl = 1, kKeyShift = 2, kKeyAlt = 4;

// A handler runs on the UI thread, inside the event that the window
// description binds it to, and is given the window that raised the event.
using Handler = std::function<void(WindowHandle)>;

// The program's handlers by the ids that the description's bindings name
// (Binding::handler). A binding whose id is missing here, or whose function
// is empty, runs nothing.
using HandlerRegistry = std::map<std::string, Handler, std::less<>>;

// Start-up step 1: the window system's services (the application object).
// Call once, first, on the thread that becomes the UI thread. Does nothing
// when an application object already exists (tests create their own).
void init_services(int& argc, char** argv);

// Adds a routine to the exit routines, which the orderly end runs in order of
// registration. Registering a routine that is already in the list does
// nothing.
void register_exit_routine(void (*routine)());

// Builds the window and its controls from the description, fires its created
// event while it is still hidden, shows it and fires event::kFocusGained at
// the control that holds the focus. Any failure (for example a settings stream of
// a version above its kind's) is fatal_error(none, "载入启动窗口失败").
WindowHandle load_window(const WindowDescription& description, HandlerRegistry handlers);

// True while the window exists (from load_window until it is closed).
bool window_exists(WindowHandle window);

// Processes messages until the last window is closed; returns 0.
int run_message_loop();

// Reads property `number` (window/properties.h) of the control named
// `control` (UTF-8, as in the description), or of the window itself when
// `control` is empty. 0 to 7 are every control's (prop::kLeft ...
// prop::kMousePointer); 8 and up are the kind's own (prop::kContent: the
// text in an edit box now). An unknown window or control:
// fatal_error(none, "指定窗口尚未载入"). UI thread only.
Value get_property(WindowHandle window, std::string_view control, int number);

// Writes a property; the value is converted to the property's type (an empty
// text stands for a missing value). Left and top are clamped to
// -32627..32627, width and height to 0..32627. Examples: a transparent
// label's prop::kCaption and prop::kTextColour; a picture box's
// prop::kPicture (bytes, decoded by their first bytes; empty or undecodable
// bytes leave the background); a timer's prop::kInterval.
//
// Any thread may call it. On the UI thread the change happens at once. From
// another thread the value is taken and handed to the UI thread, which
// applies it at its next message; a picture is decoded first, on the calling
// thread, and the box only adopts the frames and repaints. Writes from one
// thread arrive in their order; writes from several threads arrive in the
// order in which their calls finish. If the window is gone by then, or
// already is, the call is dropped.
void set_property(WindowHandle window, std::string_view control, int number, Value value);

// A control named together with its kind, for reads and writes that the
// compiler checks: a property number of another kind does not compile.
//   constexpr Named<Kind::kSuperBtn> kCalc{"超级按钮1"};
//   set_property(w, kCalc, prop::super_btn::kCaption, v);  // compiles
//   set_property(w, kCalc, prop::kCaption, v);             // does not
template <Kind K>
struct Named {
  std::string_view name;
};
template <Kind K, prop::NumberOf<K> N>
void set_property(WindowHandle window, Named<K> control, N number, Value value) {
  set_property(window, control.name, number.value, std::move(value));
}
template <Kind K, prop::NumberOf<K> N>
Value get_property(WindowHandle window, Named<K> control, N number) {
  return get_property(window, control.name, number.value);
}

// Runs the handler bound to event `event` of the control (empty name: the
// window), if any, synchronously. Unbound events are dropped. UI thread only.
void fire_event(WindowHandle window, std::string_view control, int event, EventArgs args = {});

// Labels whose shown results the user may copy. A right-button release over
// one of them, after its events have run, opens a context menu: "复制" puts
// that label's caption on the clipboard, "复制全部结果" the text that
// `copy_all` composes (GBK) for the window. An entry with nothing to copy is
// left out; with neither, no menu opens. The clipboard gets the text as
// Unicode, whatever the program's own texts are.
struct CopyGroup {
  std::vector<std::string> labels;  // transparent labels, by name
  std::function<std::string(WindowHandle)> copy_all;
};

// Gives every label of the group the copy menu; a name that is not a
// transparent label of the window is skipped. UI thread only.
void add_copy_group(WindowHandle window, CopyGroup group);

// Shows the error box, title "错误", text
//   "运行时出错!\r\n\r\n" ["错误代码：" code "\r\n\r\n"] ["错误信息：" message "\r\n"]
// (message as GBK), then runs the orderly end with exit code -1.
[[noreturn]] void fatal_error(std::optional<std::int32_t> code,
                              std::optional<std::string> message_gbk);

// The orderly end: closes any window left, runs the exit routines in order,
// flushes stdout and stderr and ends the process at once with `exit_code`.
// Fetch workers still running are not waited for.
[[noreturn]] void end_program(int exit_code);

}  // namespace window
