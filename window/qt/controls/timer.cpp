#include "timer.h"

#include <QTimer>

#include "qt_text.h"
#include "window/property_table.h"

namespace window {
namespace {

// A timer has no window: it ticks on the UI thread while its interval is above 0.
// Built while the window is still hidden, it holds its interval until the
// window opens, so that no tick comes sooner after the window appears than
// one interval. Precise: a coarse timer may fire up to 5 % early.
class TimerControl final : public QtControl {
 public:
  TimerControl(const ControlRecord& r, QObject* owner, RaiseEvent raise)
      : QtControl(r), timer_(new QTimer(owner)) {
    timer_rect = r.rect;
    timer_->setObjectName(utf8_to_qstring(r.name));
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [raise] { raise(event::kTick); });
    set(prop::kInterval, std::get<TimerProps>(r.props).interval);
  }
  Value get(int number) const override;
  void set(int number, const Value& v) override;
  void window_opened() override {
    opened_ = true;
    if (interval_ > 0) timer_->start(interval_);
  }
  QTimer* timer() const { return timer_; }
  std::int32_t interval() const { return interval_; }
  // The same interval changes nothing; another restarts the timer, 0 stops it.
  void set_interval(std::int32_t ms) {
    if (ms == interval_) return;
    interval_ = ms;
    timer_->stop();
    if (ms > 0 && opened_) timer_->start(ms);
  }

 private:
  QTimer* timer_;
  std::int32_t interval_ = 0;
  bool opened_ = false;
};

using T = TimerControl;
// An interval below 0 counts as 0.
constexpr auto kTimerProperties = std::to_array<access::Property<T>>({
    {"interval", prop::kInterval,
     access::Int<T>{[](const T& t) { return t.interval(); },
                    [](T& t, std::int32_t v) { t.set_interval(v); }},
     access::kNotBelowZero},
});

Value TimerControl::get(int number) const {
  return access::get<T>(kTimerProperties, *this, number);
}

void TimerControl::set(int number, const Value& v) {
  access::set<T>(kTimerProperties, *this, number, v);
}

}  // namespace

std::unique_ptr<QtControl> make_timer(const ControlRecord& r, QWidget* parent, RaiseEvent raise) {
  if (!std::holds_alternative<TimerProps>(r.props)) return nullptr;
  return std::make_unique<TimerControl>(r, parent, std::move(raise));
}

}  // namespace window
