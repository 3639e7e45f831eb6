// Start to first painted frame and resident memory of the main window against
// a minimal Qt Widgets window of the same size, measured in the same run; and
// a click on 计算 until its four labels are repainted.
//   window_bench [--benchmark_...]   (runs on the offscreen platform by default)
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "handlers.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/widgets.h"

namespace {

std::string g_dir;  // where the two start-up programs lie

long rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Starts `program`, waits for its "painted" line; returns seconds and RSS.
bool start_once(const std::string& program, double& seconds, long& rss) {
  int out[2];
  if (pipe(out) != 0) return false;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buf[64];
  const ssize_t n = read(out[0], buf, sizeof buf);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  rss = rss_kib(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(out[0]);
  return n > 0 && std::string(buf, static_cast<std::size_t>(n)).rfind("painted", 0) == 0;
}

void start_to_first_frame(benchmark::State& state, const char* program) {
  const std::string path = g_dir + "/" + program;
  long rss = 0;
  for (auto _ : state) {
    double s = 0;
    if (!start_once(path, s, rss)) {
      state.SkipWithError("the program did not report its first frame");
      return;
    }
    state.SetIterationTime(s);
  }
  state.counters["rss_MiB"] = static_cast<double>(rss) / 1024.0;
}

BENCHMARK_CAPTURE(start_to_first_frame, baseline, "bench_baseline_window")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(start_to_first_frame, baseline_one_cjk_label, "bench_baseline_text_window")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(start_to_first_frame, baseline_four_faces, "bench_baseline_faces_window")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(start_to_first_frame, main_window, "bench_main_window_start")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// Building the window in-process, offscreen: the part of start-up that is
// ours, without the process start and the first frame's fonts.
void load_main_window(benchmark::State& state) {
  for (auto _ : state) {
    const window::WindowHandle w = window::load_window(window::main_window_description(), {});
    state.PauseTiming();
    window::close_window(w);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(load_main_window)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void click_calculate(benchmark::State& state) {
  const window::WindowHandle w =
      window::load_window(window::main_window_description(), app::program_handlers({}));
  QWidget* top = window::window_widget(w);
  if (!QTest::qWaitForWindowExposed(top)) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  window::set_property(w, "生命线", window::prop::kContent, std::string("10"));
  window::set_property(w, "持股线", window::prop::kContent, std::string("8"));
  QWidget* button = window::control_widget(w, "超级按钮1");
  QCoreApplication::processEvents();
  for (auto _ : state) {
    // The click runs the handler, whose label writes repaint at once; the
    // events after it flush the frame.
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  window::close_window(w);
}
BENCHMARK(click_calculate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_dir = argv[0];
  g_dir = g_dir.substr(0, g_dir.rfind('/') == std::string::npos ? 0 : g_dir.rfind('/'));
  if (g_dir.empty()) g_dir = ".";
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  std::_Exit(0);
}
