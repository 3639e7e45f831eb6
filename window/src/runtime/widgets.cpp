// The widgets behind a loaded window, for tests and tools (widgets.h).
#include <QTimer>

#include "main_window.h"
#include "qt_text.h"
#include "registry.h"

namespace window {

// Null once the window has left the registry. The pointer is borrowed: destroy_window deletes the
// widget, so don't keep it across a close.
QWidget* window_widget(WindowHandle window) {
  auto s = find_window(window);
  return s ? s->top : nullptr;
}

QWidget* control_widget(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return nullptr;
  Control* c = lookup(*s, control);
  return c ? c->widget() : nullptr;
}

// Finds a QTimer below the top-level widget by object name, so the timer must carry the control's
// name.
QObject* control_timer(WindowHandle window, std::string_view control) {
  QWidget* top = window_widget(window);
  return top ? top->findChild<QTimer*>(utf8_to_qstring(control)) : nullptr;
}

// 0 means no such window or control. Loading numbers from 100 in steps of 10, last record first,
// so of three controls the first has 120.
int control_child_id(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return 0;
  Control* c = lookup(*s, control);
  return c ? c->child_id : 0;
}

Bytes save_control(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return {};
  Control* c = lookup(*s, control);
  return c ? c->save() : Bytes{};
}

std::vector<std::string> focus_order(WindowHandle window) {
  std::vector<std::string> out;
  auto s = find_window(window);
  if (!s) return out;
  for (int i : s->focus_order)
    out.emplace_back(s->description->controls[static_cast<std::size_t>(i)].name);
  return out;
}

}  // namespace window
