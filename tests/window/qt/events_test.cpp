// Timing and arguments of the window's events: the first tick of the fetch
// timer against the window's first show, and the arguments that real wheel
// and key input gives the common events.
#include <QKeyEvent>
#include <QWheelEvent>

#include <chrono>
#include <map>

#include "window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// When each top-level widget is first shown.
class ShowClock final : public QObject {
 public:
  ShowClock() { qApp->installEventFilter(this); }
  ~ShowClock() override { qApp->removeEventFilter(this); }
  std::map<const QObject*, Clock::time_point> shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      shown.emplace(watched, Clock::now());
    return false;
  }
};

// Windows loaded a quarter of a second apart, so that their first ticks do
// not all fall alike on the timer system's rounding of long intervals.
// Closes its windows however the test ends, before what their handlers write to goes.
struct LoadedWindows {
  std::vector<window::WindowHandle> handles;
  ~LoadedWindows() {
    for (window::WindowHandle w : handles) window::close_window(w);
  }
};

// Never sooner than one interval after the show; and it is the first tick,
// not a later one: it comes before a second interval has passed, however
// slowly a loaded machine lets the event loop run.
TEST(FirstTick, ComesNoEarlierThan15000MsAfterTheWindowIsFirstShown) {
  constexpr int kWindows = 4;
  constexpr auto kInterval = 15000ms;
  ShowClock clock;
  std::map<std::uint32_t, Clock::time_point> ticked;
  LoadedWindows windows;
  for (int i = 0; i < kWindows; ++i) {
    if (i > 0) QTest::qWait(250);
    app::OnlineHandlers h;
    h.start_fetch_cycle = [&ticked](window::WindowHandle w) { ticked.emplace(w.id, Clock::now()); };
    windows.handles.push_back(window::load_window(window::main_window_description(),
                                                  app::program_handlers(std::move(h))));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticked.size() == std::size_t(kWindows); },
                              static_cast<int>((2 * kInterval + 1000ms).count())))
      << ticked.size() << " of " << kWindows << " windows ticked";
  for (window::WindowHandle w : windows.handles) {
    const auto shown = clock.shown.find(window::window_widget(w));
    ASSERT_NE(shown, clock.shown.end()) << "window " << w.id << " was never shown";
    const auto after =
        std::chrono::duration_cast<std::chrono::microseconds>(ticked.at(w.id) - shown->second);
    EXPECT_GE(after, kInterval) << "window " << w.id << " ticked " << after.count() << " us after";
    EXPECT_LT(after, 2 * kInterval)
        << "window " << w.id << " ticked " << after.count() << " us after";
  }
}

enum class Input { kWheel, kKeyPress, kKeyRelease };

struct ArgsRow {
  const char* rule;
  Input input;
  int value;  // the wheel's angle delta, or the key
  Qt::KeyboardModifiers keys;
  int event;
  window::EventArgs args;
};

void PrintTo(const ArgsRow& row, std::ostream* os) {
  *os << row.rule;
}

class CommonEventArgs : public MainWindowTest, public ::testing::WithParamInterface<ArgsRow> {};

// Notches or key code first, the key state second, nothing third.
TEST_P(CommonEventArgs, FollowTheEventsArgumentOrder) {
  const ArgsRow& row = GetParam();
  QWidget* box = widget("生命线");
  box->setFocus();
  seen_.clear();
  switch (row.input) {
    case Input::kWheel: {
      const QPointF at(10, 5);
      QWheelEvent e(at, box->mapToGlobal(at), QPoint(), QPoint(0, row.value), Qt::NoButton,
                    row.keys, Qt::NoScrollPhase, false);
      QApplication::sendEvent(box, &e);
      break;
    }
    case Input::kKeyPress:
    case Input::kKeyRelease: {
      // The key alone, held modifiers in its state, no presses of their own.
      QKeyEvent e(row.input == Input::kKeyPress ? QEvent::KeyPress : QEvent::KeyRelease, row.value,
                  row.keys);
      QApplication::sendEvent(box, &e);
      break;
    }
  }
  const auto e = std::find_if(seen_.begin(), seen_.end(),
                              [&](const SeenEvent& s) { return s.event == row.event; });
  ASSERT_NE(e, seen_.end()) << "event " << row.event << " was not fired";
  EXPECT_EQ(e->control, "生命线");
  EXPECT_EQ(e->args.a, row.args.a);
  EXPECT_EQ(e->args.b, row.args.b);
  EXPECT_EQ(e->args.c, row.args.c);
}

INSTANTIATE_TEST_SUITE_P(
    Events, CommonEventArgs,
    ::testing::Values(
        ArgsRow{"wheel_one_notch_up", Input::kWheel, 120, {}, window::event::kWheel, {1, 0, 0}},
        ArgsRow{"wheel_two_notches_down_ctrl",
                Input::kWheel,
                -240,
                Qt::ControlModifier,
                window::event::kWheel,
                {-2, window::kKeyCtrl, 0}},
        ArgsRow{"wheel_shift_alt",
                Input::kWheel,
                360,
                Qt::ShiftModifier | Qt::AltModifier,
                window::event::kWheel,
                {3, window::kKeyShift | window::kKeyAlt, 0}},
        ArgsRow{"key_pressed_shift",
                Input::kKeyPress,
                Qt::Key_A,
                Qt::ShiftModifier,
                window::event::kKeyDown,
                {'A', window::kKeyShift, 0}},
        ArgsRow{"key_released_ctrl",
                Input::kKeyRelease,
                Qt::Key_A,
                Qt::ControlModifier,
                window::event::kKeyUp,
                {'A', window::kKeyCtrl, 0}}),
    [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
