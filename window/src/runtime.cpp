/*
 * Turns a WindowDescription into a Qt window, routes its input to the bound handlers and ends the
 * program. load_window registers a WindowState under a numeric id, builds the controls and raises
 * the creation events; from then on each call finds the state by that id, until destroy_window
 * removes it. Input reaches fire_event through EventRelay or a control's raise callback, and
 * run_handler reads and writes controls through get_property and set_property. Writes from other
 * threads wait in a mailbox that the UI thread drains. A QApplication must exist before
 * load_window runs; init_services makes one.
 */
#include "window/runtime.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "assets/assets.h"
#include "calc/calculators.h"
#include "controls.h"
#include "embedded_faces.h"
#include "platform.h"
#include "window/description.h"
#include "window/gbk.h"
#include "window/widgets.h"

namespace window {

void install_accessibility();

namespace {

// set_property clamps positions to plus or minus this value, and sizes to the range from 0 to it.
constexpr std::int32_t kPositionLimit = 32627;
// load_window numbers the controls from the last record to the first: of three records, the last
// gets 100, the middle one 110 and the first 120.
constexpr int kFirstChildId = 100, kChildIdStep = 10;

// The frame that the layout was drawn for: 3-pixel borders, a 19-pixel caption.
constexpr int kDrawnBorder = 3, kDrawnCaption = 19;

class MainWindow;

// One property write from another thread. The control name is copied because the caller's view may
// be gone when drain_mailbox runs.
struct Pending {
  std::string control;
  int number;
  Value value;
};

// The registry and the calls in progress share ownership, so a state can outlive its entry in
// g_windows. Once it is registered, a null top means that the widgets are destroyed.
struct WindowState {
  WindowHandle handle;
  // Not owned: the description must outlive the window, because names and bindings are read from
  // it at every event.
  const WindowDescription* description = nullptr;
  ExternalHandlers handlers;
  MainWindow* top = nullptr;
  std::vector<std::unique_ptr<Control>> controls;  // by description index
  std::vector<int> focus_order;                    // description indexes
  // Holds the top widget and each control's own widget; the relay ignores an object that is not a
  // key here.
  std::map<const QObject*, int> by_widget;         // -1: the window itself
  // Values set from other threads, applied on the UI thread.
  std::mutex mailbox_mutex;
  // Guarded by mailbox_mutex. The write that finds it empty queues one drain, and later writes
  // ride along with that drain.
  std::vector<Pending> mailbox;
};

// Guards g_windows and g_next_id. It is not recursive, so no handler may run and no widget may be
// deleted while it is held.
std::mutex g_registry_mutex;
std::map<std::uint32_t, std::shared_ptr<WindowState>> g_windows;
std::uint32_t g_next_id = 1;

std::mutex g_exit_mutex;
std::vector<void (*)()> g_exit_routines;
std::atomic<bool> g_ending{false};

EventObserver g_observer;

// Also false when there is no application object, in which case fatal_error writes to stderr
// instead of opening a box.
bool on_ui_thread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Returns shared ownership, so the caller's state stays valid even if a handler destroys the
// window in the meantime. An unknown id gives null.
std::shared_ptr<WindowState> find_window(WindowHandle w) {
  std::lock_guard lock(g_registry_mutex);
  auto it = g_windows.find(w.id);
  return it == g_windows.end() ? nullptr : it->second;
}

QString qs(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Windows virtual-key codes of the keys that have one.
std::int32_t virtual_key(int key) {
  // Qt's values for digits and capital letters equal the Windows codes and pass through. F5 gives
  // 0x70 + 4 = 0x74, and a key without an entry gives 0.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Minus:
      return 0xBD;
  }
  return 0;
}

std::int32_t key_state(Qt::KeyboardModifiers m) {
  return (m & Qt::ControlModifier ? kKeyCtrl : 0) | (m & Qt::ShiftModifier ? kKeyShift : 0) |
         (m & Qt::AltModifier ? kKeyAlt : 0);
}

// The low and high 16 bits of a message position, as signed values.
std::int32_t coord(double v) {
  // The fraction is dropped and the low 16 bits are kept: 12.7 becomes 12, and 40000 becomes 40000
  // - 65536 = -25536.
  return static_cast<std::int16_t>(static_cast<int>(v));
}

void destroy_window(std::uint32_t id);

class MainWindow final : public QWidget {
 public:
  // Qt leaves the event loop once the last window with this attribute has closed, which lets
  // run_message_loop go on.
  explicit MainWindow(WindowState& state) : state_(state) { setAttribute(Qt::WA_QuitOnClose); }

