// A small X client for the end-to-end tests, kept apart because Xlib's
// macros clash with other headers.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>

namespace online_test {

using XWindow = unsigned long;

// Finds the program's visible top-level window by its _NET_WM_PID, tells
// where its client area is, and closes it as a window manager would.
class X11Client {
 public:
  explicit X11Client(const std::string& display);
  ~X11Client();
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  bool open() const { return display_ != nullptr; }
  // 0 when there is none (yet).
  XWindow find(pid_t pid);
  XWindow wait_for(pid_t pid, std::chrono::milliseconds timeout);
  // The screen position of the window's client area.
  std::pair<int, int> origin(XWindow window);
  // WM_DELETE_WINDOW: what the close box sends.
  void close(XWindow window);

 private:
  void* display_;
};

}  // namespace online_test
