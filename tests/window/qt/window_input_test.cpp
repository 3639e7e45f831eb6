// The main window driven with real key and mouse events: the focus, the
// calculations a click starts, and the common events that input fires.
#include <QInputMethodEvent>
#include <QWheelEvent>

#include "controls.h"
#include "window_fixture.h"

using window::Colour;
namespace prop = window::prop;

// --------------------------------------------------------------------- focus

TEST_F(MainWindowTest, FocusCyclesBothWays) {
  // The order starts at the button that has the focus after loading, so the index in this list is
  // also the number of Tab steps from the start.
  const std::vector<std::string> order = {"超级按钮1",    "按钮1",   "生命线", "持股线",
                                          "收盘价",       "换手率",  "流通盘", "今天净流入",
                                          "今天大宗交易", "编辑框1", "编辑框2"};
  EXPECT_EQ(window::focus_order(w_), order);
  ASSERT_EQ(focused(), "超级按钮1");
  for (std::size_t i = 1; i <= order.size(); ++i) {
    // The focused widget is looked up anew for each key, because the step before has moved the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The remainder closes the circle: step 11 of 11 gives index 0, the first button again, which
    // is where the backward loop below has to start.
    EXPECT_EQ(focused(), order[i % order.size()]) << "Tab step " << i;
  }
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    // Counting down from twice the length keeps the unsigned index from wrapping below zero. With
    // 11 controls, step 1 gives 21 % 11 = 10, the last box, and step 11 gives 11 % 11 = 0.
    EXPECT_EQ(focused(), order[(order.size() * 2 - i) % order.size()]) << "Shift+Tab step " << i;
  }
}

TEST_F(MainWindowTest, EnterMovesTheFocusAndNeverCalculates) {
  type_into("换手率", QStringLiteral("12"));
  type_into("流通盘", QStringLiteral("1"));
  // Filled last so that the focus ends here; Enter then has to go to the next box in the Tab
  // order, 换手率, although all three figures for a calculation are in place.
  type_into("收盘价", QStringLiteral("10"));
  ASSERT_EQ(focused(), "收盘价");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(focused(), "换手率");
  // An empty hint and a total label that still carries its own name as caption show that the
  // fund-flow calculation has not run.
  EXPECT_EQ(text("透明标签31"), "");
  EXPECT_EQ(text("今天成交总金额"), ::gbk("今天成交总金额"));
  // Enter on 按钮1 (not a default button) moves on too; Esc and F1 do nothing.
  widget("按钮1")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  EXPECT_EQ(focused(), "生命线");
  EXPECT_EQ(text("透明标签31"), "");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_TRUE(top_->isVisible());
  EXPECT_EQ(focused(), "生命线");
}

TEST_F(MainWindowTest, SpaceClicksTheFocusedButton) {
  type_into("生命线", QStringLiteral("10"));
  type_into("持股线", QStringLiteral("8"));
  widget("超级按钮1")->setFocus();
  QTest::keyClick(widget("超级按钮1"), Qt::Key_Space);
  // The same figures give the same level as the mouse click in
  // FullWidthFiguresAndAClickGiveTheLevels, so Space has run the button's calculation.
  EXPECT_EQ(text("高抛极限"), "10.53");
}

TEST_F(MainWindowTest, SelectionShowsOnlyWithTheFocus) {
  type_into("生命线", QStringLiteral("8888"));
  auto* box = static_cast<QLineEdit*>(widget("生命线"));
  box->selectAll();
  // The colour is read from the active group by name, so the same value serves for both grabs,
  // whatever state the window is in.
  const QColor highlight = box->palette().color(QPalette::Active, QPalette::Highlight);
  const QRect r = window_rect(box);
  EXPECT_GT(count_colour(grab_window(top_), r, highlight), 50);
  // Another window takes the activation: the selection stays, undrawn.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Without this check the zero count below would also pass if the box had simply lost its
  // selection.
  ASSERT_TRUE(box->hasSelectedText());
  EXPECT_EQ(count_colour(grab_window(top_), r, highlight), 0);
  EXPECT_GT(count_colour(grab_window(top_), r, QColor(255, 255, 0)), 20);  // the text still shows
}

