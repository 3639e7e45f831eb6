// The Control side of a control: its common state and its kind's own
// properties. Each kind's file pair holds its widget (drawing) and its
// Control (properties, settings); create_control picks the kind.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "property_table.h"
#include "qt_text.h"
#include "window/description.h"
#include "window/properties.h"
#include "window/settings_stream.h"

namespace window {

// What a kind works out from a value on the thread that writes it (a decoded
// picture), so that the UI thread only has to adopt the result.
struct Prepared {
  virtual ~Prepared() = default;
};

class Control {
 public:
  explicit Control(const ControlRecord& record) : record_(record) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlRecord& record() const { return record_; }
  // The control's widget; timers have none.
  virtual QWidget* widget() { return nullptr; }
  // Where the controls lying in this one go.
  virtual QWidget* holder() { return widget(); }
  virtual bool can_focus() const { return false; }
  // The kind's own properties, prop::kFirstOwn and up.
  virtual Value get(int number) const = 0;
  virtual void set(int number, const Value& v) = 0;
  // Takes a value prepared by prepare_value for this control's kind.
  // Only the kinds that prepare values have anything to adopt.
  virtual void adopt(int /*number*/, std::unique_ptr<Prepared> /*ready*/) {}
  // The current settings as a stream (extension kinds only).
  virtual Bytes save() const { return {}; }
  // Creation is complete (loading step 4).
  virtual void finish_creation() {}
  // The window is on screen for the first time (or, loaded hidden, loading
  // is done). Called once.
  virtual void window_opened() {}

  std::string tag;            // prop::kTag
  std::int32_t pointer = 0;   // prop::kMousePointer
  std::int32_t child_id = 0;  // from 100, rising by 10 in creation order
  Rect timer_rect;            // the rectangle of a control without a widget

 private:
  const ControlRecord& record_;
};

// Delivers a kind's own events (event::kClicked, event::kTick).
using RaiseEvent = std::function<void(int event)>;

// The Control of a kind whose widget W answers the kind's own properties
// (get, set) and, for an extension kind, holds its settings.
// Whether a kind's widget takes the focus.
enum class Focus { kNone, kTakes };

template <typename W>
class ControlOf final : public Control {
 public:
  ControlOf(const ControlRecord& r, W* widget, Focus focus)
      : Control(r), widget_(widget), focus_(focus) {}
  QWidget* widget() override { return widget_; }
  bool can_focus() const override { return focus_ == Focus::kTakes; }
  // A kind whose state is its widget's has a property table (W::kProperties),
  // and a write repaints it; an extension kind answers through its settings.
  Value get(int number) const override {
    if constexpr (requires { W::kProperties; })
      return access::get<W>(W::kProperties, *widget_, number);
    else
      return widget_->get(number);
  }
  void set(int number, const Value& v) override {
    if constexpr (requires { W::kProperties; }) {
      if (access::set<W>(W::kProperties, *widget_, number, v)) widget_->update();
    } else {
      widget_->set(number, v);
    }
  }
  void adopt(int number, std::unique_ptr<Prepared> ready) override {
    if constexpr (requires { widget_->adopt(number, std::move(ready)); })
      widget_->adopt(number, std::move(ready));
  }
  Bytes save() const override {
    if constexpr (requires { widget_->settings(); })
      return encode(widget_->settings());
    else
      return {};
  }

  W* kind_widget() { return widget_; }

 private:
  W* widget_;
  Focus focus_;
};

// Raises event::kClicked at each click of a button widget.
template <typename B>
void raise_on_click(B* button, RaiseEvent raise) {
  QObject::connect(button, &B::clicked, button,
                   [raise = std::move(raise)] { raise(event::kClicked); });
}

// The settings stream of an extension kind's record, empty for none.
Bytes settings_of(const ControlRecord& r);

// An extension kind's control: its widget built from the settings that
// `decode` reads from the record's stream, or nothing when they cannot be read.
template <typename W, typename Decode>
std::unique_ptr<ControlOf<W>> from_stream(const ControlRecord& r, QWidget* parent, Decode decode,
                                          Focus focus) {
  auto s = decode(settings_of(r));
  if (!s) return nullptr;
  return std::make_unique<ControlOf<W>>(r, new W(*s, parent), focus);
}

// A core kind's control: its widget built from the record's properties P, or
// nothing when the record holds another kind's.
template <typename W, typename P>
std::unique_ptr<ControlOf<W>> from_props(const ControlRecord& r, QWidget* parent, Focus focus) {
  if (!std::holds_alternative<P>(r.props)) return nullptr;
  return std::make_unique<ControlOf<W>>(r, new W(std::get<P>(r.props), parent), focus);
}

// Creates the control of a record, or nothing when its settings cannot be
// read (a stream of a version above its kind's).
std::unique_ptr<Control> create_control(const ControlRecord& record, QWidget* parent,
                                        RaiseEvent raise_event);

// For a write from a thread other than the UI thread: the kind's own work on
// `value` done on the writing thread, which may take the value; nothing when
// the kind has none for property `number` and the UI thread sets the value.
// Reads only the record, never a widget.
std::unique_ptr<Prepared> prepare_value(const ControlRecord& record, int number, Value& value);
std::unique_ptr<Prepared> prepare_pic_box(int number, Value& value);

// The makers of each kind, for create_control. Each gives nothing when the
// record's properties are not its kind's.
std::unique_ptr<Control> make_edit_box(const ControlRecord& r, QWidget* parent);
std::unique_ptr<Control> make_pic_box(const ControlRecord& r, QWidget* parent);
std::unique_ptr<Control> make_push_button(const ControlRecord& r, QWidget* parent,
                                          RaiseEvent raise);
std::unique_ptr<Control> make_timer(const ControlRecord& r, QWidget* parent, RaiseEvent raise);
std::unique_ptr<Control> make_trans_label(const ControlRecord& r, QWidget* parent);
std::unique_ptr<Control> make_super_btn(const ControlRecord& r, QWidget* parent, RaiseEvent raise);
std::unique_ptr<Control> make_page_control(const ControlRecord& r, QWidget* parent);

}  // namespace window
