// A small X client for the end-to-end tests, kept apart because Xlib's
// macros clash with other headers.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  // XDestroyWindow from this client, as `xdotool windowclose` does.
  void destroy(XWindow window);

 private:
  void* display_;
};

// When the X server maps each process's first top-level window, seen on a
// connection and a thread of its own so that the time is taken as the
// server reports the map, whatever the test's thread is doing.
class MapWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MapWatch(const std::string& display);
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // Watching from now on: call before the processes start.
  bool open() const { return display_ != nullptr; }
  std::optional<Clock::time_point> wait_for(pid_t pid, std::chrono::milliseconds timeout);

 private:
  void watch();

  void* display_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable seen_;
  std::map<pid_t, Clock::time_point> mapped_;
  std::thread thread_;
};

// A window manager that keeps every new window iconic, as one does for a
// window started minimised or on another workspace: it takes the map
// requests of the root's children, marks each window iconic (WM_STATE) and
// never maps it. Each request is timed as the server reports it, on a
// connection and a thread of its own. Other requests are granted as asked.
class IconicManager {
 public:
  using Clock = std::chrono::steady_clock;
  struct Shown {
    XWindow window;
    Clock::time_point at;
  };

  explicit IconicManager(const std::string& display);
  ~IconicManager();
  IconicManager(const IconicManager&) = delete;
  IconicManager& operator=(const IconicManager&) = delete;

  // False when the display could not be opened or another manager runs.
  bool open() const { return managing_; }
  // The first map request of a window of `pid`.
  std::optional<Shown> wait_for(pid_t pid, std::chrono::milliseconds timeout);
  // Whether the window is mapped on the screen now.
  bool viewable(XWindow window);

 private:
  void manage();

  void* display_;
  bool managing_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable seen_;
  std::map<pid_t, Shown> requested_;
  std::thread thread_;
};

}  // namespace online_test