TEST_F(MainWindowTest, FocusComesBackOnActivation) {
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

// A box that goes away with the focus in it (its page left, hidden, disabled)
// hands the focus on as Tab would order it, but selects nothing there: the
// caret goes to the end, and the next key typed adds to the text. The target
// box holds text and its caret at the start before the focus leaves it.
struct FocusAwayRow {
  const char* rule;
  const char* from;
  const char* to;
  // A plain function pointer: the lambdas in the rows capture nothing and get the window and the
  // tab control as arguments.
  void (*away)(window::WindowHandle, QWidget* tab);
};

// The suite below has no name generator, so its tests are only numbered; this puts the rule's name
// into a failure's output.
void PrintTo(const FocusAwayRow& row, std::ostream* os) {
  *os << row.rule;
}

class FocusAway : public MainWindowTest, public ::testing::WithParamInterface<FocusAwayRow> {};

TEST_P(FocusAway, SelectsNothingWhereTheFocusGoes) {
  const FocusAwayRow& row = GetParam();
  // The target is prepared first, because typing into a box takes the focus, and the focus must be
  // in the other box when it goes away.
  type_into(row.to, QStringLiteral("10"));
  QTest::keyClick(widget(row.to), Qt::Key_Home);
  type_into(row.from, QStringLiteral("8"));
  ASSERT_EQ(focused(), row.from);
  row.away(w_, widget("高级选择夹1"));
  ASSERT_EQ(focused(), row.to);
  EXPECT_TRUE(QApplication::focusWidget()->isVisible());
  auto* box = static_cast<QLineEdit*>(QApplication::focusWidget());
  EXPECT_FALSE(box->hasSelectedText());
  QTest::keyClick(box, Qt::Key_5);
  // The result tells the three outcomes apart: 105 with the caret at the end, 510 had it stayed at
  // the start after Home, and 5 alone had the text been selected.
  EXPECT_EQ(text(row.to, prop::kContent), "105");
}

void click_tab(QWidget* tab, int index) {
  // The tab's rectangle is in the page control's own coordinates, as is the point mouseClick
  // expects.
  QTest::mouseClick(tab, Qt::LeftButton, {},
                    static_cast<window::qt::PageControl*>(tab)->tab_rect(index).center());
}

// The target is the next control in the Tab order that can still take the focus. Leaving the first
// page hides 生命线 and 持股线 together, so the focus skips to 收盘价; hiding 生命线 alone leaves 持股线 next.
// Coming back to the first tab does not bring the focus back.
INSTANTIATE_TEST_SUITE_P(
    Focus, FocusAway,
    ::testing::Values(FocusAwayRow{"second_tab_and_back", "生命线", "收盘价",
                                   [](window::WindowHandle, QWidget* tab) {
                                     click_tab(tab, 1);
                                     click_tab(tab, 0);
                                   }},
                      FocusAwayRow{"second_tab_from_the_holding_line", "持股线", "收盘价",
                                   [](window::WindowHandle, QWidget* tab) { click_tab(tab, 1); }},
                      FocusAwayRow{"hidden_by_its_property", "生命线", "持股线",
                                   [](window::WindowHandle w, QWidget*) {
                                     window::set_property(w, "生命线", prop::kVisible, false);
                                   }},
                      FocusAwayRow{"disabled_by_its_property", "持股线", "收盘价",
                                   [](window::WindowHandle w, QWidget*) {
                                     window::set_property(w, "持股线", prop::kDisabled, true);
                                   }}));

// ------------------------------------------------------------- calculations

TEST_F(MainWindowTest, FullWidthFiguresAndAClickGiveTheLevels) {
  // Taken before any level is shown, as the base for the colour counts at the end.
  const QImage before = grab_window(top_);
  type_into("生命线", QStringLiteral("１０"));
  // 持股线 through an input method's commit.
  QWidget* holding = widget("持股线");
  QTest::mouseClick(holding, Qt::LeftButton, {}, QPoint(5, 5));
  // A commit carries finished text without any key press, so it reaches the box by another way
  // than typed characters do. The click before it gives the box the focus.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("８"));
  QApplication::sendEvent(holding, &commit);
  // The content is read as GBK, two bytes for each full-width digit. The boxes keep the digits as
  // they were entered, yet the calculation reads them as 10 and 8.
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
    // The page's picture may hold pixels of the same colour, so only the increase over the earlier
    // grab counts as the caption.
    EXPECT_GT(count_colour(after, r, s.colour), count_colour(before, r, s.colour) + 15) << s.label;
  }
  EXPECT_EQ(count_events("超级按钮1", window::event::kClicked), 1);
}