  // Finds the focused control's place in focus_order and tries the others from there, wrapping
  // round. If none can take the focus, it stays where it is.
  void move_focus(bool forward) {
    const std::vector<int>& order = state_.focus_order;
    if (order.empty()) return;
    QWidget* current = focusWidget();
    int at = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
      if (state_.controls[static_cast<std::size_t>(order[i])]->widget() == current)
        at = static_cast<int>(i);
    const int n = static_cast<int>(order.size());
    for (int step = 1; step <= n; ++step) {
      // The added n keeps the index from going negative: with n = 3, one step back from 0 is (-1 %
      // 3 + 3) % 3 = 2. Without a current place, the search starts at the first entry going
      // forward and the last going back.
      const int i =
          at < 0 ? (forward ? step - 1 : n - step) : ((at + (forward ? step : -step)) % n + n) % n;
      QWidget* w =
          state_.controls[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]->widget();
      // isVisible is also false when a parent is hidden, so controls inside a hidden holder are
      // passed over.
      if (w->isVisible() && w->isEnabled()) {
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
      }
    }
  }

  // Focus back on activation; the first of the focus order when none is remembered.
  void give_focus() {
    if (focusWidget() || state_.focus_order.empty()) return;
    state_.controls[static_cast<std::size_t>(state_.focus_order.front())]->widget()->setFocus(
        Qt::ActiveWindowFocusReason);
  }

  // Once the window system has put its frame on, centre by the frame it reports.
  void centre_by_frame() {
    const QRect frame = frameGeometry();
    // Equal sizes mean that no frame has been reported, so the position set by load_window stays.
    if (frame.size() == geometry().size()) return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a screen 1920 wide starting at 0, a frame 646 wide goes to x = (1920 - 646) / 2 = 637.
    move(screen.x() + (screen.width() - frame.width()) / 2,
         screen.y() + (screen.height() - frame.height()) / 2);
  }

 protected:
  bool focusNextPrevChild(bool next) override {
    move_focus(next);
    return true;
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) give_focus();
    QWidget::changeEvent(e);
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    // Only the first show centres the window; hiding and showing it again leaves it where the user
    // moved it.
    if (!centred_) {
      centred_ = true;
      QTimer::singleShot(100, this, [this] { centre_by_frame(); });
    }
  }
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    const std::uint32_t id = state_.handle.id;
    // Queued, because destroying the window here would delete this widget inside its own event
    // handler. The lambda carries the id and not a pointer, so it does nothing if the window is
    // gone by then.
    QMetaObject::invokeMethod(
        qApp, [id] { destroy_window(id); }, Qt::QueuedConnection);
  }

 private:
  WindowState& state_;
  bool centred_ = false;
};

// Turns the input of every control into its common events, and keeps the
// keys that the window gives a meaning: Tab and Shift+Tab, Enter moving the
// focus, Esc and F1 doing nothing.
class EventRelay final : public QObject {
 public:
  // Being a child of the top widget, the relay is deleted together with the window, which matters
  // to key_press.
  explicit EventRelay(WindowState& state) : QObject(state.top), state_(state) {}

