// The main window started as the program starts it, without the online part.
#include <QApplication>
#include <QWidget>
#include <cfenv>

#include "first_frame.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/widgets.h"

int main(int argc, char** argv) {
  std::fesetenv(FE_DFL_ENV);
  window::init_services(argc, argv);
  FirstPaint first;
  // The filter must be on before the window is shown inside load_window.
  QApplication::instance()->installEventFilter(&first);
  window::load_window(window::main_window_description(), {});
  return window::run_message_loop();
}
