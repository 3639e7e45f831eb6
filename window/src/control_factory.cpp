// The Control side of each kind: its property numbers and its settings.
#include <QTimer>

#include "controls.h"
#include "window/gbk.h"

namespace window {
namespace {

// Like the other widget-backed classes here, it holds a plain pointer to a widget handed to a Qt
// parent and never deletes it. std::get would throw on a record with another kind's settings,
// which is why create_control checks the variant first.
class EditBoxControl final : public Control {
 public:
  EditBoxControl(const ControlRecord& r, QWidget* parent)
      : Control(r), box_(new EditBox(std::get<EditBoxProps>(r.props), parent)) {}
  QWidget* widget() override { return box_; }
  bool can_focus() const override { return true; }
  // 8 content.
  Value get(int n) const override {
    // The text lives only in the line edit, as Qt's UTF-16. It is converted to and from GBK at
    // this boundary, so what the user has typed is read back without a second copy to keep in
    // step.
    if (n == 0) return qstring_to_gbk(box_->text());
    return std::int32_t{0};
  }
  void set(int n, const Value& v) override {
    if (n == 0) box_->setText(gbk_to_qstring(to_text(v)));
  }

 private:
  EditBox* box_;
};

class PicBoxControl final : public Control {
 public:
  PicBoxControl(const ControlRecord& r, QWidget* parent)
      : Control(r), box_(new PicBox(std::get<PicBoxProps>(r.props), parent)) {}
  QWidget* widget() override { return box_; }
  // 8 display mode, 9 background colour, 10 picture, 11 play animation.
  Value get(int n) const override {
    switch (n) {
      case 0:
        return box_->mode;
      case 1:
        return Colour{box_->background};
      case 2:
        return box_->picture_bytes();
      case 3:
        return box_->animate;
    }
    return std::int32_t{0};
  }
  // Only the display mode and the colour reach the update() at the end. The picture and animation
  // cases return early because set_picture asks for its own repaint, and an unknown number changes
  // nothing.
  void set(int n, const Value& v) override {
    switch (n) {
      case 0:
        // Out-of-range modes are pulled to the nearest end: 5 is stored as 2, and -1 as 0.
        box_->mode = std::clamp(to_int(v), 0, 2);
        break;
      case 1:
        box_->background = to_colour(v);
        break;
      case 2:
        box_->set_picture(to_bytes(v));
        return;
      case 3:
        box_->animate = to_bool(v);
        // Loading the same bytes again starts over at frame 0 and lets set_picture decide from the
        // new flag whether the animation timer runs. The copy keeps the argument apart from the
        // member that set_picture overwrites.
        box_->set_picture(Bytes(box_->picture_bytes()));
        return;
      default:
        return;
    }
    box_->update();
  }

 private:
  PicBox* box_;
};

class ButtonControl final : public Control {
 public:
  ButtonControl(const ControlRecord& r, QWidget* parent, std::function<void(int)> raise)
      : Control(r), button_(new PushButton(std::get<ButtonProps>(r.props), parent)) {
    // The button is also the connection's context object, so the connection ends with it. The
    // lambda keeps its own copy of raise, and a click is delivered as event 0.
    QObject::connect(button_, &QPushButton::clicked, button_, [raise] { raise(0); });
  }
  QWidget* widget() override { return button_; }
  bool can_focus() const override { return true; }
  // 8 caption.
  Value get(int n) const override {
    if (n == 0) return qstring_to_gbk(button_->text());
    return std::int32_t{0};
  }
  void set(int n, const Value& v) override {
    if (n == 0) button_->setText(gbk_to_qstring(to_text(v)));
  }

 private:
  PushButton* button_;
};

// A timer has no window: it ticks on the UI thread while its interval is above 0.
class TimerControl final : public Control {
 public:
  TimerControl(const ControlRecord& r, QObject* owner, std::function<void(int)> raise)
      : Control(r), timer_(new QTimer(owner)) {
    // There is no widget whose geometry could hold the rectangle, so it is kept in the base
    // class's field.
    timer_rect = r.rect;
    timer_->setObjectName(QString::fromUtf8(r.name.data(), static_cast<qsizetype>(r.name.size())));
    QObject::connect(timer_, &QTimer::timeout, timer_, [raise] { raise(0); });
    // Done after the connection is made, since a positive interval starts the timer here.
    // interval_ begins at 0, so a record with interval 0 leaves the timer stopped.
    set_interval(std::get<TimerProps>(r.props).interval);
  }
  // 8 interval in ms.
  Value get(int n) const override {
    if (n == 0) return interval_;
    return std::int32_t{0};
  }
  void set(int n, const Value& v) override {
    if (n == 0) set_interval(to_int(v));
  }
  QTimer* timer() const { return timer_; }

