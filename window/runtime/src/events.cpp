// Which handler an event runs, the focus cycle and the window's keys.
#include "registry.h"
#include "window/window_access.h"

namespace window {
namespace {

EventObserver g_observer;

constexpr std::int32_t kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkF1 = 0x70;

// The handler that `bindings` run for `event`, or nullptr: the first binding
// of the event decides; an unknown id runs nothing.
const Handler* bound_handler(const WindowState& s, const std::vector<Binding>& bindings,
                             int event) {
  for (const Binding& b : bindings)
    if (b.event == event) {
      auto h = s.handlers.find(b.handler);
      return h != s.handlers.end() && h->second ? &h->second : nullptr;
    }
  return nullptr;
}

}  // namespace

void set_event_observer(EventObserver observer) {
  const bool had = static_cast<bool>(g_observer);
  g_observer = std::move(observer);
  if (had != static_cast<bool>(g_observer))
    for (const auto& s : loaded_windows())
      if (s->top) hear_ticks(*s);
}

void hear_ticks(WindowState& s) {
  const std::vector<ControlRecord>& records = s.description->controls;
  for (std::size_t k = 0; k < records.size() && k < s.controls.size(); ++k)
    if (records[k].kind == Kind::kTimer && s.controls[k])
      s.controls[k]->set_ticks_heard(g_observer ||
                                     bound_handler(s, records[k].bindings, event::kTick));
}

void fire_event(WindowHandle window, std::string_view control, int event, EventArgs args) {
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s) return;
  if (g_observer) g_observer(window, control, event, args);
  const std::vector<Binding>* bindings = &s->description->window.bindings;
  if (!control.empty()) {
    const int i = find_control(*s->description, control);
    if (i < 0) return;
    bindings = &s->description->controls[static_cast<std::size_t>(i)].bindings;
  }
  if (const Handler* h = bound_handler(*s, *bindings, event)) (*h)(window);
}

int next_in_focus_cycle(const WindowState& s, int from, bool forward,
                        const std::function<bool(const Control&)>& usable) {
  const std::vector<int>& order = s.focus_order;
  const int n = static_cast<int>(order.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (order[static_cast<std::size_t>(i)] == from) at = i;
  for (int step = 1; step <= n; ++step) {
    // From no control, forward starts at the first and backward at the last.
    const int i =
        at < 0 ? (forward ? step - 1 : n - step) : ((at + (forward ? step : -step)) % n + n) % n;
    const int index = order[static_cast<std::size_t>(i)];
    if (usable(*s.controls[static_cast<std::size_t>(index)])) return index;
  }
  return -1;
}

void move_focus(WindowState& s, bool forward, bool by_keys) {
  const int to = next_in_focus_cycle(s, s.top->focused(), forward,
                                     [](const Control& c) { return c.visible() && c.enabled(); });
  if (to < 0) return;
  using Move = NativeWindow::Move;
  s.top->focus(to, !by_keys ? Move::kQuiet : forward ? Move::kTab : Move::kBackTab);
  s.controls[static_cast<std::size_t>(to)]->focus_arrived(by_keys);
}

void open_window(WindowState& s) {
  if (s.opened) return;
  s.opened = true;
  for (auto& c : s.controls) c->window_opened();
}

KeyAction key_action(const WindowState& s, int index, std::int32_t key, std::int32_t state) {
  switch (key) {
    case kVkTab:
      // Ctrl+Tab and Alt+Tab belong to the control or the system.
      if (state & (kKeyCtrl | kKeyAlt)) return KeyAction::kNone;
      return (state & kKeyShift) ? KeyAction::kFocusPrevious : KeyAction::kFocusNext;
    case kVkReturn:
      if (index >= 0 && s.controls[static_cast<std::size_t>(index)]->presses_on_enter())
        return KeyAction::kPress;
      return s.description->window.enter_moves_focus ? KeyAction::kFocusNext : KeyAction::kSwallow;
    case kVkEscape:
    case kVkF1:
      return KeyAction::kSwallow;
    default:
      return KeyAction::kNone;
  }
}

bool act_on_key(WindowState& s, int index, KeyAction action) {
  switch (action) {
    case KeyAction::kNone:
      return false;
    case KeyAction::kSwallow:
      return true;
    case KeyAction::kFocusNext:
    case KeyAction::kFocusPrevious:
      move_focus(s, action == KeyAction::kFocusNext, true);
      return true;
    case KeyAction::kPress:
      s.controls[static_cast<std::size_t>(index)]->press();
      return true;
  }
  return false;
}

}  // namespace window