 protected:
  // Returning false lets the widget handle the event as usual; only key_press can hold an event
  // back.
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto it = state_.by_widget.find(watched);
    if (it == state_.by_widget.end()) return false;
    const std::string_view name =
        it->second < 0 ? std::string_view{}
                       : state_.description->controls[static_cast<std::size_t>(it->second)].name;
    const WindowHandle w = state_.handle;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        const bool left = m->button() == Qt::LeftButton;
        if (!left && m->button() != Qt::RightButton) return false;
        // Left press, release and double click are -1, -2 and -3; right press and release are -4
        // and -5. A right double click counts as another press, -4.
        int number = 0;
        if (e->type() == QEvent::MouseButtonPress) number = left ? -1 : -4;
        if (e->type() == QEvent::MouseButtonRelease) number = left ? -2 : -5;
        if (e->type() == QEvent::MouseButtonDblClick) number = left ? -3 : -4;
        fire_event(w, name, number,
                   {coord(m->position().x()), coord(m->position().y()), key_state(m->modifiers())});
        return false;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        fire_event(w, name, -6,
                   {coord(m->position().x()), coord(m->position().y()), key_state(m->modifiers())});
        return false;
      }
      case QEvent::Wheel: {
        auto* wh = static_cast<QWheelEvent*>(e);
        // A wheel notch is 120 units, and the division keeps whole notches: 240 gives 2, while 60
        // gives 0.
        fire_event(w, name, -12, {wh->angleDelta().y() / 120, 0, key_state(wh->modifiers())});
        return false;
      }
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        fire_event(w, name, -10, {virtual_key(k->key()), 0, key_state(k->modifiers())});
        return false;
      }
      case QEvent::KeyPress:
        return key_press(w, name, it->second, static_cast<QKeyEvent*>(e));
      default:
        return false;
    }
  }

 private:
  bool key_press(WindowHandle w, std::string_view name, int index, QKeyEvent* k) {
    fire_event(w, name, -9, {virtual_key(k->key()), 0, key_state(k->modifiers())});
    // The handler may have destroyed the window and this relay with it, so state_ must not be
    // touched. The check uses only the handle, and true keeps the key from the deleted widget.
    if (!window_exists(w)) return true;
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (k->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        if (!plain) return false;
        // Shift+Tab can arrive as Backtab or as Tab with Shift held; both move the focus back.
        state_.top->move_focus(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        if (index >= 0) {
          auto* sb =
              dynamic_cast<SuperBtn*>(state_.controls[static_cast<std::size_t>(index)]->widget());
          // A button with this style takes Enter as a click, and the focus then stays put.
          if (sb && sb->settings().default_style == 1) {
            sb->click();
            return true;
          }
        }
        // Enter is held back from the widget even when the description does not let it move the
        // focus.
        if (state_.description->window.enter_moves_focus) state_.top->move_focus(true);
        return true;
      }
      case Qt::Key_Escape:
      case Qt::Key_F1:
        return true;
      default:
        break;
    }
    if (!k->text().isEmpty() && k->text()[0].isPrint()) {
      // One event per GBK byte: a Latin letter raises one, a Chinese character of two bytes raises
      // two.
      for (unsigned char c : qstring_to_gbk(k->text())) fire_event(w, name, -11, {c, 0, 0});
      if (!window_exists(w)) return true;
    }
    return false;
  }

  WindowState& state_;
};

// Property 8 is the caption and 11 the colour; set_property passes them to the control as its own
// properties 0 and 3.
void apply_writes(WindowHandle w, const calc::LabelWrites& writes) {
  for (const calc::LabelWrite& wr : writes) {
    if (wr.kind == calc::LabelWrite::Kind::kCaption)
      set_property(w, wr.label, 8, wr.caption);
    else
      set_property(w, wr.label, 11, Colour{wr.colour});
  }
}

std::string content(WindowHandle w, std::string_view box) {
  return to_text(get_property(w, box, 8));
}

// The caller must hold a shared pointer to the state, since a handler may destroy the window. An
// external handler that was not supplied is skipped.
void run_handler(WindowState& s, Handler h) {
  const WindowHandle w = s.handle;
  switch (h) {
    case Handler::kNothing:
      return;
    case Handler::kCalcSupportPressure:
      apply_writes(w, calc::calc_support_pressure(content(w, "生命线"), content(w, "持股线")));
      return;
    case Handler::kCalcFundFlow:
      apply_writes(
          w, calc::calc_fund_flow(content(w, "换手率"), content(w, "流通盘"), content(w, "收盘价"),
                                  content(w, "今天净流入"), content(w, "今天大宗交易")));
      return;
    case Handler::kStartFetchCycle:
      if (s.handlers.start_fetch_cycle) s.handlers.start_fetch_cycle(w);
      return;
    case Handler::kOpenFirstBlog:
      if (s.handlers.open_first_blog) s.handlers.open_first_blog(w);
      return;
    case Handler::kOpenSecondBlog:
      if (s.handlers.open_second_blog) s.handlers.open_second_blog(w);
      return;
  }
}

