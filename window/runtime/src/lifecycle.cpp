// The exit routines, the fatal error and the orderly end.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "registry.h"
#include "window/gbk.h"
#include "window/window_access.h"

namespace window {
namespace {

std::mutex g_exit_mutex;
std::vector<void (*)()> g_exit_routines;
std::atomic<bool> g_ending{false};

}  // namespace

void register_exit_routine(void (*routine)()) {
  std::lock_guard lock(g_exit_mutex);
  for (auto r : g_exit_routines)
    if (r == routine) return;
  g_exit_routines.push_back(routine);
}

int run_message_loop() {
  toolkit().run_loop();
  destroy_all_windows();
  return 0;
}

std::string fatal_error_text(std::optional<std::int32_t> code,
                             const std::optional<std::string>& message) {
  std::string text = gbk("运行时出错!") + "\r\n\r\n";
  if (code) text += gbk("错误代码：") + std::to_string(*code) + "\r\n\r\n";
  if (message) text += gbk("错误信息：") + *message + "\r\n";
  return text;
}

void fatal_error(std::optional<std::int32_t> code, std::optional<std::string> message) {
  toolkit().error_box(fatal_error_text(code, message));
  end_program(-1);
}

void end_program(int exit_code) {
  Toolkit& tk = toolkit();
  if (g_ending.exchange(true)) {
    if (tk.on_ui_thread()) std::_Exit(exit_code);
    // The UI thread is already ending the process.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (tk.on_ui_thread()) destroy_all_windows();
  std::vector<void (*)()> routines;
  {
    std::lock_guard lock(g_exit_mutex);
    routines = g_exit_routines;
  }
  for (auto r : routines) r();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exit_code);
}

void close_window(WindowHandle window) {
  if (std::shared_ptr<WindowState> s = find_window(window); s && s->top) s->top->close();
  destroy_window(window.id);
}

}  // namespace window
