// The widgets behind a loaded window, for tests and tools (widgets.h).
#include "window/widgets.h"

#include <QTimer>

#include "controls/control.h"
#include "main_window.h"
#include "qt_text.h"

namespace window {

using qt::main_window;
using qt::qt_control;
using qt::utf8_to_qstring;

QWidget* window_widget(WindowHandle window) {
  auto s = find_window(window);
  return s ? main_window(*s) : nullptr;
}

QWidget* control_widget(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return nullptr;
  Control* c = lookup(*s, control);
  // Null too for a control that has no widget, a case make_control also allows for.
  return c ? qt_control(*c).widget() : nullptr;
}

// Searches the top-level widget's descendants by object name, not through lookup as control_widget
// does; a name that no QTimer there bears gives null, even if a control has it.
QObject* control_timer(WindowHandle window, std::string_view control) {
  QWidget* top = window_widget(window);
  return top ? top->findChild<QTimer*>(utf8_to_qstring(control)) : nullptr;
}

}  // namespace window
