#include "desktop.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "window/runtime.h"

namespace app {

namespace {

enum class Family { kX11, kWayland, kOther };

Family family_of(std::string_view platform) {
  platform = platform.substr(0, platform.find(':'));
  if (platform == "xcb") return Family::kX11;
  if (platform.substr(0, 7) == "wayland") return Family::kWayland;
  return Family::kOther;
}

// The X connection as the xcb platform will open it (DISPLAY, XAUTHORITY),
// through libxcb loaded only for this question: the plugin loads it anyway.
bool x11_reachable() {
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return false;
  auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
  if (!connect || !has_error || !disconnect) return false;
  void* connection = connect(nullptr, nullptr);
  // A failed connect still returns an object to be disconnected.
  const bool ok = connection && has_error(connection) == 0;
  if (connection) disconnect(connection);
  return ok;
}

// The compositor's socket as libwayland finds it: WAYLAND_DISPLAY (default
// "wayland-0"), relative to XDG_RUNTIME_DIR unless it is an absolute path.
bool wayland_reachable() {
  if (const char* fd = std::getenv("WAYLAND_SOCKET"); fd && *fd) return true;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) name = "wayland-0";
  std::string path;
  if (name[0] == '/') {
    path = name;
  } else {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

bool wayland_plugin_installed() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       QStringLiteral("/platforms"));
  return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

// The command line Qt is given: the program's name and, when one was chosen
// here, "-platform NAME". The program takes no command line, so none of the
// user's arguments (-display, -platform, -style, ...) reaches the toolkit.
// QGuiApplication keeps pointers into it for the whole run.
void set_qt_arguments(int& argc, char**& argv, const char* platform) {
  static char fallback_name[] = "xinghengyi";
  static char option[] = "-platform";
  static std::string platform_name;
  static std::vector<char*> arguments;
  arguments.assign({argc > 0 && argv[0] ? argv[0] : fallback_name});
  if (platform) {
    platform_name = platform;
    arguments.insert(arguments.end(), {option, platform_name.data()});
  }
  arguments.push_back(nullptr);
  argc = static_cast<int>(arguments.size()) - 1;
  argv = arguments.data();
}

}  // namespace

PlatformChoice choose_platform(std::string_view requested, const Displays& displays) {
  if (requested.empty()) {
    if (displays.x11) return PlatformChoice::kX11;
    if (displays.wayland && displays.wayland_plugin) return PlatformChoice::kWayland;
    return PlatformChoice::kNoDisplay;
  }
  bool any_window_system = false;
  while (!requested.empty()) {
    const std::size_t end = std::min(requested.find(';'), requested.size());
    const std::string_view entry = requested.substr(0, end);
    requested.remove_prefix(std::min(end + 1, requested.size()));
    if (entry.empty()) continue;
    switch (family_of(entry)) {
      case Family::kOther:
        return PlatformChoice::kAsRequested;
      case Family::kX11:
        if (displays.x11) return PlatformChoice::kAsRequested;
        break;
      case Family::kWayland:
        if (displays.wayland) return PlatformChoice::kAsRequested;
        break;
    }
    any_window_system = true;
  }
  return any_window_system ? PlatformChoice::kNoDisplay : PlatformChoice::kAsRequested;
}

Displays probe_displays() {
  Displays d;
  d.x11 = x11_reachable();
  d.wayland = wayland_reachable();
  d.wayland_plugin = wayland_plugin_installed();
  return d;
}

bool load_chinese_qt_texts() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void init_desktop_services(int& argc, char**& argv) {
  const char* requested = std::getenv("QT_QPA_PLATFORM");
  const std::string_view request = requested ? requested : "";
  // A platform that needs no display (offscreen, say) is Qt's to start.
  Displays displays;
  if (request.empty() || choose_platform(request, Displays{}) == PlatformChoice::kNoDisplay)
    displays = probe_displays();
  const char* platform = nullptr;
  switch (choose_platform(request, displays)) {
    case PlatformChoice::kAsRequested:
      break;
    case PlatformChoice::kX11:
      platform = "xcb";
      break;
    case PlatformChoice::kWayland:
      platform = "wayland";
      break;
    case PlatformChoice::kNoDisplay:
      std::fprintf(stderr, "%.*s\n", static_cast<int>(kNoDisplayMessage.size()),
                   kNoDisplayMessage.data());
      window::end_program(-1);
  }
  set_qt_arguments(argc, argv, platform);
  window::init_services(argc, argv);
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(kApplicationId.data(), static_cast<qsizetype>(kApplicationId.size())));
  load_chinese_qt_texts();
}

}  // namespace app
