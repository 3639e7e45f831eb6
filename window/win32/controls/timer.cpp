// The timer: no child window, it ticks on the top-level window by the rules
// of IntervalTimer.

#include "controls.h"
#include "controls/control.h"
#include "top_window.h"
#include "window/interval_timer.h"

namespace window::win32 {
namespace {

// A timer of the top-level window, by an identifier of its own there.
class WindowTimer final : public NativeTimer {
 public:
  WindowTimer(HWND top, UINT_PTR id) : top_(top), id_(id) {}
  void start(std::int32_t ms) override { SetTimer(top_, id_, static_cast<UINT>(ms), nullptr); }
  void stop() override { KillTimer(top_, id_); }

 private:
  HWND top_;
  UINT_PTR id_;
};

// A timer has no child window: it ticks on the window while its interval is
// above 0, by the rules of IntervalTimer.
class Timer final : public Win32Control {
 public:
  Timer(Win32Window& w, int i, const ControlRecord& r, RaiseEvent raise)
      : Win32Control(w, i, r, std::move(raise)),
        timer_(std::make_unique<WindowTimer>(w.hwnd(), id())) {
    w.add_timer(id(), raise_);
    timer_.set_interval(std::get<TimerProps>(r.props).interval);
  }
  bool create(HWND, int, StartPictures&) override { return true; }
  Value get(int number) const override { return timer_.get(number); }
  void set(int number, const Value& v) override { timer_.set(number, v); }
  void window_opened() override { timer_.window_opened(); }
  void set_ticks_heard(bool heard) override { timer_.set_heard(heard); }

 private:
  UINT_PTR id() const { return static_cast<UINT_PTR>(index_) + 1; }
  IntervalTimer timer_;
};

}  // namespace

std::unique_ptr<Win32Control> make_timer(Win32Window& w, int i, const ControlRecord& r,
                                         RaiseEvent raise) {
  return std::make_unique<Timer>(w, i, r, std::move(raise));
}

}  // namespace window::win32
