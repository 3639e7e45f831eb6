// The main window built from its description, on the offscreen platform,
// driven with real key and mouse events.
#include <QFile>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <thread>

#include "assets/assets.h"
#include "controls.h"
#include "window/settings_stream.h"
#include "window_fixture.h"

using window::Colour;
namespace prop = window::prop;
using window::Value;

namespace {

// Everything is converted to one format without alpha, so comparing two grabs with == or !=
// depends on the visible pixels alone.
QImage grab_window(QWidget* top) {
  return top->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels in `r` (window coordinates) within a small distance of `c`.
int count_colour(const QImage& img, const QRect& r, QColor c) {
  // A pixel counts when its red, green and blue differences add up to less than 60. Against pure
  // red, (255, 20, 20) differs by 40 and counts, while (255, 30, 30) differs by 60 and does not.
  int n = 0;
  // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=. Parts
  // of `r` outside the image are skipped, so a control that sticks out of the window does not
  // cause reads beyond the image.
  for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
      const QColor p = img.pixelColor(x, y);
      n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
               std::abs(p.blue() - c.blue()) <
           60;
    }
  return n;
}

// Control geometry is relative to the parent. Mapping the widget's own origin to the top-level
// window gives coordinates that fit the pixels of grab_window().
QRect window_rect(QWidget* w) {
  return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

}  // namespace

// ------------------------------------------------------------ the 34 controls

struct ControlRow {
  const char* name;
  const char* cls;  // the kind's widget class; empty for timers
  // Object name of the parent control; empty when the control sits directly on the window.
  const char* parent;
  // Relative to the parent, as QWidget::geometry() gives it. For a timer, just the width is
  // compared.
  QRect rect;
  // Effective visibility: isVisible() is also false when an ancestor is hidden.
  bool shown;
};

// Each row becomes a test of its own with a new fixture object, so one wrong control does not hide
// the result of the next.
class ControlTable : public MainWindowTest, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(ControlTable, BuiltAsDescribed) {
  const ControlRow& row = GetParam();
  // Timers have no widget, so the widget checks further down cannot apply to them. They are
  // checked through the property interface and the test returns early.
  if (std::string(row.cls).empty()) {
    auto* timer = qobject_cast<QTimer*>(window::control_timer(w_, row.name));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(window::control_widget(w_, row.name), nullptr);
    // A timer still answers for its size and visibility, although nothing on screen stands behind
    // the values.
    EXPECT_EQ(std::get<std::int32_t>(window::get_property(w_, row.name, prop::kWidth)),
              row.rect.width());
    EXPECT_FALSE(std::get<bool>(window::get_property(w_, row.name, prop::kVisible)));
    return;
  }
  QWidget* w = widget(row.name);
  ASSERT_NE(w, nullptr);
  // This is the exact class, not a base: className() names the most derived class that has its own
  // meta-object.
  EXPECT_STREQ(w->metaObject()->className(), row.cls);
  // The window itself stands for "no parent control", so it is turned into the empty string the
  // rows use.
  EXPECT_EQ(
      w->parentWidget() == top_ ? std::string() : w->parentWidget()->objectName().toStdString(),
      std::string(row.parent));
  // The row holds the described height, but an edit box is never lower than one line of its font.
  // With a font 25 pixels high, line is 29: a box described as 27 high is expected at 29, and one
  // described as 32 stays at 32.
  QRect expected = row.rect;
  if (auto* edit = dynamic_cast<window::EditBox*>(w)) {
    // "吴" in the box's font plus twice SM_CYEDGE, measured independently.
    const int line = QFontMetrics(edit->font()).height() + 4;
    expected.setHeight(std::max(expected.height(), line));
  }
  EXPECT_EQ(w->geometry(), expected);
  EXPECT_EQ(w->isVisible(), row.shown);
  // The property must agree with what Qt reports for the widget, so both are held against the same
  // field.
  EXPECT_EQ(std::get<bool>(window::get_property(w_, row.name, prop::kVisible)), row.shown);
}

// Rows stand in description order, which also decides stacking, child identifiers and test names.
// A child comes before its parent here, as in 图片框2 before 高级选择夹1.
INSTANTIATE_TEST_SUITE_P(
    Description, ControlTable,
    ::testing::Values(
        ControlRow{"编辑框2", "window::EditBox", "图片框3", {165, 123, 18, 27}, true},
        ControlRow{"编辑框1", "window::EditBox", "图片框3", {165, 94, 18, 27}, true},
        ControlRow{"控盘比例", "window::TransLabel", "图片框3", {24, 108, 96, 24}, false},
        ControlRow{"人数比例", "window::TransLabel", "图片框3", {24, 84, 72, 24}, false},
        ControlRow{"成交比例", "window::TransLabel", "图片框3", {16, 60, 80, 24}, false},
        ControlRow{"净差额", "window::TransLabel", "图片框3", {8, 28, 144, 16}, false},
        ControlRow{"今天成交总金额", "window::TransLabel", "图片框3", {16, 4, 120, 24}, false},
        ControlRow{"透明标签31", "window::TransLabel", "图片框3", {455, 48, 152, 69}, true},
        ControlRow{"今天大宗交易", "window::EditBox", "图片框3", {184, 122, 78, 27}, true},
        ControlRow{"今天净流入", "window::EditBox", "图片框3", {184, 93, 78, 27}, true},
        ControlRow{"流通盘", "window::EditBox", "图片框3", {167, 64, 95, 27}, true},
        ControlRow{"换手率", "window::EditBox", "图片框3", {167, 35, 95, 27}, true},
        ControlRow{"收盘价", "window::EditBox", "图片框3", {167, 6, 95, 27}, true},
        ControlRow{"低吸极限", "window::TransLabel", "图片框2", {509, 145, 88, 32}, true},
        ControlRow{"低吸正常", "window::TransLabel", "图片框2", {407, 145, 88, 32}, true},
        ControlRow{"高抛极限", "window::TransLabel", "图片框2", {407, 39, 88, 32}, true},
        ControlRow{"高抛正常", "window::TransLabel", "图片框2", {509, 38, 88, 32}, true},
        ControlRow{"持股线", "window::EditBox", "图片框2", {262, 143, 96, 32}, true},
        ControlRow{"生命线", "window::EditBox", "图片框2", {262, 40, 96, 32}, true},
        ControlRow{"图片框7", "window::PicBox", "", {-3, -7, 640, 32}, true},
        ControlRow{"时钟2", "", "图片框1", {512, 105, 26, 26}, false},
        ControlRow{"时钟1", "", "图片框1", {552, 73, 26, 26}, false},
        ControlRow{"图片框1", "window::PicBox", "", {0, 411, 640, 150}, true},
        ControlRow{"图片框6", "window::PicBox", "", {599, 20, 35, 284}, true},
        ControlRow{"按钮1", "window::PushButton", "图片框3", {336, 15, 80, 80}, true},
        ControlRow{"超级按钮1", "window::SuperBtn", "图片框2", {274, 88, 72, 40}, true},
        ControlRow{"图片框4", "window::PicBox", "", {-12, 559, 104, 32}, true},
        ControlRow{"透明标签29", "window::TransLabel", "", {89, 563, 184, 24}, true},
        ControlRow{"透明标签32", "window::TransLabel", "", {275, 561, 128, 32}, true},
        ControlRow{"图片框5", "window::PicBox", "", {395, 559, 104, 34}, true},
        ControlRow{"透明标签30", "window::TransLabel", "", {499, 567, 120, 21}, true},
        ControlRow{"图片框3", "window::PicBox", "", {0, 259, 640, 152}, true},
        ControlRow{"图片框2", "window::PicBox", "高级选择夹1", {3, 23, 632, 210}, true},
        ControlRow{"高级选择夹1", "window::PageControl", "", {-9, 22, 640, 234}, true}),
    [](const auto& info) {
      // Named by description order, "#" written as "n".
      std::string name(1, 'n');
      // The index starts at 0, so the rows run from n1 to n34. The control names cannot serve,
      // because googletest wants ASCII letters, digits and underscores. Inserting a row renames
      // the tests after it.
      name.append(std::to_string(info.index + 1));
      return name;
    });

TEST_F(MainWindowTest, WindowIsTheFixedClientArea) {
  // This is the 640 x 622 outer rectangle less a 3-pixel border on each side and a 19-pixel
  // caption: 640 - 6 = 634 and 622 - 6 - 19 = 597.
  EXPECT_EQ(top_->size(), QSize(634, 597));
  // Equal minimum and maximum sizes are what keep the window from being resized.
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

TEST_F(MainWindowTest, CentredByTheOuterRectangleOnTheFullScreen) {
  // The offscreen screen is 800 x 800. Outer left (800 - 640) / 2 = 80, outer
  // top (800 - 622) / 2 = 89; the client area lies a 3-pixel border and a
  // 19-pixel caption inside the outer rectangle.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
  // Left is 80 + 3 = 83, and top is 89 + 3 + 19 = 111. The numbers hold for an 800 x 800 screen,
  // which is why the screen is asserted first.
  EXPECT_EQ(top_->geometry(), QRect(83, 111, 634, 597));
}

TEST_F(MainWindowTest, ChildIdentifiersRiseInReverseDescriptionOrder) {
  // The last of the 34 controls gets 100 and each earlier one 10 more. The last but one has 110,
  // and the first has 100 + 33 * 10 = 430.
  EXPECT_EQ(window::control_child_id(w_, "高级选择夹1"), 100);
  EXPECT_EQ(window::control_child_id(w_, "图片框2"), 110);
  EXPECT_EQ(window::control_child_id(w_, "编辑框2"), 430);
}

// ------------------------------------------------------------------ stacking

struct StackRow {
  // Also the test name, so it has to stay within ASCII letters, digits and underscores, and be
  // unique.
  const char* rule;
  QPoint at;  // window coordinates
  // Object name of the control expected on top at that point.
  const char* front;
};

// Each row picks a point that two overlapping controls share and names the one that must win.
class Stacking : public MainWindowTest, public ::testing::WithParamInterface<StackRow> {};

TEST_P(Stacking, EarlierInTheDescriptionLiesInFront) {
  // childAt() skips hidden widgets and descends to the innermost child, so the points must miss
  // any control nested in the expected one.
  QWidget* w = top_->childAt(GetParam().at);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName().toStdString(), GetParam().front);
}

// The shared areas can be thin. 图片框1 covers rows 411 to 560 and 图片框4 begins at 559, so y = 560
// hits both, and the banner wins because it comes earlier in the description. Moving a control may
// take a point out of its overlap.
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

// --------------------------------------------------------------------- focus

TEST_F(MainWindowTest, FocusCyclesBothWays) {
  // This is the table of controls read from its end to its start, with the edit boxes and the two
  // buttons kept and the labels, picture boxes, timers and tab control left out.
  const std::vector<std::string> order = {"超级按钮1",    "按钮1",   "生命线", "持股线",
                                          "收盘价",       "换手率",  "流通盘", "今天净流入",
                                          "今天大宗交易", "编辑框1", "编辑框2"};
  EXPECT_EQ(window::focus_order(w_), order);
  ASSERT_EQ(focused(), "超级按钮1");
  // The loop runs one step past the last entry: at i = 11 the index wraps to 0. That checks the
  // wrap-around and leaves the focus on the first control, where the backward loop has to start.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), order[i % order.size()]) << "Tab step " << i;
  }
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    // Backwards, i = 1 gives (22 - 1) % 11 = 10, the last control, and i = 11 gives 0 again.
    // Starting from twice the size keeps the unsigned subtraction above zero.
    EXPECT_EQ(focused(), order[(order.size() * 2 - i) % order.size()]) << "Shift+Tab step " << i;
  }
}

