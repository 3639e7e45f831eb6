// The program as a desktop application: which window system it opens on, the
// name its desktop entry goes by, and Qt's own texts in Chinese.
#pragma once

#include <string_view>

namespace app {

// The one application id: the desktop entry's and the metainfo's file names,
// the icon's name in the icon theme, and the desktop file name that task bars
// and Wayland compositors match the window by.
inline constexpr std::string_view kApplicationId = "cn.qinglan.xinghengyi";

// The one line written when no display can be opened.
inline constexpr std::string_view kNoDisplayMessage =
    "星衡仪：无法打开显示（没有可用的 X11 或 Wayland 显示） / "
    "xinghengyi: cannot open a display (no X11 or Wayland display is available)";

// What is known of the session's displays before the application object
// exists.
struct Displays {
  bool x11 = false;             // an X server accepts a connection
  bool wayland = false;         // a Wayland compositor's socket accepts a connection
  bool wayland_plugin = false;  // Qt's Wayland platform plugin is installed
};

enum class PlatformChoice {
  kAsRequested,  // QT_QPA_PLATFORM names a platform that can start: Qt's own choice
  kX11,          // the always-on-top hint and the centring need X11 (XWayland too)
  kWayland,      // no X display, but a Wayland one
  kNoDisplay,    // nothing to open a window on
};

// The window system for a start, given QT_QPA_PLATFORM (empty when unset)
// and the session's displays. A requested list (";"-separated, each name
// optionally with ":options") is kept unless every entry is an X11 or
// Wayland platform and none of those can be reached.
//   ("", {x11})                 -> kX11
//   ("", {wayland, plugin})     -> kWayland
//   ("", {wayland})             -> kNoDisplay (no plugin to reach it with)
//   ("xcb", {})                 -> kNoDisplay
//   ("offscreen", {})           -> kAsRequested
PlatformChoice choose_platform(std::string_view requested, const Displays& displays);

// The session's displays, probed without the window system libraries linked
// in: the X connection through a libxcb loaded at run time, the Wayland
// socket with a plain connect.
Displays probe_displays();

// Qt's own texts (the edit boxes' context menu, the standard buttons) in
// Simplified Chinese from the system's Qt translations, in every locale.
// Needs the application object; false when the translations are missing.
bool load_chinese_qt_texts();

// Start-up step 1 on the desktop: chooses the window system, creates the
// application object (window::init_services), gives it the desktop file name
// and Qt's Chinese texts. The program takes no command line: Qt is given the
// program's name (argv[0]) and the chosen platform only, and argc and argv
// are set to that list, which lives for the whole run. Without any display,
// writes kNoDisplayMessage and a newline to standard error and ends the
// program with exit code -1.
void init_desktop_services(int& argc, char**& argv);

}  // namespace app
