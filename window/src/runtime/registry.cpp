#include "registry.h"

#include <QCoreApplication>
#include <QThread>

#include "main_window.h"
#include "window/gbk.h"

namespace window {
namespace {

std::mutex g_registry_mutex;
std::map<std::uint32_t, std::shared_ptr<WindowState>> g_windows;
std::uint32_t g_next_id = 1;

}  // namespace

void drain_mailbox(std::uint32_t id) {
  std::shared_ptr<WindowState> s = find_window(WindowHandle{id});
  if (!s) return;
  std::vector<Pending> items;
  {
    std::lock_guard lock(s->mailbox_mutex);
    items.swap(s->mailbox);
  }
  for (Pending& p : items) {
    if (!window_exists(WindowHandle{id})) return;
    if (!p.ready) {
      set_property(WindowHandle{id}, p.control, p.number, std::move(p.value));
      continue;
    }
    Control* c = lookup(*s, p.control);
    if (!c) not_loaded();
    c->adopt(p.number, std::move(p.ready));
  }
}

bool on_ui_thread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

WindowHandle register_window(std::shared_ptr<WindowState> state) {
  std::lock_guard lock(g_registry_mutex);
  state->handle = WindowHandle{g_next_id++};
  g_windows[state->handle.id] = state;
  return state->handle;
}

std::shared_ptr<WindowState> find_window(WindowHandle w) {
  std::lock_guard lock(g_registry_mutex);
  auto it = g_windows.find(w.id);
  return it == g_windows.end() ? nullptr : it->second;
}

void destroy_window(std::uint32_t id) {
  std::shared_ptr<WindowState> s;
  {
    std::lock_guard lock(g_registry_mutex);
    auto it = g_windows.find(id);
    if (it == g_windows.end()) return;
    s = it->second;
    g_windows.erase(it);
  }
  // Nothing can reach the widgets any more; the controls' widgets go with
  // the top-level widget.
  delete s->top;
  s->top = nullptr;
}

void destroy_all_windows() {
  std::vector<std::uint32_t> ids;
  {
    std::lock_guard lock(g_registry_mutex);
    for (const auto& [id, s] : g_windows) ids.push_back(id);
  }
  for (std::uint32_t id : ids) destroy_window(id);
}

bool post_property(WindowHandle window, std::string_view control, int number, Value value,
                   std::unique_ptr<Prepared> ready) {
  // A worker never touches a widget: the value waits in the window's
  // mailbox and the UI thread applies it at its next message.
  std::lock_guard lock(g_registry_mutex);
  auto it = g_windows.find(window.id);
  if (it == g_windows.end() || !it->second->top) return false;
  WindowState& s = *it->second;
  bool first;
  {
    std::lock_guard mail(s.mailbox_mutex);
    first = s.mailbox.empty();
    s.mailbox.push_back({std::string(control), number, std::move(value), std::move(ready)});
  }
  // Invoked by name, so the queued call carries no data of ours: the first
  // thing the UI thread reads of this write is the mailbox, under its lock.
  if (first) QMetaObject::invokeMethod(s.top, "take_mail", Qt::QueuedConnection);
  return true;
}

Control* lookup(WindowState& s, std::string_view name) {
  const int i = find_control(*s.description, name);
  return i < 0 ? nullptr : s.controls[static_cast<std::size_t>(i)].get();
}

void not_loaded() {
  fatal_error(std::nullopt, gbk("指定窗口尚未载入"));
}

bool window_exists(WindowHandle w) {
  return find_window(w) != nullptr;
}

}  // namespace window
