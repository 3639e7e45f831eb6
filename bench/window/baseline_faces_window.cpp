// A third baseline: the minimal window drawing one glyph in each of the four
// faces that the main window's first frame needs (the sans in both weights,
// the bold serif, the brush face), to show what the faces cost by themselves.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "first_frame.h"

namespace {

class FourFaces final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    struct Face {
      const char* family;
      int pixels;
      QFont::Weight weight;
      char16_t glyph;
    };
    static constexpr Face kFaces[] = {
        {"Noto Sans CJK SC", 20, QFont::Normal, u'吴'},
        {"Noto Sans CJK SC", 29, QFont::Bold, u'计'},
        {"Noto Serif CJK SC", 16, QFont::Bold, u'线'},
        {"AR PL UKai CN", 19, QFont::Bold, u'云'},
    };
    QPainter painter(this);
    int x = 20;
    for (const Face& face : kFaces) {
      QFont f;
      f.setFamilies({QString::fromLatin1(face.family)});
      f.setPixelSize(face.pixels);
      f.setWeight(face.weight);
      painter.setFont(f);
      painter.drawText(x, 40, QString(QChar(face.glyph)));
      x += 40;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FourFaces w;
  w.setFixedSize(634, 597);
  FirstPaint first;
  w.installEventFilter(&first);
  w.show();
  return QApplication::exec();
}
