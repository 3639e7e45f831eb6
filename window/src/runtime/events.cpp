/*
 * Turns Qt input on a window and its controls into numbered events and runs the handlers bound to
 * them. The relay finds the watched widget in by_widget and calls fire_event, which informs the
 * observer, picks the first matching binding and calls the function stored for its handler. Key
 * presses also pass through key_press, which decides whether the widget still gets the key.
 * make_event_relay only creates the filter; it has to be installed on each widget that should send
 * events.
 */
#include "events.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "controls.h"
#include "keys.h"
#include "main_window.h"
#include "qt_text.h"

namespace window {
namespace {

EventObserver g_observer;

// Turns the input of every control into its common events, and keeps the
// keys that the window gives a meaning: Tab and Shift+Tab, Enter moving the
// focus, Esc and F1 doing nothing.
class EventRelay final : public QObject {
 public:
  // The top widget owns the relay, so it must exist before the relay is made, and deleting it
  // deletes the relay.
  explicit EventRelay(WindowState& state) : QObject(state.top), state_(state) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto it = state_.by_widget.find(watched);
    // Objects not listed in by_widget pass through untouched; an index of -1 stands for the window
    // and gives an empty name.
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
        int number = left ? event::kLeftDown : event::kRightDown;
        if (e->type() == QEvent::MouseButtonRelease)
          number = left ? event::kLeftUp : event::kRightUp;
        // A right double click is one more right press.
        if (e->type() == QEvent::MouseButtonDblClick && left) number = event::kLeftDoubleClick;
        fire_event(w, name, number,
                   {coord(m->position().x()), coord(m->position().y()), key_state(m->modifiers())});
        return false;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        fire_event(w, name, event::kMouseMove,
                   {coord(m->position().x()), coord(m->position().y()), key_state(m->modifiers())});
        return false;
      }
      case QEvent::Wheel: {
        auto* wh = static_cast<QWheelEvent*>(e);
        // The division keeps whole notches of 120 units: -240 gives -2, and 60 gives 0.
        fire_event(w, name, event::kWheel,
                   {wh->angleDelta().y() / 120, key_state(wh->modifiers())});
        return false;
      }
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        fire_event(w, name, event::kKeyUp, {virtual_key(k->key()), key_state(k->modifiers())});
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
    fire_event(w, name, event::kKeyDown, {virtual_key(k->key()), key_state(k->modifiers())});
    // The handler may have destroyed the window and this relay, so state_ must not be used after
    // this point; true stops the key from reaching the widget.
    if (!window_exists(w)) return true;
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (k->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // With Ctrl or Alt held, Tab is left to the widget and the focus does not move.
        if (!plain) return false;
        state_.top->move_focus(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        if (index >= 0) {
          auto* sb =
              dynamic_cast<SuperBtn*>(state_.controls[static_cast<std::size_t>(index)]->widget());
          if (sb && sb->settings().default_style == 1) {
            sb->click();
            return true;
          }
        }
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
      // Sends one event per GBK byte, so a two-byte Chinese character raises two.
      for (unsigned char c : qstring_to_gbk(k->text()))
        fire_event(w, name, event::kCharacter, {c, 0, 0});
      if (!window_exists(w)) return true;
    }
    return false;
  }

  WindowState& state_;
};

}  // namespace

QObject* make_event_relay(WindowState& state) {
  return new EventRelay(state);
}

void set_event_observer(EventObserver observer) {
  g_observer = std::move(observer);
}

void fire_event(WindowHandle window, std::string_view control, int event, EventArgs args) {
  // This shared pointer keeps the state and its handler table alive while the handler runs, even
  // if it destroys the window.
  std::shared_ptr<WindowState> s = find_window(window);
  if (!s) return;
  if (g_observer) g_observer(window, control, event, args);
  const std::vector<Binding>* bindings = &s->description->window.bindings;
  if (!control.empty()) {
    const int i = find_control(*s->description, control);
    if (i < 0) return;
    bindings = &s->description->controls[static_cast<std::size_t>(i)].bindings;
  }
  for (const Binding& b : *bindings)
    if (b.event == event) {
      auto h = s->handlers.find(b.handler);
      // A binding without a stored function, or with an empty one, does nothing, and later
      // bindings for the same event are still not tried.
      if (h != s->handlers.end() && h->second) h->second(window);
      return;
    }
}

}  // namespace window
