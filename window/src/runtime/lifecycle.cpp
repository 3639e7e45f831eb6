// Start-up services, the message loop, the fatal error box and the orderly end.
#include <fontconfig/fontconfig.h>
#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "embedded_faces.h"
#include "qt_text.h"
#include "registry.h"
#include "window/gbk.h"

namespace window {
namespace {

std::mutex g_exit_mutex;
std::vector<void (*)()> g_exit_routines;
std::atomic<bool> g_ending{false};

// Screen readers on X11 and Wayland are reached over the session bus, which
// the accessibility bridge connects to, waiting, when the first control is
// named; without a running bus that means starting one. A worker connects
// meanwhile, and the bridge finds the bus connected. Other platforms have
// no such bridge.
void connect_session_bus_early() {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return;
  std::thread([] { (void)QDBusConnection::sessionBus(); }).detach();
}

}  // namespace

void init_services(int& argc, char** argv) {
  if (!QCoreApplication::instance()) {
    // Fontconfig reads its configuration and font caches (several ms) on a
    // worker while the window system connects; the font database that the
    // faces join needs both, and finds fontconfig ready. FcInit is safe
    // beside any other fontconfig call.
    std::thread fonts([] { FcInit(); });
    // Lives until the process ends; the orderly end never returns to main.
    new QApplication(argc, argv);
    connect_session_bus_early();
    fonts.join();
  }
  register_embedded_faces();
}

void register_exit_routine(void (*routine)()) {
  std::lock_guard lock(g_exit_mutex);
  for (auto r : g_exit_routines)
    if (r == routine) return;
  g_exit_routines.push_back(routine);
}

int run_message_loop() {
  QApplication::exec();
  destroy_all_windows();
  return 0;
}

void fatal_error(std::optional<std::int32_t> code, std::optional<std::string> message) {
  std::string text = gbk("运行时出错!") + "\r\n\r\n";
  if (code) text += gbk("错误代码：") + std::to_string(*code) + "\r\n\r\n";
  if (message) text += gbk("错误信息：") + *message + "\r\n";
  if (on_ui_thread() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), gbk_to_qstring(text),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("fatal_error"));
    // Above the main window, which stays on top itself.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
  } else {
    std::fputs(gbk_to_qstring(text).toLocal8Bit().constData(), stderr);
  }
  end_program(-1);
}

void end_program(int exit_code) {
  if (g_ending.exchange(true)) {
    if (on_ui_thread()) std::_Exit(exit_code);
    // The UI thread is already ending the process.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (on_ui_thread()) destroy_all_windows();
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
  if (QWidget* top = window_widget(window)) top->close();
  destroy_window(window.id);
}

}  // namespace window
