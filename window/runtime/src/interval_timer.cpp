#include "window/interval_timer.h"

#include <algorithm>
#include <array>

#include "window/properties.h"

namespace window {
namespace {

using T = IntervalTimer;
constexpr auto kTimerProperties = std::to_array<access::Property<T>>({
    {"interval", prop::kInterval,
     access::Int<T>{[](const T& t) { return t.interval(); },
                    [](T& t, std::int32_t v) { t.set_interval(v); }},
     access::kNotBelowZero},
});

}  // namespace

const access::Table<IntervalTimer> IntervalTimer::kProperties = kTimerProperties;

void IntervalTimer::set_interval(std::int32_t ms) {
  ms = std::max(ms, std::int32_t{0});
  if (ms == interval_) return;
  interval_ = ms;
  timer_->stop();
  if (runs()) timer_->start(ms);
}

void IntervalTimer::window_opened() {
  opened_ = true;
  if (runs()) timer_->start(interval_);
}

void IntervalTimer::set_heard(bool heard) {
  if (heard == heard_) return;
  heard_ = heard;
  timer_->stop();
  if (runs()) timer_->start(interval_);
}

}  // namespace window
