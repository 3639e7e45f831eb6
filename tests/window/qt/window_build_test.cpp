// The main window as built from its description: the controls, their places
// and stacking, and how the window and its pages look.
#include <QScreen>
#include <QTimer>

#include "controls.h"
#include "platform.h"
#include "window_fixture.h"

namespace prop = window::prop;

// ------------------------------------------------------------ the 34 controls

struct ControlRow {
  const char* name;
  const char* cls;  // the kind's widget class; empty for timers
  const char* parent;
  QRect rect;
  bool shown;
  // An edit box grown to one line of its font plus two edges; 0: as stored.
  int built_height = 0;
};

void PrintTo(const ControlRow& row, std::ostream* os) {
  *os << row.name;
}

class ControlTable : public MainWindowTest, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(ControlTable, BuiltAsDescribed) {
  const ControlRow& row = GetParam();
  if (std::string(row.cls).empty()) {
    auto* timer = qobject_cast<QTimer*>(window::control_timer(w_, row.name));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(window::control_widget(w_, row.name), nullptr);
    EXPECT_EQ(std::get<std::int32_t>(window::get_property(w_, row.name, prop::kWidth)),
              row.rect.width());
    EXPECT_FALSE(std::get<bool>(window::get_property(w_, row.name, prop::kVisible)));
    return;
  }
  QWidget* w = widget(row.name);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->metaObject()->className(), row.cls);
  EXPECT_EQ(
      w->parentWidget() == top_ ? std::string() : w->parentWidget()->objectName().toStdString(),
      std::string(row.parent));
  QRect expected = row.rect;
  if (row.built_height) expected.setHeight(row.built_height);
  EXPECT_EQ(w->geometry(), expected);
  EXPECT_EQ(w->isVisible(), row.shown);
  EXPECT_EQ(std::get<bool>(window::get_property(w_, row.name, prop::kVisible)), row.shown);
}

// A line of a face at N pixels is its ascent plus its descent, each scaled
// to N pixels and rounded. The five fund-flow boxes are 27 high as stored,
// but their face (Droid Sans Fallback for 微软雅黑 at 19 px; 256 units an em,
// ascender 267, descender 68) needs round(19.82) + round(5.05) = 25 pixels,
// which with two 2-pixel edges makes 29. The support boxes' line at 20 px
// (21 + 5, plus 4) fits their 32 pixels; 黑体's substitute, BIZ UDGothic bold
// at 21 px (2048 units, 1802 and 246: 18 + 3, plus 4), fits the 27 of
// 编辑框1 and 编辑框2.
INSTANTIATE_TEST_SUITE_P(
    Description, ControlTable,
    ::testing::Values(
        ControlRow{"编辑框2", "window::qt::EditBox", "图片框3", {165, 123, 18, 27}, true},
        ControlRow{"编辑框1", "window::qt::EditBox", "图片框3", {165, 94, 18, 27}, true},
        ControlRow{"控盘比例", "window::qt::TransLabel", "图片框3", {24, 108, 96, 24}, false},
        ControlRow{"人数比例", "window::qt::TransLabel", "图片框3", {24, 84, 72, 24}, false},
        ControlRow{"成交比例", "window::qt::TransLabel", "图片框3", {16, 60, 80, 24}, false},
        ControlRow{"净差额", "window::qt::TransLabel", "图片框3", {8, 28, 144, 16}, false},
        ControlRow{"今天成交总金额", "window::qt::TransLabel", "图片框3", {16, 4, 120, 24}, false},
        ControlRow{"透明标签31", "window::qt::TransLabel", "图片框3", {455, 48, 152, 69}, true},
        ControlRow{"今天大宗交易", "window::qt::EditBox", "图片框3", {184, 122, 78, 27}, true, 29},
        ControlRow{"今天净流入", "window::qt::EditBox", "图片框3", {184, 93, 78, 27}, true, 29},
        ControlRow{"流通盘", "window::qt::EditBox", "图片框3", {167, 64, 95, 27}, true, 29},
        ControlRow{"换手率", "window::qt::EditBox", "图片框3", {167, 35, 95, 27}, true, 29},
        ControlRow{"收盘价", "window::qt::EditBox", "图片框3", {167, 6, 95, 27}, true, 29},
        ControlRow{"低吸极限", "window::qt::TransLabel", "图片框2", {509, 145, 88, 32}, true},
        ControlRow{"低吸正常", "window::qt::TransLabel", "图片框2", {407, 145, 88, 32}, true},
        ControlRow{"高抛极限", "window::qt::TransLabel", "图片框2", {407, 39, 88, 32}, true},
        ControlRow{"高抛正常", "window::qt::TransLabel", "图片框2", {509, 38, 88, 32}, true},
        ControlRow{"持股线", "window::qt::EditBox", "图片框2", {262, 143, 96, 32}, true},
        ControlRow{"生命线", "window::qt::EditBox", "图片框2", {262, 40, 96, 32}, true},
        ControlRow{"图片框7", "window::qt::PicBox", "", {-3, -7, 640, 32}, true},
        ControlRow{"时钟2", "", "图片框1", {512, 105, 26, 26}, false},
        ControlRow{"时钟1", "", "图片框1", {552, 73, 26, 26}, false},
        ControlRow{"图片框1", "window::qt::PicBox", "", {0, 411, 640, 150}, true},
        ControlRow{"图片框6", "window::qt::PicBox", "", {599, 20, 35, 284}, true},
        ControlRow{"按钮1", "window::qt::PushButton", "图片框3", {336, 15, 80, 80}, true},
        ControlRow{"超级按钮1", "window::qt::SuperBtn", "图片框2", {274, 88, 72, 40}, true},
        ControlRow{"图片框4", "window::qt::PicBox", "", {-12, 559, 104, 32}, true},
        ControlRow{"透明标签29", "window::qt::TransLabel", "", {89, 563, 184, 24}, true},
        ControlRow{"透明标签32", "window::qt::TransLabel", "", {275, 561, 128, 32}, true},
        ControlRow{"图片框5", "window::qt::PicBox", "", {395, 559, 104, 34}, true},
        ControlRow{"透明标签30", "window::qt::TransLabel", "", {499, 567, 120, 21}, true},
        ControlRow{"图片框3", "window::qt::PicBox", "", {0, 259, 640, 152}, true},
        ControlRow{"图片框2", "window::qt::PicBox", "高级选择夹1", {3, 23, 632, 210}, true},
        ControlRow{"高级选择夹1", "window::qt::PageControl", "", {-9, 22, 640, 234}, true}),
    [](const auto& info) {
      // Named by description order, "#" written as "n".
      std::string name(1, 'n');
      name.append(std::to_string(info.index + 1));
      return name;
    });

