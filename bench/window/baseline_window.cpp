// The baseline: a minimal Qt Widgets window of the main window's size.
#include <QApplication>
#include <QWidget>

#include "first_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setFixedSize(634, 597);
  FirstPaint first;
  w.installEventFilter(&first);
  w.show();
  return QApplication::exec();
}
