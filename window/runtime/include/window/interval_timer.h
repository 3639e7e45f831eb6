// A timer control's rules over a toolkit's timer: it ticks while its
// interval is above 0, and only from the time its window opens, so that no
// tick comes sooner after the window appears than one interval; and only
// while something hears its ticks, as a tick that nothing hears would wake
// the program for nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "window/property_table.h"

namespace window {

// A toolkit's repeating timer on the UI thread; precise (a coarse timer may
// fire up to 5 % early). Its tick goes where the toolkit was told at making.
class NativeTimer {
 public:
  virtual ~NativeTimer() = default;
  // Starts, or starts again, with a first tick `ms` from now.
  virtual void start(std::int32_t ms) = 0;
  virtual void stop() = 0;
};

class IntervalTimer {
 public:
  explicit IntervalTimer(std::unique_ptr<NativeTimer> timer) : timer_(std::move(timer)) {}
  // prop::kInterval, in ms; below 0 counts as 0.
  static const access::Table<IntervalTimer> kProperties;
  Value get(int number) const { return access::get(kProperties, *this, number); }
  void set(int number, const Value& v) { access::set(kProperties, *this, number, v); }
  std::int32_t interval() const { return interval_; }
  // The same interval changes nothing; another restarts the timer once the
  // window is open; 0 (or below, which counts as 0) stops it.
  void set_interval(std::int32_t ms);
  // The window is on screen: a timer with an interval starts now.
  void window_opened();
  // Whether a handler or an observer hears the ticks (at first it is
  // taken that one does). Unheard, the toolkit's timer stops; heard again,
  // it counts a whole interval from then.
  void set_heard(bool heard);

 private:
  bool runs() const { return interval_ > 0 && opened_ && heard_; }

  std::unique_ptr<NativeTimer> timer_;
  std::int32_t interval_ = 0;
  bool opened_ = false;
  bool heard_ = true;
};

}  // namespace window
