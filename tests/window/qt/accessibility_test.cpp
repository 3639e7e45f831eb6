// What a screen reader reads of the edit boxes and labels: text attributes
// of the faces really drawn, texts, character boxes and edits, through the
// accessible interfaces that Qt's bridge serves.
#include <QAccessible>

#include <algorithm>
#include <functional>
#include <map>

#include "controls.h"
#include "window/window_access.h"
#include "window_fixture.h"

namespace prop = window::prop;

namespace {

QAccessibleInterface* accessible(QWidget* w) {
  return QAccessible::queryAccessibleInterface(w);
}

QAccessibleTextInterface* text_of(QWidget* w) {
  QAccessibleInterface* a = accessible(w);
  return a ? a->textInterface() : nullptr;
}

// The attribute strings, spelled out: an edit box has its black background.
std::string label_attributes(std::string face, std::string size, std::string weight,
                             std::string colour) {
  return "font-family:" + face + ";font-size:" + size + "pt;font-weight:" + weight + ";color:rgb(" +
         colour + ");";
}
std::string box_attributes(std::string face, std::string size, std::string weight,
                           std::string colour) {
  return label_attributes(face, size, weight, colour) + "background-color:rgb(0,0,0);";
}

}  // namespace

struct AttributeRow {
  const char* control;
  std::string attributes;
};

class TextAttributes : public MainWindowTest, public ::testing::WithParamInterface<AttributeRow> {};

// Pixel sizes in points at 96 dpi: 12 px 9 pt, 16 px 12 pt, 19 px 14.25 pt,
// 20 px 15 pt, 21 px 15.75 pt. The families are the substitutes, never the
// stored faces.
TEST_P(TextAttributes, NameTheFaceSizeWeightAndColoursDrawn) {
  QAccessibleTextInterface* t = text_of(widget(GetParam().control));
  ASSERT_NE(t, nullptr);
  int start = -1, end = -1;
  EXPECT_EQ(t->attributes(0, &start, &end).toStdString(), GetParam().attributes);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, t->characterCount());
}

INSTANTIATE_TEST_SUITE_P(
    EveryBoxAndLabel, TextAttributes,
    ::testing::Values(
        AttributeRow{"编辑框2", box_attributes("BIZ UDGothic", "15.75", "700", "255,0,0")},
        AttributeRow{"编辑框1", box_attributes("BIZ UDGothic", "15.75", "700", "255,0,0")},
        AttributeRow{"今天大宗交易",
                     box_attributes("Droid Sans Fallback", "14.25", "400", "255,255,255")},
        AttributeRow{"今天净流入",
                     box_attributes("Droid Sans Fallback", "14.25", "400", "255,255,255")},
        AttributeRow{"流通盘",
                     box_attributes("Droid Sans Fallback", "14.25", "400", "255,255,255")},
        AttributeRow{"换手率", box_attributes("Droid Sans Fallback", "14.25", "400", "255,255,0")},
        AttributeRow{"收盘价",
                     box_attributes("Droid Sans Fallback", "14.25", "400", "255,255,255")},
        AttributeRow{"持股线", box_attributes("Droid Sans Fallback", "15", "400", "255,0,0")},
        AttributeRow{"生命线", box_attributes("Droid Sans Fallback", "15", "400", "255,255,0")},
        AttributeRow{"控盘比例", label_attributes("Noto Sans CJK SC", "9", "400", "255,0,0")},
        AttributeRow{"人数比例", label_attributes("Noto Sans CJK SC", "9", "400", "255,0,0")},
        AttributeRow{"成交比例", label_attributes("Noto Sans CJK SC", "9", "400", "255,0,0")},
        AttributeRow{"净差额", label_attributes("Noto Sans CJK SC", "9", "400", "255,0,0")},
        AttributeRow{"今天成交总金额", label_attributes("Noto Sans CJK SC", "9", "400", "255,0,0")},
        AttributeRow{"透明标签31", label_attributes("AR PL UKai CN", "15.75", "400", "0,136,255")},
        AttributeRow{"低吸极限", label_attributes("Droid Sans Fallback", "15", "400", "255,0,0")},
        AttributeRow{"低吸正常", label_attributes("Droid Sans Fallback", "15", "400", "255,255,0")},
        AttributeRow{"高抛极限", label_attributes("Droid Sans Fallback", "15", "400", "255,255,0")},
        AttributeRow{"高抛正常", label_attributes("Droid Sans Fallback", "15", "400", "0,128,0")},
        AttributeRow{"透明标签29", label_attributes("AR PL UKai CN", "12", "700", "0,96,192")},
        AttributeRow{"透明标签32",
                     label_attributes("Noto Sans CJK SC", "14.25", "700", "255,255,255")},
        AttributeRow{"透明标签30",
                     label_attributes("AR PL UKai CN", "14.25", "700", "255,255,0")}));

TEST_F(MainWindowTest, LabelTextFollowsCaptionAndColour) {
  QWidget* hint = widget("透明标签31");
  window::set_property(w_, "透明标签31", prop::kCaption, gbk("偏离青岚线，谨慎！咨询！"));
  window::set_property(w_, "透明标签31", prop::kTextColour, window::Colour{0x00FF00});
  QAccessibleTextInterface* t = text_of(hint);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(0, t->characterCount()).toStdString(), "偏离青岚线，谨慎！咨询！");
  int start = -1, end = -1;
  EXPECT_EQ(t->attributes(3, &start, &end).toStdString(),
            label_attributes("AR PL UKai CN", "15.75", "400", "0,255,0"));
  EXPECT_EQ(end, 12);
}

