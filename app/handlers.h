// The program's handlers: what each bound event of the main window does.
// The description's bindings name them by id; program_handlers() fills the
// registry that load_window is given.
#pragma once

#include <functional>

#include "window/runtime.h"

namespace app {

// The handlers that the online part provides. Each runs on the UI thread
// and is given the window that raised the event; an empty one runs nothing.
//   start_fetch_cycle  tick of the fetch timer: start one fetch worker and return at once
//   open_first_blog    left press on the first link label
//   open_second_blog   left press on the second link label
struct OnlineHandlers {
  window::Handler start_fetch_cycle;
  window::Handler open_first_blog;
  window::Handler open_second_blog;
};

// The registry of every handler the main window's description binds: the two
// calculators (inputs read from their edit boxes, results written to their
// labels) and the online ones.
window::HandlerRegistry program_handlers(OnlineHandlers online);

}  // namespace app