 private:
  // A negative interval counts as 0, which stops the timer, and get then reports 0 as well.
  void set_interval(std::int32_t ms) {
    ms = std::max(ms, 0);
    // Writing the interval that is already set must not restart the countdown: a 500 ms timer that
    // is told 500 again after 400 ms still ticks 100 ms later.
    if (ms == interval_) return;
    interval_ = ms;
    timer_->stop();
    if (ms > 0) timer_->start(ms);
  }
  QTimer* timer_;
  std::int32_t interval_ = 0;
};

class TransLabelControl final : public Control {
 public:
  TransLabelControl(const ControlRecord& r, const TransLabelSettings& s, QWidget* parent)
      : Control(r), label_(new TransLabel(s, parent)) {}
  QWidget* widget() override { return label_; }
  Value get(int n) const override { return label_->get(n); }
  void set(int n, const Value& v) override { label_->set(n, v); }
  // Encodes the label's live settings, not the record's stream, so properties changed since
  // creation are in the result.
  Bytes save() const override { return encode(label_->settings()); }

 private:
  TransLabel* label_;
};

// Property numbers go straight to the widget, which holds the settings. This class adds only the
// click event and the encoding for save().
class SuperBtnControl final : public Control {
 public:
  SuperBtnControl(const ControlRecord& r, const SuperBtnSettings& s, QWidget* parent,
                  std::function<void(int)> raise)
      : Control(r), button_(new SuperBtn(s, parent)) {
    QObject::connect(button_, &QAbstractButton::clicked, button_, [raise] { raise(0); });
  }
  QWidget* widget() override { return button_; }
  bool can_focus() const override { return true; }
  Value get(int n) const override { return button_->get(n); }
  void set(int n, const Value& v) override { button_->set(n, v); }
  Bytes save() const override { return encode(button_->settings()); }

 private:
  SuperBtn* button_;
};

class PageControlControl final : public Control {
 public:
  PageControlControl(const ControlRecord& r, const PageControlSettings& s, QWidget* parent)
      : Control(r), tab_(new PageControl(s, parent)) {}
  QWidget* widget() override { return tab_; }
  // 8 current tab (0 the first).
  Value get(int n) const override {
    if (n == 0) return tab_->current();
    return std::int32_t{0};
  }
  void set(int n, const Value& v) override {
    // select() refuses a tab that is out of range, hidden or disabled. The write is then dropped
    // and get goes on giving the old tab.
    if (n == 0) tab_->select(to_int(v));
  }
  Bytes save() const override {
    PageControlSettings s = tab_->settings();
    return encode(s);
  }

 private:
  PageControl* tab_;
};

// A record that holds another alternative gives an empty stream instead of the exception std::get
// would throw. The decoder of the kind then decides whether a control is made.
Bytes stream_of(const ControlRecord& r) {
  const SettingsStream* s = std::get_if<SettingsStream>(&r.props);
  return s ? s->data : Bytes{};
}

}  // namespace

// Each branch makes sure the settings fit the kind before it builds anything, so a mismatch ends
// in nullptr with no widget left under the parent. The event callback is moved into the kinds that
// raise events; for the edit box, picture box, label and tab it is dropped. The record must
// outlive the control, because the base class keeps a reference to it.
std::unique_ptr<Control> create_control(const ControlRecord& r, QWidget* parent,
                                        std::function<void(int)> raise_event) {
  switch (r.kind) {
    case Kind::kEditBox:
      if (!std::holds_alternative<EditBoxProps>(r.props)) return nullptr;
      return std::make_unique<EditBoxControl>(r, parent);
    case Kind::kPicBox:
      if (!std::holds_alternative<PicBoxProps>(r.props)) return nullptr;
      return std::make_unique<PicBoxControl>(r, parent);
    case Kind::kButton:
      if (!std::holds_alternative<ButtonProps>(r.props)) return nullptr;
      return std::make_unique<ButtonControl>(r, parent, std::move(raise_event));
    case Kind::kTimer:
      if (!std::holds_alternative<TimerProps>(r.props)) return nullptr;
      return std::make_unique<TimerControl>(r, parent, std::move(raise_event));
    case Kind::kTransLabel: {
      auto s = decode_trans_label(stream_of(r));
      if (!s) return nullptr;
      return std::make_unique<TransLabelControl>(r, *s, parent);
    }
    case Kind::kSuperBtn: {
      auto s = decode_super_btn(stream_of(r));
      if (!s) return nullptr;
      return std::make_unique<SuperBtnControl>(r, *s, parent, std::move(raise_event));
    }
    case Kind::kPageControl: {
      auto s = decode_page_control(stream_of(r));
      if (!s) return nullptr;
      return std::make_unique<PageControlControl>(r, *s, parent);
    }
    // The window itself is not made as a control, so its kind shares the nullptr below with any
    // value outside the listed kinds.
    case Kind::kWindow:
      break;
  }
  return nullptr;
}

}  // namespace window
