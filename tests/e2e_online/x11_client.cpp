#include "x11_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace online_test {
namespace {

Display* as_display(void* d) {
  return static_cast<Display*>(d);
}

// The window's _NET_WM_PID, or 0.
pid_t pid_of(Display* d, Window w) {
  const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    if (items == 1) pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

}  // namespace

X11Client::X11Client(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

X11Client::~X11Client() {
  if (display_) XCloseDisplay(as_display(display_));
}

XWindow X11Client::find(pid_t pid) {
  Display* d = as_display(display_);
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  XWindow found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (pid_of(d, children[i]) == pid) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

XWindow X11Client::wait_for(pid_t pid, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (XWindow w = find(pid)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

std::pair<int, int> X11Client::origin(XWindow w) {
  Display* d = as_display(display_);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y};
}

void X11Client::close(XWindow w) {
  Display* d = as_display(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

void X11Client::destroy(XWindow w) {
  Display* d = as_display(display_);
  XDestroyWindow(d, w);
  XSync(d, False);
}

MapWatch::MapWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  Display* d = as_display(display_);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  thread_ = std::thread([this] { watch(); });
}

MapWatch::~MapWatch() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_) XCloseDisplay(as_display(display_));
}

void MapWatch::watch() {
  Display* d = as_display(display_);
  pollfd p{ConnectionNumber(d), POLLIN, 0};
  while (!stop_) {
    if (!XPending(d) && ::poll(&p, 1, 50) <= 0) continue;
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != MapNotify) continue;
      const auto at = Clock::now();
      if (const pid_t pid = pid_of(d, e.xmap.window)) {
        std::lock_guard lock(mutex_);
        mapped_.emplace(pid, at);  // the first map only
      }
      seen_.notify_all();
    }
  }
}

std::optional<MapWatch::Clock::time_point> MapWatch::wait_for(pid_t pid,
                                                              std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!seen_.wait_for(lock, timeout, [&] { return mapped_.count(pid) > 0; })) return std::nullopt;
  return mapped_.at(pid);
}

namespace {

// Set by the error handler below while the manager asks for the root's
// redirection; only one client at a time may have it.
bool g_refused = false;

int note_refusal(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) g_refused = true;
  return 0;
}

}  // namespace

IconicManager::IconicManager(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  Display* d = as_display(display_);
  g_refused = false;
  XErrorHandler previous = XSetErrorHandler(note_refusal);
  XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(d, False);
  XSetErrorHandler(previous);
  managing_ = !g_refused;
  if (managing_) thread_ = std::thread([this] { manage(); });
}

IconicManager::~IconicManager() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_) XCloseDisplay(as_display(display_));
}

void IconicManager::manage() {
  Display* d = as_display(display_);
  const Atom wm_state = XInternAtom(d, "WM_STATE", False);
  pollfd p{ConnectionNumber(d), POLLIN, 0};
  while (!stop_) {
    if (!XPending(d) && ::poll(&p, 1, 50) <= 0) continue;
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &changes);
        continue;
      }
      if (e.type != MapRequest) continue;
      const auto at = Clock::now();
      const XWindow window = e.xmaprequest.window;
      // ICCCM's WM_STATE: IconicState (3), no icon window. The window stays unmapped.
      const long state[2] = {3, 0};
      XChangeProperty(d, window, wm_state, wm_state, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(state), 2);
      XFlush(d);
      if (const pid_t pid = pid_of(d, window)) {
        std::lock_guard lock(mutex_);
        requested_.emplace(pid, Shown{window, at});  // the first request only
      }
      seen_.notify_all();
    }
  }
}

std::optional<IconicManager::Shown> IconicManager::wait_for(pid_t pid,
                                                            std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!seen_.wait_for(lock, timeout, [&] { return requested_.count(pid) > 0; }))
    return std::nullopt;
  return requested_.at(pid);
}

bool IconicManager::viewable(XWindow window) {
  // Asked on a connection of its own: the manager's belongs to its thread.
  Display* d = XOpenDisplay(DisplayString(as_display(display_)));
  if (!d) return false;
  XWindowAttributes a;
  const bool mapped = XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable;
  XCloseDisplay(d);
  return mapped;
}

}  // namespace online_test