TEST_F(MainWindowTest, EnterMovesTheFocusAndNeverCalculates) {
  type_into("换手率", QStringLiteral("12"));
  type_into("流通盘", QStringLiteral("1"));
  type_into("收盘价", QStringLiteral("10"));
  ASSERT_EQ(focused(), "收盘价");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(focused(), "换手率");
  // The same three figures produce a hint when 按钮1 is clicked in the fund flow test, so an empty
  // hint here shows that Enter did not calculate.
  EXPECT_EQ(text("透明标签31"), "");
  // Before the first calculation this hidden label still carries its own name as its caption.
  EXPECT_EQ(text("今天成交总金额"), ::gbk("今天成交总金额"));
  // Enter on 按钮1 (not a default button) moves on too; Esc and F1 do nothing.
  widget("按钮1")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  // 生命线 follows 按钮1 in the Tab order, so Enter moved on from the button instead of pressing it.
  EXPECT_EQ(focused(), "生命线");
  EXPECT_EQ(text("透明标签31"), "");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_TRUE(top_->isVisible());
  EXPECT_EQ(focused(), "生命线");
}

TEST_F(MainWindowTest, CalculateButtonStaysWhiteOnRedInEveryPointerState) {
  auto* button = static_cast<window::SuperBtn*>(widget("超级按钮1"));
  const QRect r = window_rect(button);
  // The colours are checked twice, once as the button reports them and once as drawn. More than
  // half of the 72 x 40 area, 1440 pixels, must be red, and over 100 pixels white for the caption.
  const auto check_state = [&](const char* state) {
    EXPECT_EQ(button->foreground(), QColor(255, 255, 255)) << state;
    EXPECT_EQ(button->background(), QColor(255, 0, 0)) << state;
    const QImage img = grab_window(top_);
    EXPECT_GT(count_colour(img, r, QColor(255, 0, 0)), r.width() * r.height() / 2) << state;
    EXPECT_GT(count_colour(img, r, QColor(255, 255, 255)), 100) << state;
  };
  // The button holds the focus after loading. Without moving it away, the first check would see
  // the focused state and not the plain one.
  widget("生命线")->setFocus();
  check_state("outside");
  QTest::mouseMove(button, QPoint(10, 10));
  // The enter event is sent directly, so reaching the hover state does not depend on the platform
  // working out where the pointer is.
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(button->state(), window::SuperBtn::State::kIn);
  check_state("over");
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(button->state(), window::SuperBtn::State::kPressed);
  check_state("pressed");
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  // The pointer has to leave before the focus is set; otherwise hovering could still have a say in
  // the state checked next.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  button->setFocus();
  EXPECT_EQ(button->state(), window::SuperBtn::State::kFocus);
  check_state("focused");
}

