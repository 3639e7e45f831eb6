// Start-up services: the application object, fontconfig, the session bus
// and the embedded faces.
#include <fontconfig/fontconfig.h>
#include <QApplication>
#include <QDBusConnection>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "embedded_faces.h"
#include "platform.h"
#include "qt_text.h"
#include "window/runtime.h"

namespace window::qt {
namespace {

constexpr const char* kBusVariable = "DBUS_SESSION_BUS_ADDRESS";
// A socket path under a file, which no one can ever create.
constexpr const char* kNoBus = "unix:path=/dev/null/no-session-bus";

// Whether the environment names a session bus: the variable, or the user's
// bus socket in the runtime directory, which the bus library finds without it.
bool session_bus_announced() {
  if (const char* address = std::getenv(kBusVariable); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  const std::string socket = std::string(runtime) + "/bus";
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

// Screen readers on X11 and Wayland are reached over the session bus, which
// the accessibility bridge connects to, waiting, when the first control is
// named. A worker connects meanwhile, and the bridge finds the bus
// connected. Other platforms have no such bridge.
//
// Where no bus is announced, the bus library would start one of its own for
// the X display, a daemon that outlives the program; and no screen reader
// listens on a bus that nobody announced. The session bus is then resolved
// at an address that cannot exist, which fails without starting anything,
// and stays unconnected for the whole run; the worker that resolves it is
// returned, to be joined before the address is taken away again.
std::thread connect_session_bus_early(bool bus_announced) {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return {};
  std::thread worker([] { (void)QDBusConnection::sessionBus(); });
  if (bus_announced) worker.detach();
  return worker;
}

}  // namespace
}  // namespace window::qt

namespace window {

void init_services(int& argc, char** argv) {
  using namespace qt;
  if (!QCoreApplication::instance()) {
    // Fontconfig reads its configuration and font caches (several ms) on a
    // worker while the window system connects; the font database that the
    // faces join needs both, and finds fontconfig ready. FcInit is safe
    // beside any other fontconfig call.
    // The address is set before any other thread reads the environment, and
    // taken away once none does, so that the programs this one starts (the
    // browser) find the environment as it was.
    const bool bus_announced = session_bus_announced();
    const char* was = std::getenv(kBusVariable);
    const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
    if (!bus_announced) ::setenv(kBusVariable, kNoBus, 1);
    std::thread fonts([] { FcInit(); });
    // Lives until the process ends; the orderly end never returns to main.
    new QApplication(argc, argv);
    std::thread bus = connect_session_bus_early(bus_announced);
    fonts.join();
    // The faces join the font database while the bus is resolved.
    register_embedded_faces();
    register_fallback_families();
    if (bus.joinable()) bus.join();
    if (!bus_announced) {
      if (before)
        ::setenv(kBusVariable, before->c_str(), 1);
      else
        ::unsetenv(kBusVariable);
    }
    return;
  }
  register_embedded_faces();
  register_fallback_families();
}

}  // namespace window
