// Start-up step 1 on Windows: the window system is always there, so the
// services start at once. Texts the system draws itself (the edit boxes'
// context menu, the error box's button) are in the system's own language.
#include "desktop.h"
#include "window/runtime.h"

namespace app {

void init_desktop_services(int& argc, char**& argv) {
  window::init_services(argc, argv);
}

}  // namespace app
