// The runtime's own parts that the toolkit does not see.
#pragma once

#include <memory>
#include <vector>

#include "window/toolkit.h"

namespace window {

// Gives the state a handle and enters it in the registry.
WindowHandle register_window(std::shared_ptr<WindowState> state);

// From a thread other than the UI thread: queues the write for the UI
// thread's next message. Returns false (the call is dropped) when the
// window is gone.
bool post_property(WindowHandle w, std::string_view control, int number, Value value,
                   std::unique_ptr<Prepared> ready);

[[noreturn]] void not_loaded();

// Every window loaded now.
std::vector<std::shared_ptr<WindowState>> loaded_windows();

// Tells each timer of the window whether its ticks are heard: a handler is
// bound to them, or an event observer is set.
void hear_ticks(WindowState& s);

}  // namespace window
