// The runtime's own parts that the toolkit does not see.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "window/toolkit.h"
#include "window/toolkit_calls.h"

namespace window {

// A write from another thread waiting for the UI thread.
struct Pending {
  std::string control;
  int number;
  Value value;
  std::optional<PreparedPicture> ready;  // a picture decoded by the writer
};

// A loaded window's state, in the registry that any thread may consult.
struct WindowState {
  WindowHandle handle;
  const WindowDescription* description = nullptr;
  HandlerRegistry handlers;
  std::unique_ptr<NativeWindow> top;
  std::vector<std::unique_ptr<Control>> controls;  // by description index
  std::vector<int> focus_order;                    // description indexes
  bool opened = false;                             // open_window has run
  // Values set from other threads, applied on the UI thread.
  std::mutex mailbox_mutex;
  std::vector<Pending> mailbox;
};

// Gives the state a handle and enters it in the registry.
WindowHandle register_window(std::shared_ptr<WindowState> state);

// From a thread other than the UI thread: queues the write for the UI
// thread's next message. Returns false (the call is dropped) when the
// window is gone.
bool post_property(WindowHandle w, std::string_view control, int number, Value value,
                   std::optional<PreparedPicture> ready);

[[noreturn]] void not_loaded();

// Every window loaded now.
std::vector<std::shared_ptr<WindowState>> loaded_windows();

// Tells each timer of the window whether its ticks are heard: a handler is
// bound to them, or an event observer is set.
void hear_ticks(WindowState& s);

}  // namespace window
