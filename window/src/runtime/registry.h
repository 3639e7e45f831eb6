// The runtime's own state: one record per loaded window in a registry that
// any thread may consult, with the mailbox through which other threads hand
// property writes to the UI thread.
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controls/control.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/widgets.h"

namespace window {

class MainWindow;

// A property write waiting for the UI thread; `ready`, when there is one,
// is what the control's kind made of the value on the writing thread.
struct Pending {
  std::string control;
  int number;
  Value value;
  std::unique_ptr<Prepared> ready;
};

struct WindowState {
  WindowHandle handle;
  const WindowDescription* description = nullptr;
  HandlerRegistry handlers;
  MainWindow* top = nullptr;
  std::vector<std::unique_ptr<Control>> controls;  // by description index
  std::vector<int> focus_order;                    // description indexes
  std::map<const QObject*, int> by_widget;         // -1: the window itself
  // Values set from other threads, applied on the UI thread.
  std::mutex mailbox_mutex;
  std::vector<Pending> mailbox;
};

bool on_ui_thread();

// Gives the state a handle and enters it in the registry.
WindowHandle register_window(std::shared_ptr<WindowState> state);
std::shared_ptr<WindowState> find_window(WindowHandle w);
// Takes the window out of the registry and destroys its widgets.
void destroy_window(std::uint32_t id);
void destroy_all_windows();

// From a thread other than the UI thread: queues the write for the UI
// thread's next message. Returns false (the call is dropped) when the
// window is gone.
bool post_property(WindowHandle w, std::string_view control, int number, Value value,
                   std::unique_ptr<Prepared> ready);

// On the UI thread: applies the writes waiting in the window's mailbox.
void drain_mailbox(std::uint32_t id);

// The control named `name`, or nullptr.
Control* lookup(WindowState& s, std::string_view name);

[[noreturn]] void not_loaded();

}  // namespace window
