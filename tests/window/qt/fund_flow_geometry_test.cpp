// The fund-flow column as built with the installed faces: five input boxes
// one under another at a pitch of 29 and two narrow boxes before the last
// two, each whole inside its panel and clear of its neighbours.
#include <QImage>
#include <QPixmap>

#include <array>

#include "window_fixture.h"

namespace {

struct Box {
  const char* name;
  QRect rect;  // after the height rule
  const char* typed;
};

// The 19-px boxes grow to one 25-px line plus twice the edge, so that
// neighbours just touch; the 21-px boxes' 21-px line leaves them at 27.
// clang-format off
const Box kBoxes[] = {
    {"收盘价",       {167,   6, 95, 29}, "10.25"},
    {"换手率",       {167,  35, 95, 29}, "5"},
    {"流通盘",       {167,  64, 95, 29}, "10"},
    {"今天净流入",   {184,  93, 78, 29}, "0.3"},
    {"今天大宗交易", {184, 122, 78, 29}, "0.05"},
    {"编辑框1",      {165,  94, 18, 27}, "8"},
    {"编辑框2",      {165, 123, 18, 27}, "9"},
};
// clang-format on

// Left, top, width, height: printed readably when they differ.
std::array<int, 4> ltwh(const QRect& r) {
  return {r.left(), r.top(), r.width(), r.height()};
}

const QRgb kFrameGrey = qRgb(0x7A, 0x7A, 0x7A);

class FundFlowGeometry : public MainWindowTest {
 protected:
  // The panel as it shows, with a figure in every box and none holding the
  // focus (no caret in the picture).
  QImage typed_panel() {
    for (const Box& b : kBoxes) type_into(b.name, QString::fromUtf8(b.typed));
    widget("按钮1")->setFocus();
    return widget("图片框3")->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(FundFlowGeometry, BoxesAsTheLayoutWasDrawn) {
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(b.name);
    QWidget* w = widget(b.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QStringLiteral("图片框3"));
    EXPECT_EQ(ltwh(w->geometry()), ltwh(b.rect));
  }
}

TEST_F(FundFlowGeometry, NoTwoBoxesOverlap) {
  for (std::size_t i = 0; i < std::size(kBoxes); ++i)
    for (std::size_t j = i + 1; j < std::size(kBoxes); ++j) {
      const QRect a = widget(kBoxes[i].name)->geometry(), b = widget(kBoxes[j].name)->geometry();
      EXPECT_FALSE(a.intersects(b)) << kBoxes[i].name << " and " << kBoxes[j].name;
    }
}

TEST_F(FundFlowGeometry, EveryFrameLineShowsInsideThePanel) {
  const QImage panel = typed_panel();
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(b.name);
    const QRect r = widget(b.name)->geometry();
    ASSERT_TRUE(panel.rect().contains(r));
    // A line covered by a neighbour or cut at the panel's edge breaks here.
    int broken = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      broken +=
          (panel.pixel(x, r.top()) != kFrameGrey) + (panel.pixel(x, r.bottom()) != kFrameGrey);
    for (int y = r.top(); y <= r.bottom(); ++y)
      broken +=
          (panel.pixel(r.left(), y) != kFrameGrey) + (panel.pixel(r.right(), y) != kFrameGrey);
    EXPECT_EQ(broken, 0);
  }
}

TEST_F(FundFlowGeometry, FiguresSitWholeInsideTheFrame) {
  const QImage panel = typed_panel();
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(b.name);
    const QRect inside = widget(b.name)->geometry().adjusted(1, 1, -1, -1);
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        if (panel.pixel(x, y) != kFrameGrey && qGray(panel.pixel(x, y)) > 48)
          ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // Ink on the inside's first or last row would be a glyph cut off there.
    EXPECT_GT(ink.top(), inside.top());
    EXPECT_LT(ink.bottom(), inside.bottom());
    EXPECT_GT(ink.left(), inside.left());
  }
}

}  // namespace