void destroy_window(std::uint32_t id) {
  std::shared_ptr<WindowState> s;
  {
    // Erasing the entry under the lock makes a second call for the same id return early, and
    // ensures that a worker in set_property either finishes posting first or finds no window.
    std::lock_guard lock(g_registry_mutex);
    auto it = g_windows.find(id);
    if (it == g_windows.end()) return;
    s = it->second;
    g_windows.erase(it);
  }
  // Nothing can reach the widgets any more; the controls' widgets go with
  // the top-level widget.
  delete s->top;
  s->top = nullptr;
}

void destroy_all_windows() {
  std::vector<std::uint32_t> ids;
  {
    std::lock_guard lock(g_registry_mutex);
    // The ids are collected first because destroy_window takes the same lock and changes the map.
    for (const auto& [id, s] : g_windows) ids.push_back(id);
  }
  for (std::uint32_t id : ids) destroy_window(id);
}

void drain_mailbox(std::uint32_t id) {
  std::shared_ptr<WindowState> s = find_window(WindowHandle{id});
  if (!s) return;
  std::vector<Pending> items;
  {
    std::lock_guard lock(s->mailbox_mutex);
    // Swapping empties the mailbox before any value is applied, so a write arriving meanwhile
    // finds it empty and queues a new drain.
    items.swap(s->mailbox);
  }
  for (Pending& p : items) {
    // Applying one value can run handlers that close the window, so this is checked again for each
    // item.
    if (!window_exists(WindowHandle{id})) return;
    set_property(WindowHandle{id}, p.control, p.number, std::move(p.value));
  }
}

[[noreturn]] void not_loaded() {
  fatal_error(std::nullopt, gbk("指定窗口尚未载入"));
}

// Null for an unknown name, and also for a control that load_window has not created yet.
Control* lookup(WindowState& s, std::string_view name) {
  const int i = find_control(*s.description, name);
  return i < 0 ? nullptr : s.controls[static_cast<std::size_t>(i)].get();
}

// Either pointer may be null, but not both: the window itself has no Control, and a control
// without a widget keeps its rectangle in timer_rect.
Value get_common(QWidget* w, const Control* c, int number) {
  const QRect g =
      w ? w->geometry()
        : QRect(c->timer_rect.left, c->timer_rect.top, c->timer_rect.width, c->timer_rect.height);
  switch (number) {
    case 0:
      return g.x();
    case 1:
      return g.y();
    case 2:
      return g.width();
    case 3:
      return g.height();
    case 4:
      return c ? c->tag : std::string();
    case 5:
      // isHidden reads the control's own flag, so a control can count as visible before its window
      // is shown.
      return w ? !w->isHidden() : false;
    case 6:
      return w ? !w->isEnabled() : false;
    case 7:
      return c ? c->pointer : 0;
  }
  return std::int32_t{0};
}

}  // namespace

// QApplication keeps a reference to argc, so the caller's variable must live as long as the
// application.
void init_services(int& argc, char** argv) {
  if (!QCoreApplication::instance()) {
    // Lives until the process ends; the orderly end never returns to main.
    new QApplication(argc, argv);
  }
  register_embedded_faces();
}

void register_exit_routine(void (*routine)()) {
  std::lock_guard lock(g_exit_mutex);
  // A routine registered twice still runs once, at its first place in the order.
  for (auto r : g_exit_routines)
    if (r == routine) return;
  g_exit_routines.push_back(routine);
}

