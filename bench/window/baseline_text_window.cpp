// A second baseline: the minimal window with one line of CJK text, to show
// what loading one CJK face costs by itself (the bare baseline draws no text).
#include <QApplication>
#include <QLabel>

#include "first_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel w(QStringLiteral("K线在0.500上方 计算"));
  QFont f;
  f.setFamilies({QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(20);
  w.setFont(f);
  w.setFixedSize(634, 597);
  FirstPaint first;
  w.installEventFilter(&first);
  w.show();
  return QApplication::exec();
}
