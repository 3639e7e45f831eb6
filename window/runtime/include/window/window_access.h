// A loaded window seen from outside, for tests and tools that drive it. Not
// for handlers: they use properties (runtime.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window/runtime.h"

namespace window {

// The child identifier given at creation (100, 110, ... in creation order).
int control_child_id(WindowHandle window, std::string_view control);

// The current settings of an extension control as a stream; empty otherwise.
Bytes save_control(WindowHandle window, std::string_view control);

// The focus order, by control name.
std::vector<std::string> focus_order(WindowHandle window);

// Sees every event that fire_event is given, bound or not, before its handler
// runs. An empty function removes the observer.
using EventObserver =
    std::function<void(WindowHandle, std::string_view control, int event, const EventArgs&)>;
void set_event_observer(EventObserver observer);

// Closes and destroys the window at once (as the user closing it does).
void close_window(WindowHandle window);

}  // namespace window