TEST_F(MainWindowTest, SpaceClicksTheFocusedButton) {
  type_into("生命线", QStringLiteral("10"));
  type_into("持股线", QStringLiteral("8"));
  widget("超级按钮1")->setFocus();
  QTest::keyClick(widget("超级按钮1"), Qt::Key_Space);
  // The same result as a mouse click gives for 10 and 8, so Space leads to the same calculation.
  EXPECT_EQ(text("高抛极限"), "10.53");
}

TEST_F(MainWindowTest, SelectionShowsOnlyWithTheFocus) {
  type_into("生命线", QStringLiteral("8888"));
  auto* box = static_cast<QLineEdit*>(widget("生命线"));
  box->selectAll();
  // The active group is read on purpose, as this is the colour the selection has while the window
  // is active.
  const QColor highlight = box->palette().color(QPalette::Active, QPalette::Highlight);
  const QRect r = window_rect(box);
  EXPECT_GT(count_colour(grab_window(top_), r, highlight), 50);
  // Another window takes the activation: the selection stays, undrawn.
  QWidget other;
  other.show();
  other.activateWindow();
  // Activation arrives through the event loop, so the test waits for it. Grabbing at once could
  // still show the old state.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Without this check, a box that dropped its selection would also pass the next line with no
  // highlighted pixel.
  ASSERT_TRUE(box->hasSelectedText());
  EXPECT_EQ(count_colour(grab_window(top_), r, highlight), 0);
  EXPECT_GT(count_colour(grab_window(top_), r, QColor(255, 255, 0)), 20);  // the text still shows
}

