// The shared runtime on a fake toolkit, without any window system: the
// loader's steps, focus order and cycle, the window's keys, property clamps,
// event routing, the mailbox, copy groups and the exit rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "registry.h"  // the window state, which the runtime keeps to itself
#include "test_support/gbk.h"
#include "window/accessible.h"
#include "window/gbk.h"
#include "window/interval_timer.h"
#include "window/properties.h"
#include "window/settings_stream.h"
#include "window/toolkit.h"
#include "window/toolkit_calls.h"
#include "window/window_access.h"

namespace window {
namespace {

// What the fake toolkit saw, in order.
std::vector<std::string> g_log;

class FakeControl final : public Control {
 public:
  // Takes the record's place but starts hidden, so a control that is shown after loading was shown
  // by the loader.
  explicit FakeControl(const ControlRecord& r) : Control(r), rect_(r.rect) {}
  Rect rect() const override { return rect_; }
  void set_rect(const Rect& r) override { rect_ = r; }
  bool shown() const override { return shown_; }
  void set_shown(bool s) override { shown_ = s; }
  bool enabled() const override { return enabled_; }
  void set_enabled(bool e) override { enabled_ = e; }
  // Asks up the chain of parents, so hiding a picture box makes the controls in it unusable while
  // their own shown state stays true.
  bool visible() const override { return shown_ && (!parent_ || parent_->visible()); }
  bool can_focus() const override { return record().kind == Kind::kEditBox; }
  bool holds_children() const override { return record().kind == Kind::kPicBox; }
  void hold(Control& child) override {
    // The cast holds because this toolkit makes no other type of control. The parent is a plain
    // pointer and owns nothing.
    static_cast<FakeControl&>(child).parent_ = this;
    g_log.push_back("hold " + std::string(child.record().name) + " in " +
                    std::string(record().name));
  }
  void raise() override { g_log.push_back("raise " + std::string(record().name)); }
  bool presses_on_enter() const override { return record().kind == Kind::kSuperBtn; }
  void press() override { g_log.push_back("press " + std::string(record().name)); }
  bool offers_copy() const override { return record().kind == Kind::kTransLabel; }
  // Keeps the callback so that a test can call it as an opened menu would.
  void offer_copy(std::function<std::string()> all) override { copy_all = std::move(all); }
  // A number that was not written reads as the integer 0, which lets the runtime ask for a
  // property before a test has set it.
  Value get(int number) const override {
    auto it = own.find(number);
    return it == own.end() ? Value(std::int32_t{0}) : it->second;
  }
  // Stored as it arrives, so the tests can see whether the runtime converted a value before
  // handing it over.
  void set(int number, const Value& v) override { own[number] = v; }
  // Logs the number and drops the picture. Because it does not touch the map, a test can tell an
  // adopted picture from an ordinary write.
  void adopt(int number, PreparedPicture) override {
    g_log.push_back("adopt " + std::to_string(number));
  }
  void set_ticks_heard(bool h) override { heard = h; }
  void focus_arrived(bool by_keys) override { arrivals.push_back(by_keys); }
  void window_opened() override { ++opened; }

  std::map<int, Value> own;
  std::vector<bool> arrivals;
  int opened = 0;
  // Empty until the runtime first says something, so "told no" differs from "not told".
  std::optional<bool> heard;
  std::function<std::string()> copy_all;

 private:
  Rect rect_;
  bool shown_ = false, enabled_ = true;
  FakeControl* parent_ = nullptr;
};

class FakeWindow final : public NativeWindow {
 public:
  explicit FakeWindow(WindowState& s) : state_(s) {}
  // A fixed rectangle; the property test reads its width, 640, back through the window.
  Rect outer_rect() const override { return {10, 20, 640, 630}; }
  bool shown() const override { return shown_; }
  void set_shown(bool s) override { shown_ = s; }
  bool enabled() const override { return true; }
  void relay_events() override {}
  // Gives the focus to the first control in the focus order and returns its index, or -1 when the
  // order is empty. This sets the focus without a call to focus(), so it leaves no entry in moves.
  int show_with_focus() override {
    shown_ = true;
    focused_ = state_.focus_order.empty() ? -1 : state_.focus_order.front();
    return focused_;
  }
  int focused() const override { return focused_; }
  // Accepts whatever index the runtime chose. Skipping unusable controls is the runtime's work,
  // and that is what the tests examine.
  void focus(int index, Move how) override {
    focused_ = index;
    moves.push_back(how);
  }
  // Counts the wake-up but delivers nothing; a test drains the mailbox itself and so decides when
  // the waiting writes are applied.
  void post_mail() override { ++posts; }
  void close() override {}

  std::vector<Move> moves;
  int posts = 0;
  int focused_ = -1;

