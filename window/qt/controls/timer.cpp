#include "timer.h"

#include <QPointer>
#include <QTimer>

#include "qt_text.h"
#include "window/interval_timer.h"
#include "window/property_table.h"

namespace window::qt {
namespace {

// A QTimer, a child of the window named after the control. The window owns
// it and may be gone first.
class QtTimer final : public NativeTimer {
 public:
  QtTimer(const ControlRecord& r, QObject* owner, RaiseEvent raise) : timer_(new QTimer(owner)) {
    timer_->setObjectName(utf8_to_qstring(r.name));
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [raise] { raise(event::kTick); });
  }
  void start(std::int32_t ms) override {
    if (timer_) timer_->start(ms);
  }
  void stop() override {
    if (timer_) timer_->stop();
  }

 private:
  QPointer<QTimer> timer_;
};

// A timer has no window: it ticks on the UI thread while its interval is
// above 0, by the rules of IntervalTimer.
class TimerControl final : public QtControl {
 public:
  TimerControl(const ControlRecord& r, QObject* owner, RaiseEvent raise)
      : QtControl(r), timer_(std::make_unique<QtTimer>(r, owner, std::move(raise))) {
    timer_rect = r.rect;
    set(prop::kInterval, std::get<TimerProps>(r.props).interval);
  }
  Value get(int number) const override;
  void set(int number, const Value& v) override;
  void window_opened() override { timer_.window_opened(); }
  void set_ticks_heard(bool heard) override { timer_.set_heard(heard); }

 private:
  IntervalTimer timer_;
};

Value TimerControl::get(int number) const {
  return timer_.get(number);
}

void TimerControl::set(int number, const Value& v) {
  timer_.set(number, v);
}

}  // namespace

std::unique_ptr<QtControl> make_timer(const ControlRecord& r, QWidget* parent, RaiseEvent raise) {
  if (!std::holds_alternative<TimerProps>(r.props)) return nullptr;
  return std::make_unique<TimerControl>(r, parent, std::move(raise));
}

}  // namespace window::qt