TEST_F(MainWindowTest, FocusComesBackOnActivation) {
  // Not the control that gets the focus on loading, so a window that merely fell back to its first
  // control would fail.
  widget("流通盘")->setFocus();
  ASSERT_EQ(focused(), "流通盘");
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  top_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(top_));
  EXPECT_EQ(focused(), "流通盘");
}

// ------------------------------------------------------------- calculations

TEST_F(MainWindowTest, FullWidthFiguresAndAClickGiveTheLevels) {
  // Taken before any figure is typed, as the baseline for the colour counts after the click.
  const QImage before = grab_window(top_);
  type_into("生命线", QStringLiteral("１０"));
  // 持股线 through an input method's commit.
  QWidget* holding = widget("持股线");
  QTest::mouseClick(holding, Qt::LeftButton, {}, QPoint(5, 5));
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("８"));
  QApplication::sendEvent(holding, &commit);
  // Text is read as GBK bytes, in which A3 B1 and A3 B0 are the full-width digits 1 and 0. The box
  // keeps what was typed; the figures are understood as 10 and 8 when the levels are calculated.
  EXPECT_EQ(text("生命线"), "\xA3\xB1\xA3\xB0");
  EXPECT_EQ(text("持股线"), "\xA3\xB8");

  QTest::mouseClick(widget("超级按钮1"), Qt::LeftButton);
  EXPECT_EQ(text("高抛极限"), "10.53");
  EXPECT_EQ(text("高抛正常"), "11.28");
  EXPECT_EQ(text("低吸正常"), "9.04");
  EXPECT_EQ(text("低吸极限"), "8.41");

  // Each caption shows in its label's colour over the support page.
  const QImage after = grab_window(top_);
  const struct {
    const char* label;
    QColor colour;
  } shown[] = {{"高抛极限", QColor(255, 255, 0)},
               {"高抛正常", QColor(0, 128, 0)},
               {"低吸正常", QColor(255, 255, 0)},
               {"低吸极限", QColor(255, 0, 0)}};
  for (const auto& s : shown) {
    const QRect r = window_rect(widget(s.label));
    // The picture behind the labels may already hold pixels of these colours, so what counts is
    // the gain over the earlier grab. At least 16 more pixels are needed for the caption to count
    // as drawn.
    EXPECT_GT(count_colour(after, r, s.colour), count_colour(before, r, s.colour) + 15) << s.label;
  }
  // One press and release must give one event, not one for each half.
  EXPECT_EQ(count_events("超级按钮1", window::event::kClicked), 1);
}

TEST_F(MainWindowTest, FundFlowClickGivesHintColourAndHiddenValues) {
  type_into("换手率", QStringLiteral("12"));
  type_into("流通盘", QStringLiteral("1"));
  type_into("收盘价", QStringLiteral("10"));
  QTest::mouseClick(widget("按钮1"), Qt::LeftButton);
  // Control share 12 - 0 = 12: the band from 10 to 14, in hint green.
  EXPECT_EQ(text("透明标签31"), ::gbk("偏离青岚线，谨慎！咨询！"));
  // Colours are stored with red in the low byte. Green reads the same either way; the azure
  // further down shows the order, where 0xFF8800 is drawn as QColor(0, 0x88, 0xFF).
  EXPECT_EQ(std::get<Colour>(window::get_property(w_, "透明标签31", prop::kTextColour)),
            Colour{0x00FF00});
  const QRect hint = window_rect(widget("透明标签31"));
  EXPECT_GT(count_colour(grab_window(top_), hint, QColor(0, 255, 0)), 30);

  // A second reading in another band: values of the worked example, azure again.
  for (const auto& [box, figure] : {std::pair{"换手率", "5"},
                                    {"流通盘", "2"},
                                    {"收盘价", "10.5"},
                                    {"今天净流入", "0.3"},
                                    {"今天大宗交易", "0.05"}}) {
    widget(box)->setFocus();
    // The boxes still hold the first reading. Selecting all makes the typed figure replace it;
    // otherwise the 5 would be added to the old 12.
    static_cast<QLineEdit*>(widget(box))->selectAll();
    type_chars(widget(box), QString::fromLatin1(figure));
  }
  QTest::mouseClick(widget("按钮1"), Qt::LeftButton);
  // Control share 5 - 1.667 = 3.333: the band from 3 to 6, in the label's azure.
  EXPECT_EQ(text("透明标签31"), ::gbk("关注！资金流入！请用衡仪测算！"));
  EXPECT_EQ(std::get<Colour>(window::get_property(w_, "透明标签31", prop::kTextColour)),
            Colour{0xFF8800});
  // The figures hang together: 10.5 * 2 * 5% = 1.05; 1.05 - 0.3 - 0.05 = 0.7; 0.35 of 1.05 is
  // 33.33 percent; 5 times that share is 1.667; and 5 - 1.667 = 3.333, which picks the band.
  const std::pair<const char*, const char*> values[] = {{"今天成交总金额", "1.05"},
                                                        {"净差额", "0.7"},
                                                        {"成交比例", "33.33333333333"},
                                                        {"人数比例", "1.667"},
                                                        {"控盘比例", "3.333"}};
  for (const auto& [label, value] : values) {
    EXPECT_EQ(text(label), value) << label;
    // These labels carry results but stay hidden, so their captions can be checked only through
    // the property, not on screen.
    EXPECT_FALSE(widget(label)->isVisible()) << label;
  }
  EXPECT_GT(count_colour(grab_window(top_), hint, QColor(0, 0x88, 0xFF)), 30);
}

