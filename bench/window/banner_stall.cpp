// How long the UI thread stops answering while banners arrive: the real
// window on the offscreen platform, a worker setting the demo GIF as
// 图片框1's picture every 100 ms, as the fetcher does, and a 1 ms timer on the
// UI thread. A banner's stall is the largest gap between two ticks in the
// 100 ms after it was set, as wall time (what the user meets, the machine's
// other load included) and as the UI thread's own CPU time between the two
// ticks (what the program spends); the same periods before the first banner
// give the gaps of an idle window.
//   bench_banner_stall [SECONDS] [PICTURE]   (10 s and the demo banner by default)
#include <time.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "load_average.h"
#include "window/description.h"
#include "window/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPeriod = std::chrono::milliseconds(100);
constexpr int kIdlePeriods = 20;

struct Tick {
  Clock::time_point wall;
  double cpu_ms;  // the UI thread's CPU time so far
};

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Gap {
  double wall_ms = 0, cpu_ms = 0;
};

// The largest gaps between consecutive ticks inside [from, from + kPeriod).
Gap largest_gap(const std::vector<Tick>& ticks, Clock::time_point from) {
  auto it = std::lower_bound(ticks.begin(), ticks.end(), from,
                             [](const Tick& t, Clock::time_point p) { return t.wall < p; });
  Gap gap;
  for (; it != ticks.end() && std::next(it) != ticks.end() && it->wall < from + kPeriod; ++it) {
    const Tick& next = *std::next(it);
    gap.wall_ms = std::max(gap.wall_ms,
                           std::chrono::duration<double, std::milli>(next.wall - it->wall).count());
    gap.cpu_ms = std::max(gap.cpu_ms, next.cpu_ms - it->cpu_ms);
  }
  return gap;
}

void print_row(const char* what, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  std::printf("%-20s %4zu periods   min %5.2f   median %5.2f   90%% %5.2f   max %5.2f ms\n", what,
              v.size(), v.front(), v[v.size() / 2], v[v.size() * 9 / 10], v.back());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::string path = argc > 2 ? argv[2] : XHY_DEMO_BANNER;
  std::ifstream in(path, std::ios::binary);
  const window::Bytes picture{std::istreambuf_iterator<char>(in), {}};
  if (picture.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  const window::WindowHandle w = window::load_window(window::main_window_description(), {});

  const int banners = seconds * 10;
  std::vector<Tick> ticks;
  std::vector<Clock::time_point> sets;
  ticks.reserve(static_cast<std::size_t>(seconds + 10) * 1000);
  sets.reserve(static_cast<std::size_t>(banners));
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, [&ticks] {
    ticks.push_back({Clock::now(), thread_cpu_ms()});
  });
  probe.start(1);

  const Clock::time_point idle_from = Clock::now() + std::chrono::milliseconds(500);
  std::thread worker([&] {
    std::this_thread::sleep_until(idle_from + kIdlePeriods * kPeriod);
    Clock::time_point next = Clock::now();
    for (int i = 0; i < banners; ++i) {
      std::this_thread::sleep_until(next);
      sets.push_back(Clock::now());
      window::set_property(w, "图片框1", window::prop::kPicture, picture);
      next += kPeriod;
    }
  });
  QTimer::singleShot(std::chrono::milliseconds(700) + kIdlePeriods * kPeriod + banners * kPeriod,
                     &app, &QApplication::quit);
  const std::string load_before = bench::load_average();
  app.exec();
  worker.join();

  std::vector<double> idle_wall, idle_cpu, banner_wall, banner_cpu;
  for (int i = 0; i < kIdlePeriods; ++i) {
    const Gap g = largest_gap(ticks, idle_from + i * kPeriod);
    idle_wall.push_back(g.wall_ms);
    idle_cpu.push_back(g.cpu_ms);
  }
  for (const Clock::time_point t : sets) {
    const Gap g = largest_gap(ticks, t);
    banner_wall.push_back(g.wall_ms);
    banner_cpu.push_back(g.cpu_ms);
  }
  std::printf("largest gap between 1 ms ticks of the UI thread, per 100 ms period\n");
  print_row("wall, idle", idle_wall);
  print_row("wall, banner", banner_wall);
  print_row("UI CPU, idle", idle_cpu);
  print_row("UI CPU, banner", banner_cpu);
  std::printf("load average before %s, after %s\n", load_before.c_str(),
              bench::load_average().c_str());
  std::fflush(stdout);
  std::_Exit(0);
}