// Must run on the UI thread. The handle is returned even if a creation handler destroyed the
// window, so a caller can ask window_exists.
WindowHandle load_window(const WindowDescription& d, const ExternalHandlers& handlers) {
  install_accessibility();
  auto state = std::make_shared<WindowState>();
  WindowState& s = *state;
  s.description = &d;
  s.handlers = handlers;

  // 1. The window itself, hidden.
  const WindowRecord& wr = d.window;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (wr.minimize_button) flags |= Qt::WindowMinimizeButtonHint;
  if (wr.maximize_button) flags |= Qt::WindowMaximizeButtonHint;
  if (wr.always_on_top) flags |= Qt::WindowStaysOnTopHint;
  s.top = new MainWindow(s);
  s.top->setWindowFlags(flags);
  s.top->setWindowTitle(gbk_to_qstring(wr.title));
  s.top->setFixedSize(wr.client.width, wr.client.height);
  QPalette pal = s.top->palette();
  pal.setColor(QPalette::Window, to_qcolor(wr.background));
  s.top->setPalette(pal);
  s.top->setAutoFillBackground(true);
  s.top->setFont(default_gui_font());
  const std::span<const std::uint8_t> icon_bytes = assets::get(wr.icon);
  if (auto icon = decode_box_picture(Bytes(icon_bytes.begin(), icon_bytes.end()));
      icon && !icon->frames.empty())
    s.top->setWindowIcon(QIcon(QPixmap::fromImage(icon->frames[0])));
  {
    // Centred by the outer rectangle on the primary display's full size;
    // until a window manager reports its frame, the frame drawn for.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // An outer size of 646 by 505 on a 1920 by 1080 screen gives left 637 and top 287, so the
    // client area starts at 637 + 3 = 640 and 287 + 3 + 19 = 309.
    const int left = (screen.width() - wr.outer.width) / 2,
              top = (screen.height() - wr.outer.height) / 2;
    s.top->setGeometry(screen.x() + left + kDrawnBorder,
                       screen.y() + top + kDrawnBorder + kDrawnCaption, wr.client.width,
                       wr.client.height);
  }
  s.top->setAccessibleName(gbk_to_qstring(wr.title));
  s.by_widget[s.top] = -1;

  {
    std::lock_guard lock(g_registry_mutex);
    s.handle = WindowHandle{g_next_id++};
    // Registered before the controls exist, because their raise callbacks go through fire_event,
    // which ignores an id that is not in the registry.
    g_windows[s.handle.id] = state;
  }
  const WindowHandle handle = s.handle;

  // 2. The controls, hidden, from the last record back to the first.
  const std::size_t n = d.controls.size();
  s.controls.resize(n);
  int child_id = kFirstChildId;
  for (std::size_t k = n; k-- > 0;) {
    const ControlRecord& r = d.controls[k];
    const std::string name(r.name);
    // Captures the handle and a copy of the name, so a late callback holds no pointer to the
    // window.
    auto raise = [handle, name](int event) { fire_event(handle, name, event); };
    std::unique_ptr<Control> c = create_control(r, s.top, raise);
    if (!c) {
      destroy_window(handle.id);
      fatal_error(std::nullopt, gbk("载入启动窗口失败"));
    }
    c->child_id = child_id;
    child_id += kChildIdStep;
    if (QWidget* w = c->widget()) {
      w->hide();
      w->setGeometry(r.rect.left, r.rect.top, r.rect.width, r.rect.height);
      // A box drawn lower than one text line is made tall enough for that line.
      if (auto* edit = dynamic_cast<EditBox*>(w); edit && r.rect.height < edit->min_line_height())
        w->resize(r.rect.width, edit->min_line_height());
      w->setEnabled(!(r.flags & kDisabled));
      // Without the tab-stop flag a control can still take the focus by click, but it is left out
      // of focus_order.
      w->setFocusPolicy(c->can_focus() ? ((r.flags & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus)
                                       : Qt::NoFocus);
      w->setObjectName(qs(r.name));
      w->setAccessibleDescription(qs(r.name));
      if (w->accessibleName().isEmpty() && !dynamic_cast<TransLabel*>(w) &&
          !dynamic_cast<SuperBtn*>(w))
        w->setAccessibleName(qs(r.name));
    }
    s.controls[k] = std::move(c);
  }

  // 3. Each control into its parent; the pages of an advanced tab; stacking.
  for (std::size_t k = 0; k < n; ++k) {
    const ControlRecord& r = d.controls[k];
    QWidget* w = s.controls[k]->widget();
    if (!w || r.parent.empty()) continue;
    const int p = find_control(d, r.parent);
    QWidget* holder = p < 0 ? nullptr : s.controls[static_cast<std::size_t>(p)]->holder();
    if (!holder) {
      destroy_window(handle.id);
      fatal_error(std::nullopt, gbk("载入启动窗口失败"));
    }
    // setParent moves a widget to the origin of its new parent, so its geometry is saved and put
    // back.
    const QRect g = w->geometry();
    w->setParent(holder);
    w->setGeometry(g);
    w->hide();
  }
  for (std::size_t k = 0; k < n; ++k) {
    const ControlRecord& r = d.controls[k];
    auto* tab = dynamic_cast<PageControl*>(s.controls[k]->widget());
    if (!tab) continue;
    int page = 0;
    // An empty name ends a page: a, b, empty, c puts a and b on page 0 and c on page 1.
    for (std::string_view child : r.children) {
      if (child.empty()) {
        ++page;
        continue;
      }
      const int c = find_control(d, child);
      if (c >= 0 && s.controls[static_cast<std::size_t>(c)]->widget())
        tab->add_to_page(s.controls[static_cast<std::size_t>(c)]->widget(), page);
    }
  }
  // Earlier in the description lies in front: raise from the last to the first.
  for (std::size_t k = n; k-- > 0;)
    if (QWidget* w = s.controls[k]->widget()) w->raise();

  // The focus order: tab-order key, then falling description order.
  for (std::size_t k = 0; k < n; ++k) {
    const ControlRecord& r = d.controls[k];
    if (s.controls[k]->can_focus() && (r.flags & kVisible) && !(r.flags & kDisabled) &&
        (r.flags & kTabStop))
      s.focus_order.push_back(static_cast<int>(k));
  }
  // With tab keys 1, 0, 0 for records 0, 1, 2 the order is 2, 1, 0: the lower key first, and on a
  // tie the later record.
  std::stable_sort(s.focus_order.begin(), s.focus_order.end(), [&d](int a, int b) {
    const int ka = d.controls[static_cast<std::size_t>(a)].tab_key,
              kb = d.controls[static_cast<std::size_t>(b)].tab_key;
    return ka != kb ? ka < kb : a > b;
  });
  {
    QWidget* prev = nullptr;
    for (int i : s.focus_order) {
      QWidget* w = s.controls[static_cast<std::size_t>(i)]->widget();
      if (prev) QWidget::setTabOrder(prev, w);
      prev = w;
    }
  }

  // Common events and the window's keys.
  auto* relay = new EventRelay(s);
  s.top->installEventFilter(relay);
  for (std::size_t k = 0; k < n; ++k)
    if (QWidget* w = s.controls[k]->widget()) {
      s.by_widget[w] = static_cast<int>(k);
      w->installEventFilter(relay);
    }

  // 4. Creation complete.
  for (auto& c : s.controls) c->finish_creation();

  // 5. Show the controls whose visible bit is set; a later page's stay hidden.
  for (std::size_t k = 0; k < n; ++k) {
    QWidget* w = s.controls[k]->widget();
    if (!w) continue;
    const bool visible = (d.controls[k].flags & kVisible) != 0;
    // The tab control is told what is wanted instead of the widget being shown directly, which
    // could reveal a control of an unselected page.
    if (auto* tab = dynamic_cast<PageControl*>(w->parentWidget()))
      tab->set_wanted_visible(w, visible);
    else
      w->setVisible(visible);
  }
  for (auto& c : s.controls)
    if (auto* tab = dynamic_cast<PageControl*>(c->widget())) tab->select(tab->current());

  // 6. The created event, while the window is still hidden; 7. events 3 and 4.
  fire_event(handle, {}, 0);
  // A handler may have closed the window. The local shared pointer keeps s valid, but s.top is
  // then null.
  if (window_exists(handle)) {
    fire_event(handle, {}, 3);
    fire_event(handle, {}, 4);
  }
  // 8. Show the window; the focus event at the control that holds the focus.
  if (window_exists(handle) && wr.visible) {
    s.top->show();
    s.top->give_focus();
    if (QWidget* f = s.top->focusWidget()) {
      auto it = s.by_widget.find(f);
      if (it != s.by_widget.end() && it->second >= 0)
        fire_event(handle, d.controls[static_cast<std::size_t>(it->second)].name, -7);
    }
  }
  return handle;
}

bool window_exists(WindowHandle w) {
  return find_window(w) != nullptr;
}

int run_message_loop() {
  QApplication::exec();
  // Windows still registered go here; one whose queued destroy has already run is simply not in
  // the registry.
  destroy_all_windows();
  return 0;
}

Value get_property(WindowHandle window, std::string_view control, int number) {
  std::shared_ptr<WindowState> s = find_window(window);
  // Reading from a missing window is fatal, whereas set_property drops a write to one silently.
  if (!s || !s->top) not_loaded();
  if (control.empty()) {
    // The window's bounds include its frame, while a control's are its geometry within its parent.
    if (number >= 0 && number <= 3) {
      const QRect f = s->top->frameGeometry();
      const int v[] = {f.x(), f.y(), f.width(), f.height()};
      return v[number];
    }
    if (number == 8) return s->description->window.title;
    return get_common(s->top, nullptr, number);
  }
  Control* c = lookup(*s, control);
  if (!c) not_loaded();
  // Numbers below 8 are common to all controls; from 8 on they are the control's own, counted from
  // 0.
  if (number < 8) return get_common(c->widget(), c, number);
  return c->get(number - 8);
}

void set_property(WindowHandle window, std::string_view control, int number, Value value) {
  if (!on_ui_thread()) {
    // A worker never touches a widget: the value waits in the window's
    // mailbox and the UI thread applies it at its next message.
    std::lock_guard lock(g_registry_mutex);
    auto it = g_windows.find(window.id);
    if (it == g_windows.end() || !it->second->top) return;
    WindowState& s = *it->second;
    bool first;
    {
      std::lock_guard mail(s.mailbox_mutex);
      first = s.mailbox.empty();
      s.mailbox.push_back({std::string(control), number, std::move(value)});
    }
    if (first) {
      const std::uint32_t id = window.id;
      QMetaObject::invokeMethod(
          s.top, [id] { drain_mailbox(id); }, Qt::QueuedConnection);
    }
    return;
  }
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s || !s->top) return;
  if (control.empty()) {
    // Visibility is the one property that can be written on the window itself; other numbers are
    // ignored.
    if (number == 5) s->top->setVisible(to_bool(value));
    return;
  }
  Control* c = lookup(*s, control);
  if (!c) not_loaded();
  QWidget* w = c->widget();
  if (number >= 8) {
    c->set(number - 8, value);
    return;
  }
  const std::int32_t v = to_int(value);
  // A value of 40000 becomes 32627 for a position, and -5 stays -5 as a position but becomes 0 as
  // a size.
  const std::int32_t pos = std::clamp(v, -kPositionLimit, kPositionLimit);
  const std::int32_t size = std::clamp(v, 0, kPositionLimit);
  Rect r = c->timer_rect;
  // Each write changes one side of the current rectangle, so the other three have to be read
  // first.
  if (w) r = {w->x(), w->y(), w->width(), w->height()};
  switch (number) {
    case 0:
      r.left = pos;
      break;
    case 1:
      r.top = pos;
      break;
    case 2:
      r.width = size;
      break;
    case 3:
      r.height = size;
      break;
    case 4:
      c->tag = to_text(value);
      return;
    case 5:
      if (!w) return;
      if (auto* tab = dynamic_cast<PageControl*>(w->parentWidget()))
        tab->set_wanted_visible(w, to_bool(value));
      else
        w->setVisible(to_bool(value));
      return;
    case 6:
      // Property 6 means disabled, hence the negation here and in get_common.
      if (w) w->setEnabled(!to_bool(value));
      return;
    case 7:
      c->pointer = v;
      return;
    default:
      return;
  }
  if (w)
    w->setGeometry(r.left, r.top, r.width, r.height);
  else
    c->timer_rect = r;
}