TEST_F(MainWindowTest, EmptyCaptionShowsThePictureAgain) {
  const QRect r = window_rect(widget("高抛极限"));
  const QImage bare = grab_window(top_).copy(r);
  window::set_property(w_, "高抛极限", prop::kCaption, std::string("88.88"));
  EXPECT_NE(grab_window(top_).copy(r), bare);
  window::set_property(w_, "高抛极限", prop::kCaption, std::string());
  // The match must be exact: clearing the caption has to repaint the background, and a single
  // leftover pixel fails the test.
  EXPECT_EQ(grab_window(top_).copy(r), bare);
}

// ---------------------------------------------------------------------- tabs

TEST_F(MainWindowTest, SecondTabShowsAnEmptyPage) {
  auto* tab = static_cast<window::PageControl*>(widget("高级选择夹1"));
  // Tabs count from 0, so index 1 is the second one. The click goes to the middle of the tab as
  // the control itself reports it.
  QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tab_rect(1).center());
  EXPECT_EQ(std::get<std::int32_t>(window::get_property(w_, "高级选择夹1", prop::kCurrentTab)), 1);
  EXPECT_FALSE(widget("图片框2")->isVisible());
  // 生命线 is not hidden itself; it disappears because its parent 图片框2 does.
  EXPECT_FALSE(widget("生命线")->isVisible());
  const QImage img = grab_window(top_);
  // On the first page this point lies within 图片框2, which starts at window (-6, 45) and is 632 x
  // 210. Black shows that nothing of that page is left.
  EXPECT_EQ(img.pixelColor(300, 150), QColor(Qt::black));
  QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tab_rect(0).center());
  EXPECT_TRUE(widget("图片框2")->isVisible());
  EXPECT_TRUE(widget("超级按钮1")->isVisible());
}

// ------------------------------------------------------------ property rules

// A write converted to the property's type and clamped to its range.
struct ClampRow {
  const char* rule;
  const char* control;
  int number;
  // May hold another type than the property has; the write converts it.
  window::Value set;
  // The type matters as well as the value: where the property is a bool, the row must say true and
  // not 1.
  window::Value read;
};

// Writes one value and reads it back through the same interface; whether the widget follows is
// checked in CommonWritesReachTheWidget.
class PropertyWrite : public MainWindowTest, public ::testing::WithParamInterface<ClampRow> {};

TEST_P(PropertyWrite, ReadsBackConvertedAndClamped) {
  const ClampRow& c = GetParam();
  window::set_property(w_, c.control, c.number, c.set);
  EXPECT_EQ(window::get_property(w_, c.control, c.number), c.read);
}