// The window's pixels that a control's text changes, in screen coordinates:
// the window grabbed with the text, then again once `clear` has run.
std::vector<QPoint> drawn_text(QWidget* top, const std::function<void()>& clear) {
  const QImage with = top->grab().toImage();
  clear();
  const QImage without = top->grab().toImage();
  std::vector<QPoint> ink;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) ink.push_back(top->mapToGlobal(QPoint(x, y)));
  return ink;
}

// Each character's box lies where it is drawn: the point at its centre is
// that character again, the pixels that its text paints lie in the boxes
// and every box holds some of them, and the hint's wrapped line lies below
// the first.
TEST_F(MainWindowTest, CharacterBoxesAndPointsAgree) {
  window::set_property(w_, "透明标签31", prop::kCaption, gbk("偏离青岚线，谨慎！咨询！"));
  type_into("生命线", "10.5");
  widget("生命线")->clearFocus();  // no caret among the pixels compared
  const std::map<std::string, std::function<void()>> clear = {
      {"透明标签31",
       [this] { window::set_property(w_, "透明标签31", prop::kCaption, std::string()); }},
      {"生命线", [this] { window::set_property(w_, "生命线", prop::kContent, std::string()); }},
  };
  for (const auto& [control, clear_text] : clear) {
    QAccessibleTextInterface* t = text_of(widget(control));
    ASSERT_NE(t, nullptr) << control;
    const QRect on_screen(widget(control)->mapToGlobal(QPoint(0, 0)), widget(control)->size());
    std::vector<QRect> boxes;
    for (int k = 0; k < t->characterCount(); ++k) {
      const QRect r = t->characterRect(k);
      EXPECT_FALSE(r.isEmpty()) << control << " " << k;
      EXPECT_TRUE(on_screen.intersects(r)) << control << " " << k;
      EXPECT_EQ(t->offsetAtPoint(r.center()), k) << control << " " << k;
      boxes.push_back(r);
    }
    EXPECT_TRUE(t->characterRect(t->characterCount()).isNull()) << control;
    if (control == "透明标签31") {
      EXPECT_GT(boxes[11].top(), boxes[0].bottom());
    }

    const std::vector<QPoint> ink = drawn_text(top_, clear_text);
    ASSERT_FALSE(ink.empty()) << control;
    // Anti-aliasing may reach one pixel past a glyph's advance.
    auto in_box = [](const QRect& box, QPoint p) { return box.adjusted(-1, -1, 1, 1).contains(p); };
    for (QPoint p : ink)
      EXPECT_TRUE(
          std::any_of(boxes.begin(), boxes.end(), [&](const QRect& b) { return in_box(b, p); }))
          << control << " draws at " << p.x() << "," << p.y() << " outside every box";
    for (std::size_t k = 0; k < boxes.size(); ++k)
      EXPECT_TRUE(
          std::any_of(ink.begin(), ink.end(), [&](QPoint p) { return boxes[k].contains(p); }))
          << control << " " << k << " has nothing drawn in its box";
  }
}

TEST_F(MainWindowTest, EditBoxesAreEditableThroughAccessibility) {
  QAccessibleInterface* a = accessible(widget("生命线"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_TRUE(a->state().editable);
  QAccessibleEditableTextInterface* e = a->editableTextInterface();
  ASSERT_NE(e, nullptr);
  type_into("生命线", "10");
  e->insertText(2, QStringLiteral("5"));
  EXPECT_EQ(text("生命线", prop::kContent), "105");
  e->deleteText(0, 1);
  EXPECT_EQ(text("生命线", prop::kContent), "05");
  e->replaceText(0, 1, QStringLiteral("9."));
  EXPECT_EQ(text("生命线", prop::kContent), "9.5");
  EXPECT_EQ(a->text(QAccessible::Value).toStdString(), "9.5");

  QAccessibleTextInterface* t = a->textInterface();
  t->setSelection(0, 1, 3);
  int start = -1, end = -1;
  t->selection(0, &start, &end);
  EXPECT_EQ(t->selectionCount(), 1);
  EXPECT_EQ((std::pair{start, end}), (std::pair{1, 3}));
  t->removeSelection(0);
  EXPECT_EQ(t->selectionCount(), 0);
}

// The advanced tab's two pages are its first children, page tabs named by
// their captions where the strip draws them, the current one selected; a
// listener's press on the second shows its empty page and hides the
// support page, and the tab list is named by it from then on.
TEST_F(MainWindowTest, TheTabsPagesAreListedAndChosenThroughAccessibility) {
  QWidget* strip = widget("高级选择夹1");
  QAccessibleInterface* list = accessible(strip);
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->childCount(), 2);
  const char* captions[] = {"K线在0.500上方", "K线在0.500下方"};
  for (int k = 0; k < 2; ++k) {
    QAccessibleInterface* tab = list->child(k);
    ASSERT_NE(tab, nullptr) << k;
    EXPECT_EQ(tab->role(), QAccessible::PageTab) << k;
    EXPECT_EQ(tab->text(QAccessible::Name).toStdString(), captions[k]);
    EXPECT_EQ(tab->state().selected, k == 0) << k;
    EXPECT_EQ(tab->parent(), list) << k;
    EXPECT_EQ(list->indexOfChild(tab), k);
    const QRect drawn = static_cast<window::qt::PageControl*>(strip)->tab_rect(k);
    EXPECT_EQ(tab->rect(), QRect(strip->mapToGlobal(drawn.topLeft()), drawn.size())) << k;
  }
  // The controls lying in it follow the pages.
  EXPECT_EQ(list->child(2)->object(), widget("图片框2"));
  list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(widget("生命线")->isVisible());
  EXPECT_TRUE(list->child(1)->state().selected);
  EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "K线在0.500下方");
  list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(widget("生命线")->isVisible());
}
