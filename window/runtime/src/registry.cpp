// The registry of loaded windows, which any thread may consult, and the
// mailbox through which other threads hand property writes to the UI thread.
#include <map>

#include "registry.h"
#include "window/gbk.h"

namespace window {
namespace {

std::mutex g_registry_mutex;
std::map<std::uint32_t, std::shared_ptr<WindowState>> g_windows;
std::uint32_t g_next_id = 1;

}  // namespace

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

bool window_exists(WindowHandle w) {
  return find_window(w) != nullptr;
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
  // Nothing can reach the native window any more; the controls' native
  // sides go with it.
  s->top.reset();
}

std::vector<std::shared_ptr<WindowState>> loaded_windows() {
  std::lock_guard lock(g_registry_mutex);
  std::vector<std::shared_ptr<WindowState>> all;
  for (const auto& [id, s] : g_windows) all.push_back(s);
  return all;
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
                   std::optional<PreparedPicture> ready) {
  // A worker never touches a native control: the value waits in the
  // window's mailbox and the UI thread applies it at its next message.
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
  // One wake-up for a run of writes: the UI thread takes them all at once.
  if (first) s.top->post_mail();
  return true;
}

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
    c->adopt(p.number, std::move(*p.ready));
  }
}

Control* lookup(WindowState& s, std::string_view name) {
  const int i = find_control(*s.description, name);
  return i < 0 ? nullptr : s.controls[static_cast<std::size_t>(i)].get();
}

void not_loaded() {
  fatal_error(std::nullopt, gbk("指定窗口尚未载入"));
}

WindowHandle handle_of(const WindowState& s) {
  return s.handle;
}

const WindowDescription& description_of(const WindowState& s) {
  return *s.description;
}

std::span<const std::unique_ptr<Control>> controls_of(const WindowState& s) {
  return s.controls;
}

Control& control_at(const WindowState& s, std::size_t index) {
  return *s.controls[index];
}

const std::vector<int>& focus_order_of(const WindowState& s) {
  return s.focus_order;
}

NativeWindow* native_of(const WindowState& s) {
  return s.top.get();
}

bool is_open(const WindowState& s) {
  return s.opened;
}

}  // namespace window