TEST_F(MainWindowTest, FundFlowClickGivesHintColourAndHiddenValues) {
  type_into("换手率", QStringLiteral("12"));
  type_into("流通盘", QStringLiteral("1"));
  type_into("收盘价", QStringLiteral("10"));
  // The boxes for 今天净流入 and 今天大宗交易 are left empty here and count as zero, which is why nothing is
  // taken off the 12.
  QTest::mouseClick(widget("按钮1"), Qt::LeftButton);
  // Control share 12 - 0 = 12: the band from 10 to 14, in hint green.
  EXPECT_EQ(text("透明标签31"), ::gbk("偏离青岚线，谨慎！咨询！"));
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
    // The boxes still hold the first reading; with their text selected, the first key typed
    // replaces it instead of adding to it.
    widget(box)->setFocus();
    static_cast<QLineEdit*>(widget(box))->selectAll();
    type_chars(widget(box), QString::fromLatin1(figure));
  }
  QTest::mouseClick(widget("按钮1"), Qt::LeftButton);
  // Control share 5 - 1.667 = 3.333: the band from 3 to 6, in the label's azure.
  EXPECT_EQ(text("透明标签31"), ::gbk("关注！资金流入！请用衡仪测算！"));
  // A Colour has blue in its high byte and red in its low one: 0xFF8800 is blue 0xFF, green 0x88
  // and red 0, the same as the QColor(0, 0x88, 0xFF) counted on screen below.
  EXPECT_EQ(std::get<Colour>(window::get_property(w_, "透明标签31", prop::kTextColour)),
            Colour{0xFF8800});
  // The figures agree with 2 × 10.5 × 5 % = 1.05, then 1.05 - 0.3 - 0.05 = 0.7. The 0.35 taken off
  // is 33.33 % of 1.05, that share of 5 is 1.667, and 5 - 1.667 leaves 3.333.
  const std::pair<const char*, const char*> values[] = {{"今天成交总金额", "1.05"},
                                                        {"净差额", "0.7"},
                                                        {"成交比例", "33.33333333333"},
                                                        {"人数比例", "1.667"},
                                                        {"控盘比例", "3.333"}};
  for (const auto& [label, value] : values) {
    EXPECT_EQ(text(label), value) << label;
    // These labels are described as hidden and must stay so; their captions serve as storage that
    // is read through the property.
    EXPECT_FALSE(widget(label)->isVisible()) << label;
  }
  EXPECT_GT(count_colour(grab_window(top_), hint, QColor(0, 0x88, 0xFF)), 30);
}

// -------------------------------------------------------------------- events

TEST_F(MainWindowTest, LoadingFiresCreatedWhileHiddenThenFocus) {
  // SetUp has already recorded the loading. The check is fatal because the fixed indexes below
  // need four entries.
  ASSERT_GE(seen_.size(), 4u);
  // Events of the window itself come with an empty control name.
  EXPECT_EQ(seen_[0].control, "");
  EXPECT_EQ(seen_[0].event, window::event::kCreated);
  EXPECT_FALSE(seen_[0].window_visible);
  EXPECT_EQ(seen_[1].event, window::event::kPositionKnown);
  EXPECT_EQ(seen_[2].event, window::event::kSizeKnown);
  // The exact index also shows that no other event comes between the window's size and the first
  // focus, which is gained only once the window is visible.
  EXPECT_EQ(seen_[3].control, "超级按钮1");
  EXPECT_EQ(seen_[3].event, window::event::kFocusGained);
  EXPECT_TRUE(seen_[3].window_visible);
}