TEST_F(MainWindowTest, WindowIsTheFixedClientArea) {
  EXPECT_EQ(top_->size(), QSize(634, 597));
  EXPECT_EQ(top_->minimumSize(), top_->maximumSize());
  EXPECT_EQ(top_->windowTitle(),
            QStringLiteral(
                "T1.2星衡仪-公测版（压力位、支撑位、资金交易模组化）『出品单位：青岚算理工坊』"));
  EXPECT_TRUE(top_->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(top_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(top_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(top_->windowIcon().isNull());
  // The support page lies at window (-6, 45): tab at (-9, 22), page at (3, 23) in it.
  EXPECT_EQ(window_rect(widget("图片框2")).topLeft(), QPoint(-6, 45));
}

// The window's font is the application's only while its controls are made:
// afterwards menus, tool tips and message boxes get the application's own,
// and every edit box keeps the font it was given.
TEST(MainWindowFonts, LoadingLeavesTheApplicationFontAsItWas) {
  const QFont before = QApplication::font();
  const window::WindowHandle w = window::load_window(window::main_window_description(), {});
  ASSERT_NE(window::window_widget(w), nullptr);
  EXPECT_EQ(QApplication::font(), before);
  EXPECT_NE(window::window_widget(w)->font(), before);
  int boxes = 0;
  for (const window::ControlRecord& r : window::main_window_description().controls)
    if (const auto* e = std::get_if<window::EditBoxProps>(&r.props)) {
      ++boxes;
      EXPECT_EQ(window::control_widget(w, r.name)->font(), window::qt::make_font(e->font))
          << std::string(r.name);
    }
  EXPECT_GT(boxes, 0);
  window::close_window(w);
}

TEST_F(MainWindowTest, CentredByTheOuterRectangleOnTheFullScreen) {
  // The offscreen screen is 800 x 800. Outer left (800 - 640) / 2 = 80, outer
  // top (800 - 622) / 2 = 89; the client area lies a 3-pixel border and a
  // 19-pixel caption inside the outer rectangle.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
  EXPECT_EQ(top_->geometry(), QRect(83, 111, 634, 597));
}

TEST_F(MainWindowTest, ChildIdentifiersRiseInReverseDescriptionOrder) {
  EXPECT_EQ(window::control_child_id(w_, "高级选择夹1"), 100);
  EXPECT_EQ(window::control_child_id(w_, "图片框2"), 110);
  EXPECT_EQ(window::control_child_id(w_, "编辑框2"), 430);
}

// ------------------------------------------------------------------ stacking

struct StackRow {
  const char* rule;
  QPoint at;  // window coordinates
  const char* front;
};

class Stacking : public MainWindowTest, public ::testing::WithParamInterface<StackRow> {};

TEST_P(Stacking, EarlierInTheDescriptionLiesInFront) {
  QWidget* w = top_->childAt(GetParam().at);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName().toStdString(), GetParam().front);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, Stacking,
    ::testing::Values(StackRow{"tip_strip_over_tab_top", {100, 23}, "图片框7"},
                      StackRow{"risk_strip_over_tab_edge", {610, 100}, "图片框6"},
                      StackRow{"risk_strip_over_fund_flow_panel", {610, 265}, "图片框6"},
                      StackRow{"risk_strip_behind_tip_strip", {610, 22}, "图片框7"},
                      StackRow{"banner_over_left_hand", {50, 560}, "图片框1"},
                      StackRow{"banner_over_right_hand", {450, 560}, "图片框1"},
                      StackRow{"left_hand_over_left_link", {90, 575}, "图片框4"},
                      StackRow{"middle_label_over_right_hand", {398, 575}, "透明标签32"}),
    [](const auto& info) { return std::string(info.param.rule); });

// ----------------------------------------------- pointer states and captions

TEST_F(MainWindowTest, CalculateButtonStaysWhiteOnRedInEveryPointerState) {
  auto* button = static_cast<window::qt::SuperBtn*>(widget("超级按钮1"));
  const QRect r = window_rect(button);
  const auto check_state = [&](const char* state) {
    EXPECT_EQ(button->foreground(), QColor(255, 255, 255)) << state;
    EXPECT_EQ(button->background(), QColor(255, 0, 0)) << state;
    const QImage img = grab_window(top_);
    EXPECT_GT(count_colour(img, r, QColor(255, 0, 0)), r.width() * r.height() / 2) << state;
    EXPECT_GT(count_colour(img, r, QColor(255, 255, 255)), 100) << state;
  };
  widget("生命线")->setFocus();
  check_state("outside");
  QTest::mouseMove(button, QPoint(10, 10));
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(button->state(), window::qt::SuperBtn::State::kIn);
  check_state("over");
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(button->state(), window::qt::SuperBtn::State::kPressed);
  check_state("pressed");
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  button->setFocus();
  EXPECT_EQ(button->state(), window::qt::SuperBtn::State::kFocus);
  check_state("focused");
}

TEST_F(MainWindowTest, EmptyCaptionShowsThePictureAgain) {
  const QRect r = window_rect(widget("高抛极限"));
  const QImage bare = grab_window(top_).copy(r);
  window::set_property(w_, "高抛极限", prop::kCaption, std::string("88.88"));
  EXPECT_NE(grab_window(top_).copy(r), bare);
  window::set_property(w_, "高抛极限", prop::kCaption, std::string());
  EXPECT_EQ(grab_window(top_).copy(r), bare);
}

// ---------------------------------------------------------------------- tabs

TEST_F(MainWindowTest, SecondTabShowsAnEmptyPage) {
  auto* tab = static_cast<window::qt::PageControl*>(widget("高级选择夹1"));
  QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tab_rect(1).center());
  EXPECT_EQ(std::get<std::int32_t>(window::get_property(w_, "高级选择夹1", prop::kCurrentTab)), 1);
  EXPECT_FALSE(widget("图片框2")->isVisible());
  EXPECT_FALSE(widget("生命线")->isVisible());
  const QImage img = grab_window(top_);
  EXPECT_EQ(img.pixelColor(300, 150), QColor(Qt::black));
  QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tab_rect(0).center());
  EXPECT_TRUE(widget("图片框2")->isVisible());
  EXPECT_TRUE(widget("超级按钮1")->isVisible());
}
