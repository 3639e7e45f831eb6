// What a window toolkit layer implements for the shared runtime: the three
// classes below and window::toolkit(). The runtime (runtime.h) holds every
// rule that does not depend on a toolkit: the loader's steps, the registry
// of windows and the mailbox for writes from other threads, the common
// properties and their clamps, which control gets which event, the focus
// cycle, the copy groups and the orderly end; each kind's own rules are its
// model's (window/kinds/). What a layer may call of the runtime, and ask of
// a loaded window, is in window/toolkit_calls.h.
//
// Every member runs on the UI thread, except where it says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/description.h"
#include "window/runtime.h"
#include "window/start_pictures.h"
#include "window/values.h"

namespace window {

// Delivers a kind's own events (event::kClicked, event::kTick).
using RaiseEvent = std::function<void(int event)>;

// A control of a loaded window. The runtime asks it what it is through the
// questions below; the toolkit's kinds answer them.
class Control {
 public:
  explicit Control(const ControlRecord& record) : record_(record) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlRecord& record() const { return record_; }

  // Where it lies in its parent (a timer: the rectangle it was given).
  virtual Rect rect() const = 0;
  virtual void set_rect(const Rect& r) = 0;
  // Its own shown state (a control on a hidden page may be shown and not seen).
  virtual bool shown() const = 0;
  virtual void set_shown(bool shown) = 0;
  virtual bool enabled() const = 0;
  virtual void set_enabled(bool enabled) = 0;
  // Seen on screen now: shown, and every holder it lies in too.
  virtual bool visible() const { return shown(); }
  virtual bool can_focus() const { return false; }
  // Whether other controls may lie in it.
  virtual bool holds_children() const { return false; }
  // Puts `child` into this control, keeping its rectangle; on `page` when
  // this control has pages.
  virtual void hold(Control& /*child*/) {}
  virtual void put_on_page(Control& /*child*/, int /*page*/) {}
  // After the shown states are set: a control with pages shows its current one.
  virtual void show_current_page() {}
  // In front of the controls made before it.
  virtual void raise() {}

  // Enter on it presses it (a super button in its default style).
  virtual bool presses_on_enter() const { return false; }
  virtual void press() {}
  // It offers the copy menu when the program asks (a transparent label).
  virtual bool offers_copy() const { return false; }
  virtual void offer_copy(std::function<std::string()> /*copy_all*/) {}

  // The kind's own properties, prop::kFirstOwn and up.
  virtual Value get(int number) const = 0;
  virtual void set(int number, const Value& v) = 0;
  // Takes a picture decoded on the thread that wrote it (a picture box's
  // prop::kPicture).
  virtual void adopt(int /*number*/, PreparedPicture /*ready*/) {}
  // The current settings as a stream (extension kinds only).
  virtual Bytes save() const { return {}; }
  // Creation is complete (loading step 4).
  virtual void finish_creation() {}
  // The window is on screen for the first time (or, loaded hidden, loading
  // is done). Called once.
  virtual void window_opened() {}
  // The focus came to it: `by_keys` for Tab, Shift+Tab and Enter, not for a
  // move that hiding or disabling the focused control caused.
  virtual void focus_arrived(bool /*by_keys*/) {}
  // For a timer: whether a handler or the event observer hears its ticks
  // (IntervalTimer::set_heard).
  virtual void set_ticks_heard(bool /*heard*/) {}

  std::string tag;            // prop::kTag
  std::int32_t pointer = 0;   // prop::kMousePointer
  std::int32_t child_id = 0;  // from 100, rising by 10 in creation order

 private:
  const ControlRecord& record_;
};

// A loaded window's state: the runtime's, asked through toolkit_calls.h.
struct WindowState;

// The top-level window of a loaded window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  // Its outer rectangle, frame included.
  virtual Rect outer_rect() const = 0;
  virtual bool shown() const = 0;
  virtual void set_shown(bool shown) = 0;
  virtual bool enabled() const = 0;
  // After the controls are made and placed: their input becomes events
  // (fire_event) and the keys of key_action act.
  virtual void relay_events() = 0;
  // The focus order is known (WindowState::focus_order).
  virtual void order_focus() {}
  // Shows it and gives the focus to the first of the focus order; returns
  // the description index of the control that holds the focus, or -1.
  virtual int show_with_focus() = 0;
  // The description index of the control with the focus, or -1.
  virtual int focused() const = 0;
  // Gives the focus to control `index`, by Tab, Shift+Tab or quietly (the
  // control then hears of it through Control::focus_arrived).
  enum class Move { kTab, kBackTab, kQuiet };
  virtual void focus(int index, Move how) = 0;
  // Any thread: asks the UI thread to call drain_mailbox for this window at
  // its next message.
  virtual void post_mail() = 0;
  // Closes it as the user does; the window is destroyed once that is done.
  virtual void close() = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;
  // Any thread.
  virtual bool on_ui_thread() const = 0;
  // Once, before the first window: what the services need then
  // (the accessibility bridge).
  virtual void before_first_window() {}
  // Whether the window system reads the window's icon file itself at the
  // sizes it asks for: then it is not among the pictures decoded ahead.
  virtual bool reads_icon_itself() const { return false; }
  // The window of a state whose description is set, hidden.
  virtual std::unique_ptr<NativeWindow> make_window(WindowState& state,
                                                    StartPictures& pictures) = 0;
  // The control of a record, hidden, at its rectangle, in the window;
  // nothing when its settings cannot be read. Its child identifier
  // (Control::child_id) is set once it is made.
  virtual std::unique_ptr<Control> make_control(const ControlRecord& record, NativeWindow& window,
                                                StartPictures& pictures, RaiseEvent raise) = 0;
  // After every control of the window is made (each with its child
  // identifier), before they go into their parents: a toolkit that makes its
  // native children only now, in an order of its own. False when one of
  // them cannot be made.
  virtual bool controls_made(WindowState& /*state*/, StartPictures& /*pictures*/) { return true; }
  // Runs the loop; it returns once the last window is closed.
  virtual void run_loop() = 0;
  // Any thread: the error box with `text` (GBK), waiting for the user. Where
  // the toolkit can show no box (without a display; with Qt, elsewhere than
  // on the UI thread) the text goes to stderr.
  virtual void error_box(const std::string& text_gbk) = 0;
};

// The layer's toolkit; each toolkit layer defines it.
Toolkit& toolkit();

}  // namespace window