TEST_F(MainWindowTest, LinkPressesOpenTheirPagesOncePerPress) {
  QTest::mousePress(widget("透明标签29"), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 7));
  // The page opens on the press itself, and the release that follows must not open it again. Ctrl
  // held down makes no difference.
  EXPECT_EQ(first_blog_, 1);
  QTest::mouseRelease(widget("透明标签29"), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 7));
  EXPECT_EQ(first_blog_, 1);
  const auto press = std::find_if(seen_.begin(), seen_.end(), [](const SeenEvent& e) {
    return e.event == window::event::kLeftDown;
  });
  // The iterator is used up before the next input, since every further event may make the vector
  // reallocate and leave it dangling.
  ASSERT_NE(press, seen_.end());
  EXPECT_EQ(press->control, "透明标签29");
  // The arguments are the position inside the label, not the window, followed by the modifier
  // keys.
  EXPECT_EQ(press->args.a, 30);
  EXPECT_EQ(press->args.b, 7);
  EXPECT_EQ(press->args.c, window::kKeyCtrl);
  EXPECT_EQ(count_events("透明标签29", window::event::kLeftUp), 1);

  // Neither a right click on the link nor left clicks on its neighbours may open a page.
  QTest::mouseClick(widget("透明标签29"), Qt::RightButton);
  QTest::mouseClick(widget("透明标签32"), Qt::LeftButton);
  QTest::mouseClick(widget("图片框5"), Qt::LeftButton);
  EXPECT_EQ(first_blog_, 1);
  EXPECT_EQ(second_blog_, 0);
  QTest::mousePress(widget("透明标签30"), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
  QTest::mousePress(widget("透明标签30"), Qt::LeftButton, {}, QPoint(3, 3));
  // Two presses without a release between them count as two.
  EXPECT_EQ(second_blog_, 2);
}

// Input fires its common event once, under the name of the control that
// gets it, whether or not the control uses it (presses: the toolkit suite):
// a wheel turn over a label, a key that the box leaves unused, which Qt
// would hand on to the controls holding it.
struct OnceRow {
  const char* rule;
  const char* control;
  int event;
  void (*input)(QWidget*);
  // Zero accepts every event of the row's kind.
  std::int32_t key = 0;  // for the key events: the key whose events count
};

void PrintTo(const OnceRow& row, std::ostream* os) {
  *os << row.rule;
}

class FiredOnce : public MainWindowTest, public ::testing::WithParamInterface<OnceRow> {};

TEST_P(FiredOnce, OnTheControlThatGetsTheInput) {
  const OnceRow& row = GetParam();
  QWidget* w = widget(row.control);
  // Drops what loading has recorded, so that only this input's events are left.
  seen_.clear();
  row.input(w);
  std::vector<std::string> fired;
  for (const SeenEvent& e : seen_)
    if (e.event == row.event && (row.key == 0 || e.args.a == row.key)) fired.push_back(e.control);
  // Comparing the whole list catches both failures: an event that did not fire leaves it empty,
  // and one handed on to a parent adds that parent's name.
  EXPECT_EQ(fired, std::vector<std::string>{row.control});
}

void wheel_over(QWidget* w) {
  const QPointF at(4, 4);
  // An angle delta of 120 is one notch of a usual wheel. The event is built by hand with both the
  // local and the global position and sent straight to the widget.
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}
void key_in(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) {
  // This may itself fire focus events; the test leaves them out by looking only at the row's kind
  // of event.
  w->setFocus();
  QTest::keyClick(w, key, mods);
}

// Key events carry Windows virtual-key codes rather than Qt's values, so F5 is sent as Qt::Key_F5
// but expected as 0x74.
INSTANTIATE_TEST_SUITE_P(
    Events, FiredOnce,
    ::testing::Values(OnceRow{"wheel_over_a_label", "透明标签32", window::event::kWheel, wheel_over,
                              0},
                      OnceRow{"unused_key_in_a_box", "收盘价", window::event::kKeyDown,
                              [](QWidget* w) { key_in(w, Qt::Key_F5, {}); }, 0x74}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST_F(MainWindowTest, KeysAndCharactersReachTheCommonEvents) {
  type_into("生命线", QStringLiteral("a"));
  const auto key = std::find_if(seen_.begin(), seen_.end(), [](const SeenEvent& e) {
    return e.event == window::event::kKeyDown;
  });
  ASSERT_NE(key, seen_.end());
  EXPECT_EQ(key->control, "生命线");
  // A key-down names the key and not the character, hence the capital letter although a small one
  // was typed.
  EXPECT_EQ(key->args.a, 'A');
  EXPECT_EQ(count_events("生命线", window::event::kCharacter), 1);
  EXPECT_EQ(count_events("生命线", window::event::kKeyUp), 1);
}