// Positions are held within -32627 to 32627, so a top of -5 is kept, while a width of -5 becomes
// 0. Choices such as the alignment go to the nearest end of their range, as 5 to 2 and -1 to 0. A
// number the control does not know takes the write without failing and reads back as 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, PropertyWrite,
    ::testing::Values(
        ClampRow{"left_above", "图片框1", prop::kLeft, 40000, 32627},
        ClampRow{"left_below", "图片框1", prop::kLeft, -40000, -32627},
        ClampRow{"top_negative_kept", "图片框1", prop::kTop, -5, -5},
        ClampRow{"width_negative_is_zero", "图片框1", prop::kWidth, -5, 0},
        ClampRow{"height_above", "图片框4", prop::kHeight, 99999, 32627},
        ClampRow{"timer_left_above", "时钟1", prop::kLeft, 32628, 32627},
        ClampRow{"label_effect_above", "透明标签31", prop::kTextEffect, 7, 3},
        ClampRow{"label_effect_below", "透明标签31", prop::kTextEffect, -2, 0},
        ClampRow{"label_h_align_above", "透明标签31", prop::kHAlign, 5, 2},
        ClampRow{"label_v_align_below", "透明标签31", prop::kVAlign, -1, 0},
        ClampRow{"button_style_above", "超级按钮1", prop::super_btn::kBtnStyle, 9, 2},
        ClampRow{"button_align_above", "超级按钮1", prop::super_btn::kAlignStyle, 9, 3},
        ClampRow{"tag_from_int", "图片框1", prop::kTag, 7, std::string("7")},
        ClampRow{"pointer_from_text", "图片框1", prop::kMousePointer, std::string("3"), 3},
        ClampRow{"disabled_from_int", "生命线", prop::kDisabled, 1, true},
        ClampRow{"hidden_from_empty_text", "图片框4", prop::kVisible, std::string(), false},
        ClampRow{"display_mode_above", "图片框1", prop::kDisplayMode, 9, 2},
        ClampRow{"display_mode_below", "图片框1", prop::kDisplayMode, -1, 0},
        ClampRow{"background_from_int", "图片框1", prop::kBackground, 0x123456,
                 window::Colour{0x123456}},
        ClampRow{"animate_from_int", "图片框1", prop::kAnimate, 0, false},
        ClampRow{"content_from_int", "生命线", prop::kContent, 12, std::string("12")},
        ClampRow{"button_caption", "按钮1", prop::kCaption, std::string("ab"), std::string("ab")},
        ClampRow{"interval_from_text", "时钟1", prop::kInterval, std::string("250"), 250},
        ClampRow{"unknown_own_number_reads_0", "图片框1", prop::kAnimate + 1, 5, 0}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST_F(MainWindowTest, CommonWritesReachTheWidget) {
  window::set_property(w_, "生命线", prop::kDisabled, true);
  EXPECT_FALSE(widget("生命线")->isEnabled());
  window::set_property(w_, "图片框4", prop::kVisible, false);
  EXPECT_FALSE(widget("图片框4")->isVisible());
  window::set_property(w_, "图片框4", prop::kWidth, 50);
  // Read from the widget and not from the property, which would also pass if the value were merely
  // stored.
  EXPECT_EQ(widget("图片框4")->width(), 50);
  window::set_property(w_, "生命线", prop::kContent, ::gbk("１２"));
  // The property takes GBK bytes while the widget holds Unicode, so this covers the conversion on
  // the way in.
  EXPECT_EQ(qobject_cast<QLineEdit*>(widget("生命线"))->text(), QString::fromUtf8("１２"));
}

TEST_F(MainWindowTest, TimerIntervalRules) {
  auto* t1 = qobject_cast<QTimer*>(window::control_timer(w_, "时钟1"));
  auto* t2 = qobject_cast<QTimer*>(window::control_timer(w_, "时钟2"));
  ASSERT_TRUE(t1 && t2);
  EXPECT_TRUE(t2->isActive());
  EXPECT_EQ(t2->interval(), 15000);
  ASSERT_TRUE(t1->isActive());
  EXPECT_EQ(t1->interval(), 1000);
  // QTimer gets a new id when it is restarted, so an unchanged id shows that writing the same
  // interval did not start the running second over again.
  const int id = t1->timerId();
  window::set_property(w_, "时钟1", prop::kInterval, 1000);  // the same value changes nothing
  EXPECT_EQ(t1->timerId(), id);
  window::set_property(w_, "时钟1", prop::kInterval, 500);
  EXPECT_TRUE(t1->isActive());
  EXPECT_EQ(t1->interval(), 500);
  // Zero has to stop the timer. Passed straight to QTimer, a zero interval would instead fire on
  // every pass of the event loop.
  window::set_property(w_, "时钟1", prop::kInterval, 0);
  EXPECT_FALSE(t1->isActive());
  window::set_property(w_, "时钟1", prop::kInterval, -7);  // below 0 counts as 0
  EXPECT_EQ(std::get<std::int32_t>(window::get_property(w_, "时钟1", prop::kInterval)), 0);
  EXPECT_FALSE(t1->isActive());
  window::set_property(w_, "时钟1", prop::kInterval, 30);
  EXPECT_TRUE(t1->isActive());
  // 时钟1 ticks, unbound; 时钟2's tick is the fetch handler's.
  QTest::qWait(100);
  // About three ticks fit into 100 ms at 30 ms each, but one is enough, so a slow machine does not
  // fail the test.
  EXPECT_GE(count_events("时钟1", window::event::kTick), 1);
  EXPECT_EQ(fetches_, 0);
  // At its own 15 seconds this timer would not tick within the test, so it is shortened before
  // waiting for the handler.
  window::set_property(w_, "时钟2", prop::kInterval, 20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fetches_ >= 1; }, 2000));
}

