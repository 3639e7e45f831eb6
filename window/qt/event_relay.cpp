#include "event_relay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "controls/control.h"
#include "keys.h"
#include "main_window.h"
#include "qt_text.h"

namespace window::qt {
namespace {

// Turns the input of every control into its common events, and keeps the
// keys that the window gives a meaning: Tab and Shift+Tab, Enter moving the
// focus, Esc and F1 doing nothing.
class EventRelay final : public QObject {
 public:
  explicit EventRelay(WindowState& state) : QObject(main_window(state)), state_(state) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const std::optional<int> index = main_window(state_)->index_of(watched);
    if (!index) return false;
    const std::string_view name =
        *index < 0 ? std::string_view{}
                   : description_of(state_).controls[static_cast<std::size_t>(*index)].name;
    const WindowHandle w = handle_of(state_);
    if (passed_on_to_holder(watched, e->type())) return false;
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
        return key_press(w, name, *index, static_cast<QKeyEvent*>(e));
      default:
        return false;
    }
  }

 private:
  // A key that the control with the focus leaves unused goes on to the
  // controls that hold it; it was that control's key, and its events fired there.
  static bool passed_on_to_holder(QObject* watched, QEvent::Type type) {
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    QWidget* focus = QApplication::focusWidget();
    return focus && watched != focus && watched->isWidgetType() &&
           static_cast<QWidget*>(watched)->isAncestorOf(focus);
  }

  bool key_press(WindowHandle w, std::string_view name, int index, QKeyEvent* k) {
    fire_event(w, name, event::kKeyDown, {virtual_key(k->key()), key_state(k->modifiers())});
    if (!window_exists(w)) return true;
    // Qt names Shift+Tab a key of its own; to the window it is Tab with Shift.
    const std::int32_t state =
        key_state(k->modifiers()) | (k->key() == Qt::Key_Backtab ? kKeyShift : 0);
    const KeyAction action = key_action(state_, index, virtual_key(k->key()), state);
    if (action != KeyAction::kNone) return act_on_key(state_, index, action);
    if (!k->text().isEmpty() && k->text()[0].isPrint()) {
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

}  // namespace window::qt