 private:
  WindowState& state_;
  bool shown_ = false;
};

class FakeToolkit final : public Toolkit {
 public:
  // Calls from another thread get false here, which is what sends their writes to the mailbox.
  bool on_ui_thread() const override { return std::this_thread::get_id() == ui_; }
  std::unique_ptr<NativeWindow> make_window(WindowState& s, StartPictures&) override {
    return std::make_unique<FakeWindow>(s);
  }
  std::unique_ptr<Control> make_control(const ControlRecord& r, NativeWindow&, StartPictures&,
                                        RaiseEvent) override {
    // A name set aside for the load test: a null control stands for one that cannot be made.
    if (r.name == "unreadable") return nullptr;
    g_log.push_back("make " + std::string(r.name));
    return std::make_unique<FakeControl>(r);
  }
  void run_loop() override {}
  void error_box(const std::string& text) override {
    // Sent to stderr in UTF-8, because the exit tests match that stream against UTF-8 literals. It
    // returns at once, so a fatal error goes straight on to the exit.
    std::fputs(gbk_to_utf8(text).c_str(), stderr);
  }

  // Taken when the toolkit is constructed, so the thread that first calls toolkit() counts as the
  // UI thread.
  std::thread::id ui_ = std::this_thread::get_id();
};

}  // namespace

// The definition the runtime links against. It stands outside the unnamed namespace because a
// function inside it could not be seen from other source files.
Toolkit& toolkit() {
  static FakeToolkit fake;
  return fake;
}

namespace {

// The default flags make a candidate for the focus order; a test takes one away by passing its
// own.
ControlRecord edit(std::string_view name, int tab_key, std::uint32_t flags = kVisible | kTabStop) {
  return {.name = name,
          .kind = Kind::kEditBox,
          .flags = flags,
          .tab_key = tab_key,
          .props = EditBoxProps{}};
}

// Focus candidates with equal and different keys, one hidden, one without a
// tab stop, one disabled; a picture box holding a box; a label and a super
// button; bindings on the window and a box.
WindowDescription make_description() {
  WindowDescription d;
  d.window.title = "t";
  d.window.bindings = {{event::kCreated, "created"},
                       {event::kPositionKnown, "position"},
                       {event::kSizeKnown, "size"}};
  // The positions matter: tests use index 8 for the super button and 0 for the first box, and
  // creation runs through this list backwards.
  d.controls = {
      edit("a", 2),
      edit("b", 1),
      edit("c", 1),
      edit("hidden", 0, kTabStop),
      edit("no_stop", 0, kVisible),
      edit("off", 0, kVisible | kTabStop | kDisabled),
      {.name = "box", .kind = Kind::kPicBox, .flags = kVisible, .props = PicBoxProps{}},
      {.name = "label", .kind = Kind::kTransLabel, .flags = kVisible, .props = SettingsStream{}},
      {.name = "super", .kind = Kind::kSuperBtn, .flags = kVisible, .props = SettingsStream{}},
  };
  // The child stands before its parent in the list, so the loader cannot rely on parents coming
  // first.
  d.controls[2].parent = "box";
  // Two handlers for one event, and one id with no handler behind it, for the test of event
  // routing.
  d.controls[0].bindings = {{event::kClicked, "first"},
                            {event::kClicked, "second"},
                            {event::kLeftDown, "not_registered"}};
  return d;
}

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global and would otherwise still hold the previous test's entries.
    g_log.clear();
    seen_.clear();
    // Set before the load, so that the events fired while loading are recorded too.
    set_event_observer([this](WindowHandle, std::string_view c, int e, const EventArgs&) {
      seen_.push_back(std::string(c) + ":" + std::to_string(e));
    });
    HandlerRegistry h;
    // The id is captured by value, since the loop variable is gone by the time a handler runs.
    // "not_registered" is left out on purpose of the binding test.
    for (const char* id : {"created", "position", "size", "first", "second"})
      h[id] = [this, id](WindowHandle) { ran_.push_back(id); };
    w_ = load_window(d_, std::move(h));
    s_ = find_window(w_);
    ASSERT_TRUE(s_);
  }
  void TearDown() override {
    // The observer captures this fixture, so it is removed before the fixture goes away, and
    // closing adds no events to the record.
    set_event_observer({});
    // Also runs after a test that closed the window itself, so closing a window that is already
    // gone has to be harmless.
    close_window(w_);
  }
  FakeWindow& top() { return static_cast<FakeWindow&>(*s_->top); }
  FakeControl& control(std::string_view name) {
    // The result is dereferenced unchecked, so a test may pass only names that are in the
    // description.
    return static_cast<FakeControl&>(*lookup(*s_, name));
  }
  std::string focused() const {
    const int f = s_->top->focused();
    return f < 0 ? "" : std::string(d_.controls[static_cast<std::size_t>(f)].name);
  }
  // Works in the two steps a real window would take: key_action decides from the focused control
  // and the key, act_on_key carries it out. The result says whether the key was used up.
  bool key(std::int32_t vk, std::int32_t state = 0) {
    const int at = s_->top->focused();
    return act_on_key(*s_, at, key_action(*s_, at, vk, state));
  }