TEST_F(MainWindowTest, SaveWritesTheCurrentSettings) {
  const window::ControlRecord& r =
      window::main_window_description().controls[static_cast<std::size_t>(
          window::find_control(window::main_window_description(), "超级按钮1"))];
  // An untouched control must save exactly the bytes it was loaded from, not merely an equivalent
  // stream.
  EXPECT_EQ(window::save_control(w_, "超级按钮1"), std::get<window::SettingsStream>(r.props).data);
  window::set_property(w_, "超级按钮1", prop::super_btn::kCaption, ::gbk("算"));
  const auto saved = window::decode_super_btn(window::save_control(w_, "超级按钮1"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->caption, ::gbk("算"));
  // Writing the caption must leave the other settings alone. The value is red, which sits in the
  // low byte.
  EXPECT_EQ(saved->colours[1], 0x0000FFu);
}

// -------------------------------------------------------------------- events

TEST_F(MainWindowTest, LoadingFiresCreatedWhileHiddenThenFocus) {
  // The checks below index the first four events, so a shorter list has to stop the test here.
  ASSERT_GE(seen_.size(), 4u);
  EXPECT_EQ(seen_[0].control, "");
  EXPECT_EQ(seen_[0].event, window::event::kCreated);
  // Visibility is noted as each event arrives, which lets the test tell that creation ran before
  // the window was shown and the focus event after.
  EXPECT_FALSE(seen_[0].window_visible);
  EXPECT_EQ(seen_[1].event, window::event::kPositionKnown);
  EXPECT_EQ(seen_[2].event, window::event::kSizeKnown);
  EXPECT_EQ(seen_[3].control, "超级按钮1");
  EXPECT_EQ(seen_[3].event, window::event::kFocusGained);
  EXPECT_TRUE(seen_[3].window_visible);
}

TEST_F(MainWindowTest, LinkPressesOpenTheirPagesOncePerPress) {
  // Press and release are sent apart to show that the page opens on the press and that the release
  // adds nothing.
  QTest::mousePress(widget("透明标签29"), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 7));
  EXPECT_EQ(first_blog_, 1);
  QTest::mouseRelease(widget("透明标签29"), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 7));
  EXPECT_EQ(first_blog_, 1);
  const auto press = std::find_if(seen_.begin(), seen_.end(), [](const SeenEvent& e) {
    return e.event == window::event::kLeftDown;
  });
  ASSERT_NE(press, seen_.end());
  EXPECT_EQ(press->control, "透明标签29");
  // The arguments are the pointer position inside the label, followed by the modifier keys.
  EXPECT_EQ(press->args.a, 30);
  EXPECT_EQ(press->args.b, 7);
  EXPECT_EQ(press->args.c, window::kKeyCtrl);
  EXPECT_EQ(count_events("透明标签29", window::event::kLeftUp), 1);

  // The right button on a link, and the left button on the two controls beside the links, must
  // open nothing.
  QTest::mouseClick(widget("透明标签29"), Qt::RightButton);
  QTest::mouseClick(widget("透明标签32"), Qt::LeftButton);
  QTest::mouseClick(widget("图片框5"), Qt::LeftButton);
  EXPECT_EQ(first_blog_, 1);
  EXPECT_EQ(second_blog_, 0);
  QTest::mousePress(widget("透明标签30"), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
  QTest::mousePress(widget("透明标签30"), Qt::LeftButton, {}, QPoint(3, 3));
  // Two presses with no release between them count twice, and holding Shift makes no difference.
  EXPECT_EQ(second_blog_, 2);
}

TEST_F(MainWindowTest, KeysAndCharactersReachTheCommonEvents) {
  type_into("生命线", QStringLiteral("a"));
  const auto key = std::find_if(seen_.begin(), seen_.end(), [](const SeenEvent& e) {
    return e.event == window::event::kKeyDown;
  });
  ASSERT_NE(key, seen_.end());
  EXPECT_EQ(key->control, "生命线");
  // The key event names the key, which is 'A' even for a typed lower-case a.
  EXPECT_EQ(key->args.a, 'A');
  EXPECT_EQ(count_events("生命线", window::event::kCharacter), 1);
  EXPECT_EQ(count_events("生命线", window::event::kKeyUp), 1);
}

// ------------------------------------------------------------------ pictures

TEST_F(MainWindowTest, PictureBytesDecodeOrLeaveTheBackground) {
  auto* banner = static_cast<window::PicBox*>(widget("图片框1"));
  const auto hand = assets::get("hand.png");
  const QRect r =
      window_rect(banner) & top_->rect();  // its right columns lie outside the client area
  // Counts the pixels that are not near black. `r` must be cut to the window first: the 6 columns
  // outside it, 900 pixels at a height of 150, are never counted as black and would show up as
  // lit.
  const auto lit = [&] {
    return r.width() * r.height() - count_colour(grab_window(top_), r, Qt::black);
  };
  EXPECT_EQ(lit(), 0);  // black until the first banner
  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  EXPECT_TRUE(banner->has_picture());
  EXPECT_GT(lit(), 1000);  // the hand stretched over the banner area
  // A cut-off PNG cannot be decoded. The previous picture must go as well, so the banner turns
  // black again instead of keeping the hand.
  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes{0x89, 'P', 'N'});
  EXPECT_FALSE(banner->has_picture());
  EXPECT_EQ(lit(), 0);
  // The property also takes text, such as an error page received in place of an image, and treats
  // it like other bytes that do not decode.
  window::set_property(w_, "图片框1", prop::kPicture, std::string("<html>404</html>"));
  EXPECT_EQ(lit(), 0);
}

