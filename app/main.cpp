// 星衡仪: start-up in its fixed order, then the message loop, then the
// orderly end.
#include <cfenv>

#include "window/runtime.h"

// ONLINE: the online part's header(s) go here.

int main(int argc, char** argv) {
  // The calculators' arithmetic model: round to nearest, every exception
  // masked, on the UI thread, before anything else runs.
  std::fesetenv(FE_DFL_ENV);

  // 1. The window system's services.
  window::init_services(argc, argv);

  // 2. The one exit routine: it releases the stored banner.
  // ONLINE: window::register_exit_routine(<release the stored banner>);

  // 3. The start-up routine does nothing.

  // 4. The start window, with the handlers that the online part provides.
  window::ExternalHandlers handlers;
  // ONLINE: handlers.start_fetch_cycle = ...;  (tick of 时钟2)
  // ONLINE: handlers.open_first_blog = ...;    (left press on 透明标签29)
  // ONLINE: handlers.open_second_blog = ...;   (left press on 透明标签30)
  const window::WindowHandle main_window = window::load_window(window::main_window_description(), handlers);

  // 5. The message loop, while the window exists.
  if (window::window_exists(main_window)) window::run_message_loop();

  // 6. The orderly end: exit routines, then exit code 0 at once.
  window::end_program(0);
}
