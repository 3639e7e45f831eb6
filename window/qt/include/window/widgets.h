// The Qt widgets behind a loaded window, for tests and tools that drive it
// with real input. Not for handlers: they use properties (runtime.h).
#pragma once

#include <string_view>

#include "window/runtime.h"
#include "window/window_access.h"

class QObject;
class QWidget;

namespace window {

// The top-level widget, or nullptr when the window is gone.
QWidget* window_widget(WindowHandle window);

// The widget of a control, or nullptr (unknown control, or a timer).
QWidget* control_widget(WindowHandle window, std::string_view control);

// The QTimer of a timer control, or nullptr.
QObject* control_timer(WindowHandle window, std::string_view control);

}  // namespace window
