// Property access on the main window: writes converted and clamped, their
// effect on the widgets and timers, saved settings, and the fatal errors.
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "window/settings_stream.h"
#include "window_fixture.h"

namespace prop = window::prop;

// ------------------------------------------------------------ property rules

// A write converted to the property's type and clamped to its range.
struct ClampRow {
  // The name lambda below turns this into the test's name, so it must be unique among the rows and
  // hold letters, digits and underscores alone.
  const char* rule;
  const char* control;
  int number;
  // Both values are variants, so the comparison covers the held type as well as the number: the
  // tag row writes the integer 7 and must read back the text "7".
  window::Value set;
  window::Value read;
};

class PropertyWrite : public MainWindowTest, public ::testing::WithParamInterface<ClampRow> {};

TEST_P(PropertyWrite, ReadsBackConvertedAndClamped) {
  const ClampRow& c = GetParam();
  window::set_property(w_, c.control, c.number, c.set);
  EXPECT_EQ(window::get_property(w_, c.control, c.number), c.read);
}

// The rows lie on both sides of the limits: 40000 for the left edge comes back as 32627 and -40000
// as -32627, while a width has 0 as its lower limit, so -5 becomes 0. A choice goes to the nearest
// valid one, such as text effect 7 to 3. The last row writes to the number after kAnimate, which
// reads 0 and not the 5 written.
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
  EXPECT_EQ(widget("图片框4")->width(), 50);
  // Content is handed over as GBK bytes while Qt holds Unicode, so a missing conversion would show
  // here as different characters.
  window::set_property(w_, "生命线", prop::kContent, ::gbk("１２"));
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
  // Restarting a QTimer registers a new timer, so an unchanged id after the write shows that the
  // running interval was not begun again.
  const int id = t1->timerId();
  window::set_property(w_, "时钟1", prop::kInterval, 1000);  // the same value changes nothing
  EXPECT_EQ(t1->timerId(), id);
  window::set_property(w_, "时钟1", prop::kInterval, 500);
  EXPECT_TRUE(t1->isActive());
  EXPECT_EQ(t1->interval(), 500);
  window::set_property(w_, "时钟1", prop::kInterval, 0);
  EXPECT_FALSE(t1->isActive());
  window::set_property(w_, "时钟1", prop::kInterval, -7);  // below 0 counts as 0
  // std::get throws if the property holds another type, so this also checks that the interval
  // reads back as a 32-bit integer.
  EXPECT_EQ(std::get<std::int32_t>(window::get_property(w_, "时钟1", prop::kInterval)), 0);
  EXPECT_FALSE(t1->isActive());
  window::set_property(w_, "时钟1", prop::kInterval, 30);
  EXPECT_TRUE(t1->isActive());
  // 时钟1 ticks, unbound; 时钟2's tick is the fetch handler's.
  QTest::qWait(100);
  // At 30 ms the wait has room for about three ticks; one is enough, so a slow machine does not
  // fail the test.
  EXPECT_GE(count_events("时钟1", window::event::kTick), 1);
  EXPECT_EQ(fetches_, 0);
  // Cuts the 15000 ms interval checked above to 20 ms, so a fetch falls well inside the 2000 ms
  // limit.
  window::set_property(w_, "时钟2", prop::kInterval, 20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fetches_ >= 1; }, 2000));
}

TEST_F(MainWindowTest, SaveWritesTheCurrentSettings) {
  // The index is used unchecked, so the name has to exist in the description.
  const window::ControlRecord& r =
      window::main_window_description().controls[static_cast<std::size_t>(
          window::find_control(window::main_window_description(), "超级按钮1"))];
  // Before a write, saving must give back the description's own stream byte for byte.
  EXPECT_EQ(window::save_control(w_, "超级按钮1"), std::get<window::SettingsStream>(r.props).data);
  window::set_property(w_, "超级按钮1", prop::super_btn::kCaption, ::gbk("算"));
  const auto saved = window::decode_super_btn(window::save_control(w_, "超级按钮1"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->caption, ::gbk("算"));
  // This colour was not written, so it shows that changing the caption leaves the other settings
  // as they were.
  EXPECT_EQ(saved->colours[1], 0x0000FFu);
}

// --------------------------------------------------------------- fatal error

namespace {

// Closes the error box once it shows, and reports whether its title and text
// are exactly those of a fatal error with this message.
void close_error_box_when_shown(const std::string& message_utf8) {
  // Allocated on the heap because it must outlive this function: the box appears later, and its
  // modal loop is what delivers the timeouts. Callers therefore arm it before the call that fails.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, message_utf8] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // Stopped before the box is accepted, so a later timeout cannot answer it a second time.
    poll->stop();
    const QString expected = QStringLiteral("运行时出错!\r\n\r\n错误信息：") +
                             QString::fromStdString(message_utf8) + QStringLiteral("\r\n");
    const bool ok = box->windowTitle() == QStringLiteral("错误") && box->text() == expected &&
                    box->icon() == QMessageBox::Critical;
    // The death test runs this in a child process, where the parent sees just the exit code and
    // stderr, so the verdict is printed.
    fprintf(stderr, ok ? "ERROR-BOX-EXACT\n" : "ERROR-BOX-DIFFERS\n");
    box->accept();
  });
  poll->start(20);
}

}  // namespace

TEST(FatalErrorDeathTest, TooNewSettingsStreamFailsLoading) {
  // The threadsafe style runs the test binary anew for the child instead of going on from a bare
  // fork, which suits a process that may already have toolkit threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A copy, so the altered stream stays inside this test.
  window::WindowDescription d = window::main_window_description();
  window::TransLabelSettings too_new;
  too_new.version = 2;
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
  // The closer is armed after the load, so the box it judges is the one raised by get_property.
  EXPECT_EXIT(
      {
        const window::WindowHandle w = window::load_window(window::main_window_description(), {});
        close_error_box_when_shown("指定窗口尚未载入");
        window::get_property(w, "没有这个控件", prop::kContent);
      },
      ::testing::ExitedWithCode(255), "ERROR-BOX-EXACT");
}