void fire_event(WindowHandle window, std::string_view control, int event, EventArgs args) {
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s) return;
  // The observer sees each event of a registered window, including those that have no binding or
  // name an unknown control.
  if (g_observer) g_observer(window, control, event, args);
  const std::vector<Binding>* bindings = &s->description->window.bindings;
  if (!control.empty()) {
    const int i = find_control(*s->description, control);
    if (i < 0) return;
    bindings = &s->description->controls[static_cast<std::size_t>(i)].bindings;
  }
  // Only the first binding for the event runs. The list belongs to the description, so it survives
  // a handler that destroys the window.
  for (const Binding& b : *bindings)
    if (b.event == event) {
      run_handler(*s, b.handler);
      return;
    }
}

void fatal_error(std::optional<std::int32_t> code, std::optional<std::string> message) {
  std::string text = gbk("运行时出错!") + "\r\n\r\n";
  if (code) text += gbk("错误代码：") + std::to_string(*code) + "\r\n\r\n";
  if (message) text += gbk("错误信息：") + *message + "\r\n";
  // A message box needs the UI thread and a QApplication; otherwise the text goes to stderr in the
  // local encoding.
  if (on_ui_thread() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), gbk_to_qstring(text),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("fatal_error"));
    // Above the main window, which stays on top itself.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
  } else {
    std::fputs(gbk_to_qstring(text).toLocal8Bit().constData(), stderr);
  }
  end_program(-1);
}

