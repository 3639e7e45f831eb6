// The Control side of a control: its common state and its kind's own
// properties. Each kind's file pair holds its widget (drawing) and its
// Control (properties, settings); create_control picks the kind.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "box_picture.h"
#include "qt_text.h"
#include "window/description.h"
#include "window/kinds/core_kinds.h"
#include "window/properties.h"
#include "window/property_table.h"
#include "window/settings_stream.h"
#include "window/toolkit.h"
#include "window/toolkit_calls.h"

namespace window::qt {

// A control whose native side is a widget (or, for a timer, none). Every
// control that this layer makes is one, so the layer may take any Control
// of its windows as a QtControl.
class QtControl : public Control {
 public:
  using Control::Control;
  // The control's widget; timers have none.
  virtual QWidget* widget() const { return nullptr; }

  Rect rect() const override;
  void set_rect(const Rect& r) override;
  bool shown() const override;
  void set_shown(bool shown) override;
  bool enabled() const override;
  void set_enabled(bool enabled) override;
  bool visible() const override;
  bool holds_children() const override { return widget() != nullptr; }
  // The height it is made for a described height.
  virtual int made_height(int described) const { return described; }
  // Its accessible name comes from what it shows, not from its name.
  virtual bool names_itself() const { return false; }
  void hold(Control& child) override;
  void raise() override;

  Rect timer_rect;  // the rectangle of a control without a widget
};

inline QtControl& qt_control(Control& c) {
  return static_cast<QtControl&>(c);
}

// The Control of a kind whose widget W answers the kind's own properties
// (get, set) and, for an extension kind, holds its settings.
// Whether a kind's widget takes the focus.
enum class Focus { kNone, kTakes };

template <typename W>
class ControlOf final : public QtControl {
 public:
  ControlOf(const ControlRecord& r, W* widget, Focus focus)
      : QtControl(r), widget_(widget), focus_(focus) {}
  QWidget* widget() const override { return widget_; }
  bool can_focus() const override { return focus_ == Focus::kTakes; }
  // The kind's own properties: its model's (window/kinds/), which the
  // widget holds.
  Value get(int number) const override { return widget_->model().get(number); }
  void set(int number, const Value& v) override { widget_->model().set(number, v); }
  void adopt(int number, PreparedPicture ready) override {
    if constexpr (requires { widget_->adopt(number, std::move(ready)); })
      widget_->adopt(number, std::move(ready));
  }
  Bytes save() const override {
    if constexpr (requires { widget_->model().settings(); })
      return encode(widget_->model().settings());
    else
      return {};
  }
  void focus_arrived(bool by_keys) override {
    if constexpr (requires { widget_->model().focus_arrived(by_keys); })
      widget_->model().focus_arrived(by_keys);
  }
  // What the kind is, answered by what its widget can do.
  int made_height(int described) const override {
    if constexpr (requires { widget_->line_height(); })
      return EditBoxModel::height(described, widget_->line_height());
    else
      return described;
  }
  bool names_itself() const override {
    if constexpr (requires { W::kNamedByCaption; })
      return W::kNamedByCaption;
    else
      return false;
  }
  bool presses_on_enter() const override {
    if constexpr (requires { widget_->model().presses_on_enter(); })
      return widget_->model().presses_on_enter();
    else
      return false;
  }
  void press() override {
    if constexpr (requires { widget_->click(); }) widget_->click();
  }
  bool offers_copy() const override {
    return requires {
      widget_->offer_copy({});
    };
  }
  void offer_copy(std::function<std::string()> copy_all) override {
    if constexpr (requires { widget_->offer_copy(std::move(copy_all)); })
      widget_->offer_copy(std::move(copy_all));
  }
  void put_on_page(Control& child, int page) override {
    if constexpr (requires { widget_->model().put_on_page(child, page); })
      if (qt_control(child).widget()) widget_->model().put_on_page(child, page);
  }
  void show_current_page() override {
    if constexpr (requires { widget_->model().show_pages(); }) widget_->model().show_pages();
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
template <typename W, typename P, typename... More>
std::unique_ptr<ControlOf<W>> from_props(const ControlRecord& r, QWidget* parent, Focus focus,
                                         More... more) {
  if (!std::holds_alternative<P>(r.props)) return nullptr;
  return std::make_unique<ControlOf<W>>(r, new W(std::get<P>(r.props), parent, more...), focus);
}

// Creates the control of a record, or nothing when its settings cannot be
// read (a stream of a version above its kind's).
// The embedded pictures come from `pictures` when it holds them.
std::unique_ptr<QtControl> create_control(const ControlRecord& record, QWidget* parent,
                                          StartPictures* pictures, RaiseEvent raise_event);

// The makers of each kind, for create_control. Each gives nothing when the
// record's properties are not its kind's.
std::unique_ptr<QtControl> make_edit_box(const ControlRecord& r, QWidget* parent);
std::unique_ptr<QtControl> make_pic_box(const ControlRecord& r, QWidget* parent,
                                        StartPictures* pictures);
std::unique_ptr<QtControl> make_push_button(const ControlRecord& r, QWidget* parent,
                                            StartPictures* pictures, RaiseEvent raise);
std::unique_ptr<QtControl> make_timer(const ControlRecord& r, QWidget* parent, RaiseEvent raise);
std::unique_ptr<QtControl> make_trans_label(const ControlRecord& r, QWidget* parent);
std::unique_ptr<QtControl> make_super_btn(const ControlRecord& r, QWidget* parent,
                                          RaiseEvent raise);
std::unique_ptr<QtControl> make_page_control(const ControlRecord& r, QWidget* parent);

}  // namespace window::qt