TEST_F(MainWindowTest, AnimatedGifPlaysItsFrames) {
  QFile file(QStringLiteral(XHY_DEMO_BANNER));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray gif = file.readAll();
  auto* banner = static_cast<window::PicBox*>(widget("图片框1"));
  window::set_property(w_, "图片框1", prop::kPicture, window::Bytes(gif.begin(), gif.end()));
  ASSERT_TRUE(banner->has_picture());
  const QRect r = window_rect(banner) & top_->rect();
  // Grabbed before the event loop runs again, so the animation has had no chance to move on.
  const QImage first = grab_window(top_).copy(r);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->frame_index() != 0; }, 10000));
  // The frame index alone could advance without a repaint, so the pixels are compared too. The
  // frames of the demo file must differ for this to hold.
  EXPECT_NE(grab_window(top_).copy(r), first);
}

TEST_F(MainWindowTest, PictureFromAWorkerArrivesOnTheUiThread) {
  auto* banner = static_cast<window::PicBox*>(widget("图片框1"));
  const auto hand = assets::get("hand.png");
  std::thread worker([&] {
    window::set_property(w_, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  });
  // join() blocks without running the event loop, so the worker's call has been made but cannot
  // yet have been carried out on this thread.
  worker.join();
  EXPECT_FALSE(banner->has_picture());  // not before the UI thread takes it
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->has_picture(); }, 2000));
  // A worker's call queued before the window goes, and one made after, are
  // both dropped: the process goes on, the old handle stays gone, and the
  // next window, loaded with the same description, is not touched.
  const window::WindowHandle gone = w_;
  std::thread queued([&] {
    window::set_property(gone, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  });
  // Joining before close_window() makes sure the call is already queued when the window goes.
  queued.join();
  window::close_window(w_);
  w_ = window::load_window(window::main_window_description(), {});
  // If handles were used again, the late call to the old one would land in the new window.
  ASSERT_NE(w_, gone);
  std::thread late([&] {
    window::set_property(gone, "图片框1", prop::kPicture, window::Bytes(hand.begin(), hand.end()));
  });
  late.join();
  // Something that must not happen can only be waited for: this gives the event loop time to
  // deliver whatever is still queued.
  QTest::qWait(50);
  EXPECT_FALSE(window::window_exists(gone));
  EXPECT_TRUE(window::window_exists(w_));
  EXPECT_EQ(std::get<window::Bytes>(window::get_property(w_, "图片框1", prop::kPicture)),
            window::Bytes{});
  EXPECT_FALSE(static_cast<window::PicBox*>(widget("图片框1"))->has_picture());
}

// --------------------------------------------------------------- fatal error

namespace {

// Closes the error box once it shows, and reports whether its title and text
// are exactly those of a fatal error with this message.
void close_error_box_when_shown(const std::string& message_utf8) {
  // The fatal error blocks in a modal box, so nothing after the failing call could close it. A
  // timer still fires in the box's own event loop, which is why this must be called before the
  // call that fails.
  auto* poll = new QTimer;
  // The message is captured by value because the handler runs after this function has returned.
  QObject::connect(poll, &QTimer::timeout, [poll, message_utf8] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box is not up yet; the next poll, 20 ms later, looks again.
    if (!box) return;
    poll->stop();
    const QString expected = QStringLiteral("运行时出错!\r\n\r\n错误信息：") +
                             QString::fromStdString(message_utf8) + QStringLiteral("\r\n");
    const bool ok = box->windowTitle() == QStringLiteral("错误") && box->text() == expected &&
                    box->icon() == QMessageBox::Critical;
    // The comparison runs in the death test's child process, so its outcome is passed on through
    // stderr, which EXPECT_EXIT matches.
    fprintf(stderr, ok ? "ERROR-BOX-EXACT\n" : "ERROR-BOX-DIFFERS\n");
    // Closing the box lets the blocked call go on to end the process.
    box->accept();
  });
  poll->start(20);
}

}  // namespace

TEST(FatalErrorDeathTest, TooNewSettingsStreamFailsLoading) {
  // In this style googletest starts the test program afresh for the child instead of just forking,
  // so the child does not inherit a half-copied Qt application or its threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  window::WindowDescription d = window::main_window_description();
  window::TransLabelSettings too_new;
  too_new.version = 2;
  // The change is made in a copy of the description, replacing the settings of one label with a
  // stream marked version 2. Everything else stays valid, so this label alone must make loading
  // fail.
  d.controls[static_cast<std::size_t>(window::find_control(d, "透明标签31"))].props =
      window::SettingsStream{window::encode(too_new)};
  EXPECT_EXIT(
      {
        close_error_box_when_shown("载入启动窗口失败");
        window::load_window(d, {});
      },
      ::testing::ExitedWithCode(255), "ERROR-BOX-EXACT");
}

TEST(FatalErrorDeathTest, UnknownControlIsNotLoaded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const window::WindowHandle w = window::load_window(window::main_window_description(), {});
        close_error_box_when_shown("指定窗口尚未载入");
        window::get_property(w, "没有这个控件", prop::kContent);
      },
      ::testing::ExitedWithCode(255), "ERROR-BOX-EXACT");
}