  const WindowDescription d_ = make_description();
  WindowHandle w_;
  // Shared ownership keeps the state and its controls alive for the test even after the window is
  // closed.
  std::shared_ptr<WindowState> s_;
  std::vector<std::string> seen_, ran_;
};

TEST_F(RuntimeTest, LoadingMakesPlacesAndStacksInItsStepsThenShowsWithTheEvents) {
  // Made from the last record back, the last one taking the first child id.
  EXPECT_EQ(g_log.front(), "make super");
  // Nine controls are made, so index 8 is the last of the "make" entries.
  EXPECT_EQ(g_log[8], "make a");
  EXPECT_EQ(control_child_id(w_, "super"), 100);
  // The ids rise by 10 in the order of making: 100 for the first, and 100 + 8 * 10 for the ninth.
  EXPECT_EQ(control_child_id(w_, "a"), 180);
  // After the nine "make" entries come the parents, then the stacking. Raising also runs from the
  // last record to the first, so the first record ends on top.
  const std::vector<std::string> placed(g_log.begin() + 9, g_log.end());
  const std::vector<std::string> expected = {
      "hold c in box", "raise super",  "raise label", "raise box", "raise off",
      "raise no_stop", "raise hidden", "raise c",     "raise b",   "raise a"};
  EXPECT_EQ(placed, expected);
  // The window's events while hidden, then the focus event at the first of
  // the focus order once shown.
  EXPECT_EQ(seen_, (std::vector<std::string>{":0", ":3", ":4", "c:-7"}));
  EXPECT_EQ(ran_, (std::vector<std::string>{"created", "position", "size"}));
  EXPECT_TRUE(control("a").shown());
  EXPECT_FALSE(control("hidden").shown());
}

