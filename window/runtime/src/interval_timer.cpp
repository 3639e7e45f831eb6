#include "window/interval_timer.h"

#include <algorithm>

namespace window {

void IntervalTimer::set_interval(std::int32_t ms) {
  ms = std::max(ms, std::int32_t{0});
  if (ms == interval_) return;
  interval_ = ms;
  timer_->stop();
  if (ms > 0 && opened_) timer_->start(ms);
}

void IntervalTimer::window_opened() {
  opened_ = true;
  if (interval_ > 0) timer_->start(interval_);
}

}  // namespace window
