// The window description: one record for the window and one per control, in
// description order. The order decides stacking (earlier in front among
// siblings) and, with the tab-order key, the focus order (equal keys: the
// later control first). The window is built from it once, at start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "window/values.h"

namespace window {

enum class Kind {
  kWindow,
  kEditBox,
  kPicBox,
  kButton,
  kTimer,
  kPageControl,
  kTransLabel,
  kSuperBtn
};

// The kind names as the description stores them: "window", "EditBox", ...
std::string_view kind_name(Kind kind);

// Record flags.
inline constexpr std::uint32_t kVisible = 1, kDisabled = 2, kTabStop = 4;

struct Rect {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Event numbers, as bindings and fire_event take them: 0 and up are the
// kind's own events in the kind's order, below 0 the common events that every
// visible kind has.
namespace event {
// A push button's or super button's click, a timer's tick, the window's
// creation (while it is still hidden) and its position and size made known.
inline constexpr std::int32_t kClicked = 0, kTick = 0, kCreated = 0;
inline constexpr std::int32_t kPositionKnown = 3, kSizeKnown = 4;
// The common events: mouse buttons, pointer, focus, keys, wheel.
inline constexpr std::int32_t kLeftDown = -1, kLeftUp = -2, kLeftDoubleClick = -3;
inline constexpr std::int32_t kRightDown = -4, kRightUp = -5, kMouseMove = -6;
inline constexpr std::int32_t kFocusGained = -7, kKeyDown = -9, kKeyUp = -10, kCharacter = -11;
inline constexpr std::int32_t kWheel = -12;
}  // namespace event

// An event bound to a handler, named by its id in the program's handler
// registry (runtime.h). The bindings of the description are the one place
// that says which runs for which event; an empty id runs nothing.
struct Binding {
  std::int32_t event = event::kCreated;  // event::...
  std::string_view handler;
};

// Kind-specific properties of the core kinds. Texts are GBK.
struct EditBoxProps {
  Font font = {};
  std::uint32_t text_colour = 0;
  std::uint32_t background = 0;
};
struct PicBoxProps {
  std::string_view picture = {};  // embedded file name, empty for none
  std::int32_t display_mode = 0;  // 0 natural size at top left, 1 stretch, 2 fit centred
  std::uint32_t background = kSystemFace;
  bool animate = true;
};
struct ButtonProps {
  std::string_view picture = {};  // embedded file name of the face bitmap
  std::string caption = {};
  bool multi_line = true;
  bool default_button = false;
};
struct TimerProps {
  std::int32_t interval = 0;  // ms
};
// The extension kinds keep their settings as a stream (settings_stream.h).
struct SettingsStream {
  Bytes data;
};
using KindProps = std::variant<std::monostate, EditBoxProps, PicBoxProps, ButtonProps, TimerProps,
                               SettingsStream>;

struct ControlRecord {
  std::string_view name;  // UTF-8; unique in the window
  Kind kind = Kind::kPicBox;
  std::string_view parent = {};  // empty: the window itself
  Rect rect = {};
  std::uint32_t flags = 0;
  std::int32_t tab_key = 0;
  // Controls lying in this one, in description order; in an advanced tab an
  // empty entry ends one page and begins the next.
  std::vector<std::string_view> children = {};
  KindProps props = {};
  std::vector<Binding> bindings = {};
};

struct WindowRecord {
  std::string title;      // GBK
  Rect outer;             // stored left and top (not used: the window is centred), outer size
  Rect client;            // client area size (left, top 0)
  std::string_view icon;  // embedded file name
  std::uint32_t background = 0;
  bool visible = true;
  bool minimize_button = true, maximize_button = false, always_on_top = true;
  bool enter_moves_focus = true, esc_closes = false;
  std::vector<Binding> bindings;
};

struct WindowDescription {
  WindowRecord window;
  std::vector<ControlRecord> controls;  // description order
};

// The index of the record named `name`, or -1.
int find_control(const WindowDescription& d, std::string_view name);

// The built-in description of the main window (34 controls).
const WindowDescription& main_window_description();

// The ids of the handlers that the main window's bindings name; the program
// registers a function under each (HandlerRegistry, runtime.h).
namespace handler_id {
inline constexpr std::string_view kCalcSupportPressure = "calc_support_pressure";
inline constexpr std::string_view kCalcFundFlow = "calc_fund_flow";
inline constexpr std::string_view kStartFetchCycle = "start_fetch_cycle";
inline constexpr std::string_view kOpenFirstBlog = "open_first_blog";
inline constexpr std::string_view kOpenSecondBlog = "open_second_blog";
}  // namespace handler_id

}  // namespace window