TEST_F(RuntimeTest, FocusOrderByKeyThenFallingDescriptionOrderOnlyVisibleEnabledStops) {
  // Keys 1, 1 and 2 give c and b before a; of the equal pair, the later record comes first. The
  // other three boxes have key 0 and would lead the order if they were not left out.
  EXPECT_EQ(focus_order(w_), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(focused(), "c");
}

TEST_F(RuntimeTest, TabCyclesOverUsableControlsAndSaysHowTheFocusMoved) {
  using Move = NativeWindow::Move;
  // The order is c, b, a and the focus starts at c.
  EXPECT_TRUE(key(0x09));
  EXPECT_EQ(focused(), "b");
  control("a").set_enabled(false);
  EXPECT_TRUE(key(0x09));  // a is skipped: round to c
  EXPECT_EQ(focused(), "c");
  EXPECT_TRUE(key(0x09, kKeyShift));  // backwards from c wraps past a to b
  EXPECT_EQ(focused(), "b");
  // c lies in the box: hiding the box takes c out of the cycle, which comes
  // round to b itself.
  control("box").set_shown(false);
  // The second argument asks for forwards and the last says the keys did not cause it, so the move
  // is recorded as kQuiet.
  move_focus(*s_, true, false);
  EXPECT_EQ(focused(), "b");
  EXPECT_EQ(top().moves, (std::vector<Move>{Move::kTab, Move::kTab, Move::kBackTab, Move::kQuiet}));
  control("b").set_enabled(false);
  move_focus(*s_, true, false);  // none usable: the focus stays
  // b and a are disabled and c is in a hidden box, so nothing is left to move to and no fifth move
  // is recorded.
  EXPECT_EQ(top().moves.size(), 4u);
  control("a").set_enabled(true);
  move_focus(*s_, false, false);
  EXPECT_EQ(focused(), "a");
  EXPECT_EQ(top().moves.back(), Move::kQuiet);
  // Each control the focus came to heard whether the keys moved it.
  EXPECT_EQ(control("b").arrivals, (std::vector<bool>{true, true, false}));
  // One entry, from the Tab that came round: the focus given when the window was shown is not
  // reported here.
  EXPECT_EQ(control("c").arrivals, (std::vector<bool>{true}));
  EXPECT_EQ(control("a").arrivals, (std::vector<bool>{false}));
}

TEST_F(RuntimeTest, EveryControlHearsOnceThatTheWindowOpened) {
  // Called twice on purpose: the second call must not tell the controls again, or timers would see
  // a second opening.
  open_window(*s_);
  open_window(*s_);
  for (const char* name : {"a", "b", "c", "box", "label", "super"})
    EXPECT_EQ(control(name).opened, 1) << name;
}

TEST_F(RuntimeTest, WindowKeysAndWhatTheyDo) {
  struct Row {
    const char* name;
    int at;  // description index, -1 the window
    std::int32_t vk, state;
    // The window's setting for whether Enter moves the focus; off, the key is swallowed instead.
    bool enter_moves;
    KeyAction want;
  };
  // Tab with Ctrl or Alt held is left alone. Enter on the super button presses it even though
  // Enter is set to move the focus, because that control says it takes the key.
  const Row rows[] = {
      {"tab", 0, 0x09, 0, true, KeyAction::kFocusNext},
      {"shift_tab", 0, 0x09, kKeyShift, true, KeyAction::kFocusPrevious},
      {"ctrl_tab", 0, 0x09, kKeyCtrl, true, KeyAction::kNone},
      {"alt_tab", 0, 0x09, kKeyAlt, true, KeyAction::kNone},
      {"enter_on_box", 0, 0x0D, 0, true, KeyAction::kFocusNext},
      {"enter_not_moving", 0, 0x0D, 0, false, KeyAction::kSwallow},
      {"enter_on_super_button", 8, 0x0D, 0, true, KeyAction::kPress},
      {"enter_on_window", -1, 0x0D, 0, true, KeyAction::kFocusNext},
      {"escape", 0, 0x1B, 0, true, KeyAction::kSwallow},
      {"f1", 0, 0x70, 0, true, KeyAction::kSwallow},
      {"letter", 0, 0x41, 0, true, KeyAction::kNone},
      {"f2", 0, 0x71, 0, true, KeyAction::kNone},
  };
  WindowDescription d = make_description();
  for (const Row& r : rows) {
    d.window.enter_moves_focus = r.enter_moves;
    const WindowDescription* was = s_->description;
    // The state reads the setting through a pointer, so the test points it to its own copy for one
    // call and puts the old pointer back before that copy goes out of scope.
    s_->description = &d;
    EXPECT_EQ(key_action(*s_, r.at, r.vk, r.state), r.want) << r.name;
    s_->description = was;
  }
  g_log.clear();
  // Index 8 is the super button; the log shows that the press reached the control itself.
  EXPECT_TRUE(act_on_key(*s_, 8, KeyAction::kPress));
  EXPECT_EQ(g_log, (std::vector<std::string>{"press super"}));
  // No action means the key was not used up, so the caller can pass it on.
  EXPECT_FALSE(act_on_key(*s_, 0, KeyAction::kNone));
}

TEST_F(RuntimeTest, CommonPropertiesClampAndConvertOwnOnesGoToTheKind) {
  struct Row {
    int number;
    Value in;
    Value want;
  };
  const Row rows[] = {
      {prop::kLeft, 40000, 32627},         {prop::kLeft, -40000, -32627},
      {prop::kTop, std::string("-7"), -7}, {prop::kWidth, -5, 0},
      {prop::kHeight, 99999, 32627},       {prop::kHeight, true, 1},
      {prop::kTag, 12, std::string("12")}, {prop::kMousePointer, std::string(""), 0},
      {prop::kDisabled, 1, true},          {prop::kVisible, std::string(""), false},
  };
  // The writes pile up on one control: the later of two writes to the same property is what
  // remains.
  for (const Row& r : rows) {
    set_property(w_, "b", r.number, r.in);
    EXPECT_EQ(get_property(w_, "b", r.number), r.want) << r.number;
  }
  // What is left: left from the second row, top from the text "-7", width raised from -5 to 0, and
  // height from true, which counts as 1.
  EXPECT_EQ(control("b").rect(), (Rect{-32627, -7, 0, 1}));
  // The kind's own are handed over unconverted.
  set_property(w_, "b", prop::kFirstOwn + 3, std::string("x"));
  // Read from the fake's own map and not through get_property, so a conversion on the way in would
  // show.
  EXPECT_EQ(control("b").own.at(prop::kFirstOwn + 3), Value(std::string("x")));
  // The window: its outer rectangle and title; only its shown state is written.
  EXPECT_EQ(get_property(w_, "", prop::kWidth), Value(640));
  EXPECT_EQ(get_property(w_, "", prop::kTitle), Value(std::string("t")));
  set_property(w_, "", prop::kVisible, false);
  EXPECT_EQ(get_property(w_, "", prop::kVisible), Value(false));
}

// A write through a control named with its kind compiles only for the
// numbers of that kind and the common ones.
template <Kind K, typename N>
concept Writable = requires(WindowHandle w, Named<K> c, N n) {
  // The expression is checked but not run. If no overload accepts the pair, the concept is false
  // instead of the build failing.
  set_property(w, c, n, Value{});
};
static_assert(Writable<Kind::kSuperBtn, decltype(prop::super_btn::kCaption)>);
// Both kinds have a caption under different numbers. The label's number is the button's style, so
// without this barrier a mix-up would compile and change the wrong property.
static_assert(!Writable<Kind::kSuperBtn, decltype(prop::kCaption)>);
static_assert(Writable<Kind::kTransLabel, decltype(prop::kCaption)>);
static_assert(!Writable<Kind::kTransLabel, decltype(prop::super_btn::kCaption)>);
// The place is common to the kinds, so its number is accepted for a named control as well.
static_assert(Writable<Kind::kSuperBtn, decltype(prop::kLeft)>);
static_assert(!Writable<Kind::kEditBox, decltype(prop::kInterval)>);

TEST_F(RuntimeTest, AWriteThroughAKindNamedControlReachesTheControl) {
  constexpr Named<Kind::kEditBox> kBox{"b"};
  set_property(w_, kBox, prop::kTop, 40000);
  // The same clamp as for a write by plain name: 40000 becomes 32627.
  EXPECT_EQ(get_property(w_, kBox, prop::kTop), Value(32627));
  set_property(w_, kBox, prop::kContent, std::string("9"));
  EXPECT_EQ(control("b").own.at(prop::kContent), Value(std::string("9")));
}

TEST_F(RuntimeTest, AnEventRunsItsFirstBindingOnlyAndAnUnknownIdNothing) {
  // Loading has already run the window's three handlers.
  ran_.clear();
  // Two handlers are bound to this event and both are registered; the second must not run.
  fire_event(w_, "a", event::kClicked);
  // The binding exists but its id has no handler, which is passed over without an error. So are a
  // control without bindings and an unknown name in the two calls after it.
  fire_event(w_, "a", event::kLeftDown, {1, 2, 0});
  fire_event(w_, "b", event::kClicked);
  fire_event(w_, "nobody", event::kClicked);
  EXPECT_EQ(ran_, (std::vector<std::string>{"first"}));
  // The observer sees every event of a known window, bound or not.
  EXPECT_EQ(std::vector<std::string>(seen_.end() - 4, seen_.end()),
            (std::vector<std::string>{"a:0", "a:-1", "b:0", "nobody:0"}));
}

TEST_F(RuntimeTest, WritesFromAnotherThreadWaitInTheMailboxInTheirOrder) {
  std::thread worker([this] {
    // Three writes to one property: the last value, 7, can only result if they are applied in the
    // order they were made.
    for (int left : {5, 6, 7}) set_property(w_, "a", prop::kLeft, left);
    set_property(w_, "box", prop::kPicture, Bytes{1, 2});
    set_property(w_, "box", prop::kBackground, Colour{3});
  });
  // Joined first, so the checks below cannot race with the worker.
  worker.join();
  // Nothing applied yet; one wake-up for the run of writes.
  EXPECT_EQ(control("a").rect().left, 0);
  // Five writes were queued, but a wake-up is posted just for the first: the mailbox is emptied in
  // one go.
  EXPECT_EQ(top().posts, 1);
  g_log.clear();
  // Runs on the test's own thread, which is the UI thread here, and takes the window's id, not its
  // state.
  drain_mailbox(w_.id);
  EXPECT_EQ(control("a").rect().left, 7);
  // Of the two properties sent to the picture box, the picture goes in through adopt, already
  // prepared; the background takes the ordinary write below.
  EXPECT_EQ(g_log, (std::vector<std::string>{"adopt " + std::to_string(prop::kPicture)}));
  EXPECT_EQ(control("box").own.at(prop::kBackground), Value(Colour{3}));
  EXPECT_TRUE(s_->mailbox.empty());
}

TEST_F(RuntimeTest, WritesToAGoneWindowAreDropped) {
  const WindowHandle gone = w_;
  // The state outlives the registry's entry while this test holds it.
  Control& a = control("a");
  close_window(gone);
  EXPECT_FALSE(window_exists(gone));
  // Written once from the UI thread and once from another, since the two take different paths:
  // applied directly, or through the mailbox. Both have to notice that the window is gone.
  set_property(gone, "a", prop::kLeft, 1);
  std::thread([gone] { set_property(gone, "a", prop::kLeft, 1); }).join();
  EXPECT_TRUE(s_->mailbox.empty());
  EXPECT_EQ(a.rect().left, 0);
}

TEST_F(RuntimeTest, CopyGroupsReachOnlyControlsThatOfferTheMenu) {
  // The group names a label, an edit box that does not offer the menu, and a control that does not
  // exist; the last two are passed over. The callback answers "all" only for this window's handle,
  // so the check below also proves which handle it is given.
  add_copy_group(w_, {{"label", "a", "nobody"},
                      [this](WindowHandle w) { return w == w_ ? std::string("all") : ""; }});
  ASSERT_TRUE(control("label").copy_all);
  EXPECT_EQ(control("label").copy_all(), "all");
  // An empty std::function is false: the edit box was not offered the callback.
  EXPECT_FALSE(control("a").copy_all);
}

TEST(IntervalTimer, TicksOnlyOnceTheWindowIsOpenAndWhileHeardAndRestartsOnlyOnAChange) {
  std::vector<std::string> log;
  struct Logged final : NativeTimer {
    // A reference to the test's log, which is declared first and so outlives the timers that write
    // to it.
    std::vector<std::string>& log;
    explicit Logged(std::vector<std::string>& l) : log(l) {}
    void start(std::int32_t ms) override { log.push_back("start " + std::to_string(ms)); }
    void stop() override { log.push_back("stop"); }
  };
  IntervalTimer t(std::make_unique<Logged>(log));
  t.set_interval(15000);  // before the window opens: held
  // Setting an interval stops the timer first; the start is held back until the window opens.
  EXPECT_EQ(log, (std::vector<std::string>{"stop"}));
  t.window_opened();
  t.set_interval(15000);  // the same: nothing
  t.set_interval(500);
  t.set_interval(-3);  // counts as 0: stopped
  EXPECT_EQ(t.interval(), 0);
  t.set_interval(0);
  // In turn: the first set_interval, the opening, a stop and start for 500, and the stop for -3.
  // Repeating 15000 and setting 0 when it is already 0 add nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"stop", "start 15000", "stop", "start 500", "stop"}));
  IntervalTimer idle(std::make_unique<Logged>(log));
  log.clear();
  idle.window_opened();  // no interval: never starts
  EXPECT_TRUE(log.empty());

  // Heard, unheard, heard again (a whole interval from then); an interval
  // set while unheard waits for a hearer.
  IntervalTimer unheard(std::make_unique<Logged>(log));
  unheard.set_interval(1000);
  unheard.set_heard(false);
  unheard.window_opened();
  unheard.set_interval(2000);
  log.clear();
  // Starts with the interval set meanwhile, 2000 and not 1000. Saying the same thing again on the
  // next line does not restart it.
  unheard.set_heard(true);
  unheard.set_heard(true);
  unheard.set_heard(false);
  EXPECT_EQ(log, (std::vector<std::string>{"stop", "start 2000", "stop"}));
}

// A timer's ticks are heard through a handler bound to them or through the
// event observer, whose coming and going every loaded window's timers learn.
TEST(TimerTicks, HeardThroughABoundHandlerOrTheObserver) {
  WindowDescription d;
  d.window.title = "t";
  auto timer = [](std::string_view name, std::vector<Binding> bindings) {
    return ControlRecord{.name = name,
                         .kind = Kind::kTimer,
                         .props = TimerProps{.interval = 1000},
                         .bindings = std::move(bindings)};
  };
  // Only the first timer has a registered handler on its tick. The second names an id without a
  // handler, the third binds the handler to another event, and the fourth has no bindings.
  d.controls = {timer("bound", {{event::kTick, "tick"}}),
                timer("unknown_id", {{event::kTick, "not_registered"}}),
                timer("other_event", {{event::kLeftDown, "tick"}}), timer("unbound", {})};
  HandlerRegistry handlers;
  handlers["tick"] = [](WindowHandle) {};
  const WindowHandle w = load_window(d, std::move(handlers));
  const std::shared_ptr<WindowState> s = find_window(w);
  ASSERT_TRUE(s);
  auto heard = [&] {
    // Optionals, so that a timer which was not told at all would differ from one told false.
    std::vector<std::optional<bool>> all;
    for (const ControlRecord& r : d.controls)
      all.push_back(static_cast<FakeControl&>(*lookup(*s, r.name)).heard);
    return all;
  };
  using Heard = std::vector<std::optional<bool>>;
  EXPECT_EQ(heard(), (Heard{true, false, false, false}));
  // The observer does nothing; its presence is enough for the ticks to be wanted, and the loaded
  // window is told at once.
  set_event_observer([](WindowHandle, std::string_view, int, const EventArgs&) {});
  EXPECT_EQ(heard(), (Heard{true, true, true, true}));
  set_event_observer({});
  // Back to the handlers alone: removing the observer must not silence the timer that has one.
  EXPECT_EQ(heard(), (Heard{true, false, false, false}));
  close_window(w);
}

TEST(CopyMenu, EntriesWithSomethingToCopyAsTheyAreNow) {
  int composed = 0;
  // Gives text on the first call and nothing afterwards, and counts its calls, so the test can see
  // when the menu composes the whole text.
  const auto all = [&composed] { return ++composed == 1 ? std::string("1\r\n2") : ""; };
  struct Seen {
    std::vector<std::string> labels, texts;
  };
  const auto seen = [](const std::vector<CopyEntry>& entries) {
    Seen s;
    for (const CopyEntry& e : entries) {
      s.labels.emplace_back(e.label);
      s.texts.push_back(e.text);
    }
    return s;
  };
  const Seen both = seen(copy_menu(gbk("结果"), all));
  EXPECT_EQ(both.labels, (std::vector<std::string>{"复制", "复制全部结果"}));
  EXPECT_EQ(both.texts, (std::vector<std::string>{gbk("结果"), "1\r\n2"}));
  // Composed again at each opening: now empty, so only the caption.
  EXPECT_EQ(seen(copy_menu(gbk("结果"), all)).labels, (std::vector<std::string>{"复制"}));
  // Neither the caption nor the composed text has anything to copy, so the menu has no entries.
  EXPECT_EQ(seen(copy_menu("", all)).labels, (std::vector<std::string>{}));
  // Without a callback there is nothing to call, so the count below stays at the three earlier
  // openings.
  EXPECT_EQ(seen(copy_menu("", {})).labels, (std::vector<std::string>{}));
  EXPECT_EQ(composed, 3);
}

using RuntimeExitTest = RuntimeTest;

void say_first() {
  std::fputs("[first]", stderr);
}
void say_second() {
  std::fputs("[second]", stderr);
}

// The first routine is registered twice but must run once, at its first place. The pattern is
// anchored at both ends, so a repeat or other output on stderr would fail it.
TEST_F(RuntimeExitTest, TheEndRunsEachExitRoutineOnceInOrderWithTheCodeGiven) {
  EXPECT_EXIT(
      {
        register_exit_routine(say_first);
        register_exit_routine(say_second);
        register_exit_routine(say_first);
        end_program(3);
      },
      ::testing::ExitedWithCode(3), "^\\[first\\]\\[second\\]$");
}

TEST_F(RuntimeExitTest, AFatalErrorShowsItsTextAndEndsWithMinusOne) {
  // The code and the message are both optional parts, each followed by its own line break; without
  // them just the heading and a blank line remain.
  EXPECT_EQ(fatal_error_text(7, gbk("坏")),
            gbk("运行时出错!\r\n\r\n错误代码：7\r\n\r\n错误信息：坏\r\n"));
  EXPECT_EQ(fatal_error_text(std::nullopt, std::nullopt), gbk("运行时出错!\r\n\r\n"));
  // The exit code -1 is cut to 8 bits by the system, which makes 255. The pattern also fixes the
  // order: the error is shown before the exit routines run.
  EXPECT_EXIT(
      {
        register_exit_routine(say_first);
        fatal_error(std::nullopt, std::string("boom"));
      },
      ::testing::ExitedWithCode(255), "boom\r\n\\[first\\]");
  // An unknown control is the error for a window not loaded.
  EXPECT_EXIT((void)get_property(w_, "nobody", prop::kLeft), ::testing::ExitedWithCode(255),
              "错误信息：指定窗口尚未载入");
}

TEST(RuntimeLoadTest, AControlThatCannotBeMadeFailsTheLoadWithMinusOne) {
  WindowDescription d = make_description();
  // The fake toolkit returns null for this name, as for settings that cannot be read.
  d.controls.push_back({.name = "unreadable", .kind = Kind::kSuperBtn, .props = SettingsStream{}});
  EXPECT_EXIT(load_window(d, {}), ::testing::ExitedWithCode(255), "载入启动窗口失败");
  WindowDescription orphan = make_description();
  // The fake lets picture boxes hold children and no other kind, so this parent has to be refused.
  orphan.controls[0].parent = "label";  // a label holds no controls
  EXPECT_EXIT(load_window(orphan, {}), ::testing::ExitedWithCode(255), "载入启动窗口失败");
}

// What a screen reader is told, from each kind's rule: roles, names from
// captions (the name while the caption is empty), focusable only in the
// focus order, the press of buttons and links, the pages of a tab list.
class AccessibleFactsTest : public ::testing::Test {
 protected:
  static WindowDescription description() {
    // Three tabs with the last one hidden, encoded below as the stream a description holds. The
    // page tests get their names and numbers from it.
    PageControlSettings tabs;
    for (const char* caption : {"一", "二", "三"}) tabs.tabs.push_back({.caption = gbk(caption)});
    tabs.tabs[2].visible = 0;
    WindowDescription d;
    d.window.title = "t";
    d.controls = {
        edit("box_in_order", 0),
        edit("box_no_stop", 0, kVisible),
        {.name = "picture", .kind = Kind::kPicBox, .flags = kVisible, .props = PicBoxProps{}},
        {.name = "result", .kind = Kind::kTransLabel, .flags = kVisible, .props = SettingsStream{}},
        {.name = "link",
         .kind = Kind::kTransLabel,
         .flags = kVisible,
         .props = SettingsStream{},
         .bindings = {{event::kLeftDown, "open"}}},
        {.name = "calc", .kind = Kind::kSuperBtn, .flags = kVisible, .props = SettingsStream{}},
        {.name = "tabs",
         .kind = Kind::kPageControl,
         .flags = kVisible,
         .props = SettingsStream{encode(tabs)}},
        {.name = "tick", .kind = Kind::kTimer, .props = TimerProps{}},
    };
    return d;
  }
  void SetUp() override {
    set_event_observer([this](WindowHandle, std::string_view c, int e, const EventArgs& a) {
      // The event's three arguments are recorded too, so a test can check what a press made by a
      // screen reader passes on.
      seen_.push_back(std::string(c) + ":" + std::to_string(e) + ":" + std::to_string(a.a) + "," +
                      std::to_string(a.b) + "," + std::to_string(a.c));
    });
    w_ = load_window(d_, {});
    s_ = find_window(w_);
    ASSERT_TRUE(s_);
    // Drops what loading produced, so the tests see the results of their own calls.
    seen_.clear();
    g_log.clear();
  }
  void TearDown() override {
    set_event_observer({});
    close_window(w_);
  }
  int index(std::string_view name) const { return find_control(d_, name); }
  AccessibleFacts facts(std::string_view name) const { return accessible_facts(*s_, index(name)); }

  const WindowDescription d_ = description();
  WindowHandle w_;
  std::shared_ptr<WindowState> s_;
  std::vector<std::string> seen_;
};

TEST_F(AccessibleFactsTest, EachKindHasItsRoleNameStatesAndActions) {
  // Captions are set after loading and must show in the facts asked for later: they follow the
  // control's present state, not the description.
  set_property(w_, "result", prop::kCaption, gbk("九点零四"));
  set_property(w_, "calc", prop::super_btn::kCaption, gbk("计算"));
  struct Row {
    const char* control;
    AccessRole role;
    const char* name;
    bool focusable, press, announce;
  };
  for (const Row& r : {
           // A label with a handler bound to the left press counts as a link, though no such
           // handler is registered here. The button cannot take the focus because its record has
           // no tab stop. The tab list is named by its current page.
           Row{"box_in_order", AccessRole::kEditableText, "box_in_order", true, false, false},
           Row{"box_no_stop", AccessRole::kEditableText, "box_no_stop", false, false, false},
           Row{"picture", AccessRole::kGraphic, "picture", false, false, false},
           Row{"result", AccessRole::kStaticText, "九点零四", false, false, true},
           // No caption yet: named by its name.
           Row{"link", AccessRole::kLink, "link", false, true, true},
           Row{"calc", AccessRole::kPushButton, "计算", false, true, false},
           Row{"tabs", AccessRole::kPageTabList, "一", false, false, true},
           Row{"tick", AccessRole::kNone, "tick", false, false, false},
       }) {
    const AccessibleFacts f = facts(r.control);
    EXPECT_EQ(f.kind.role, r.role) << r.control;
    EXPECT_EQ(f.name, r.name) << r.control;
    EXPECT_EQ(f.focusable, r.focusable) << r.control;
    EXPECT_EQ(f.kind.press, r.press) << r.control;
    EXPECT_EQ(f.kind.announce, r.announce) << r.control;
  }
  // The description has no plain button, so its rule is asked for directly by kind.
  EXPECT_EQ(accessible_kind(Kind::kButton).role, AccessRole::kPushButton);
  EXPECT_TRUE(accessible_kind(Kind::kButton).press);
}

TEST_F(AccessibleFactsTest, APressClicksAButtonAndFiresALinksLeftPressOnce) {
  EXPECT_TRUE(accessible_press(*s_, index("link")));
  // One left press with zero arguments, since there is no mouse position. The observer sees it
  // although the bound id has no handler.
  EXPECT_EQ(seen_, std::vector<std::string>{"link:-1:0,0,0"});
  EXPECT_TRUE(accessible_press(*s_, index("calc")));
  // A button is pressed through its control and not by a fired event, so the press appears in the
  // toolkit's log.
  EXPECT_EQ(g_log, std::vector<std::string>{"press calc"});
  EXPECT_FALSE(accessible_press(*s_, index("result")));
  EXPECT_FALSE(accessible_press(*s_, index("box_in_order")));
  set_property(w_, "link", prop::kDisabled, true);
  // A disabled link refuses, and the count below shows that no event was fired on the way.
  EXPECT_FALSE(accessible_press(*s_, index("link")));
  EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(AccessibleFactsTest, TheShownPagesAreListedAndChosen) {
  // Writes a page as its tab number, its name and a star for the current one.
  auto pages = [this] {
    std::vector<std::string> out;
    for (const AccessiblePage& p : accessible_pages(*s_, index("tabs")))
      out.push_back(std::to_string(p.tab) + p.name + (p.current ? "*" : ""));
    return out;
  };
  EXPECT_EQ(pages(), (std::vector<std::string>{"0一*", "1二"}));
  // True means the page was accepted; the list and the tab control's name then follow the new
  // choice.
  EXPECT_TRUE(accessible_choose_page(*s_, index("tabs"), 1));
  EXPECT_EQ(pages(), (std::vector<std::string>{"0一", "1二*"}));
  EXPECT_EQ(facts("tabs").name, "二");
  // The hidden third tab is no page to choose, nor one that does not exist.
  EXPECT_FALSE(accessible_choose_page(*s_, index("tabs"), 2));
  EXPECT_FALSE(accessible_choose_page(*s_, index("tabs"), 7));
  // A control without pages gives an empty list, not an error.
  EXPECT_TRUE(accessible_pages(*s_, index("picture")).empty());
}

}  // namespace
}  // namespace window