void end_program(int exit_code) {
  // A second call on the UI thread, such as from an exit routine that fails, exits at once instead
  // of repeating the cleanup. On other threads it waits for the process to end.
  if (g_ending.exchange(true)) {
    if (on_ui_thread()) std::_Exit(exit_code);
    // The UI thread is already ending the process.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (on_ui_thread()) destroy_all_windows();
  std::vector<void (*)()> routines;
  {
    std::lock_guard lock(g_exit_mutex);
    // Copied so that the routines run without the lock; one that calls register_exit_routine would
    // otherwise deadlock.
    routines = g_exit_routines;
  }
  for (auto r : routines) r();
  // _Exit does not flush the C streams, so pending output would be lost without these calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exit_code);
}

// ---- widgets.h

QWidget* window_widget(WindowHandle window) {
  auto s = find_window(window);
  return s ? s->top : nullptr;
}

QWidget* control_widget(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return nullptr;
  Control* c = lookup(*s, control);
  return c ? c->widget() : nullptr;
}

// Looks among the top widget's descendants for a QTimer whose object name is the control's name.
QObject* control_timer(WindowHandle window, std::string_view control) {
  QWidget* top = window_widget(window);
  return top ? top->findChild<QTimer*>(qs(control)) : nullptr;
}

int control_child_id(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return 0;
  Control* c = lookup(*s, control);
  return c ? c->child_id : 0;
}

Bytes save_control(WindowHandle window, std::string_view control) {
  auto s = find_window(window);
  if (!s) return {};
  Control* c = lookup(*s, control);
  return c ? c->save() : Bytes{};
}

std::vector<std::string> focus_order(WindowHandle window) {
  std::vector<std::string> out;
  auto s = find_window(window);
  if (!s) return out;
  for (int i : s->focus_order)
    out.emplace_back(s->description->controls[static_cast<std::size_t>(i)].name);
  return out;
}

void set_event_observer(EventObserver observer) {
  g_observer = std::move(observer);
}

void close_window(WindowHandle window) {
  if (QWidget* top = window_widget(window)) top->close();
  // Closing has also queued a destroy by id; this one runs first, and the queued one then finds no
  // entry.
  destroy_window(window.id);
}

}  // namespace window
