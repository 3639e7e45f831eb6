// Soak of the fetcher: thousands of cycles at a short interval against the
// loopback test server, answers mixed good and bad, ticks and pictures on a
// Qt event loop the way the window delivers them. Reports resident-memory
// growth, worker and thread counts, and the longest stall of the UI thread.
//
//   online_soak_bench [--benchmark_filter=Soak/]   (XHY_SOAK_TRACE=1: RSS every 200 cycles)
// The server runs in a forked child, so only the fetcher's side is measured.
// Counters: cycles (200 of warm-up included), rss_growth_kb (settled end of
// the warm-up to settled end; target < 2048), peak_workers, workers_left and
// threads_left (after the last cycle; both must be 0), ui_stall_max_ms
// (longest gap between 1 ms probe timer expiries beyond its interval, while
// requests hang; target < 5), tick_max_us (longest tick handler).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fixtures.h"
#include "loopback_server.h"
#include "online/fetcher.h"
#include "online/http_read.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;

long resident_kb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long thread_count() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "Threads:") {
      long n = 0;
      in >> n;
      return n;
    }
  }
  return -1;
}

online::HttpOptions soak_options() {
  online::HttpOptions options;
  options.connect_timeout = 2s;
  options.low_speed_time = 1s;  // a hung answer costs one second, not sixty
  options.total_timeout = 5s;
  options.max_body = 1 << 20;
  return options;
}

// Good and faulty answers in turn; one in eight hangs until the low-speed
// time ends it.
Answer banner_answer(int n) {
  static const std::string large = patterned(150'000);
  switch (n % 8) {
    case 0:
      return ok(kGif);
    case 1:
      return not_found_html(kNotFoundHtml);
    case 2:
      return ok("");
    case 3:
      return drop_mid_body(large, 60'000);
    case 4:
      return ok(large, false);
    case 5:
      return slow(ok(kGif), 50ms);
    case 6:
      return never();
    default:
      return endless();
  }
}

// The server runs in a child process of its own, so that the memory and
// threads measured are the fetcher's alone. It ends when the pipe closes.
struct ServerProcess {
  pid_t pid = -1;
  int port = 0;
  int hold = -1;  // write end of the pipe that keeps the child alive

  ServerProcess() {
    int ports[2], life[2];
    if (::pipe(ports) != 0 || ::pipe(life) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(ports[0]);
      ::close(life[1]);
      {
        LoopbackServer server(std::chrono::seconds(600));
        server.keep_requests(false);
        server.route("/banner.gif", banner_answer);
        server.route("/notice.html",
                     [](int n) { return n % 16 == 15 ? never() : ok("<p>notice</p>"); });
        const int p = server.port();
        (void)!::write(ports[1], &p, sizeof p);
        char c;
        (void)!::read(life[0], &c, 1);  // returns when the parent closes its end
      }
      ::_exit(0);
    }
    ::close(ports[1]);
    ::close(life[0]);
    hold = life[1];
    if (::read(ports[0], &port, sizeof port) != sizeof port) port = 0;
    ::close(ports[0]);
  }
  ~ServerProcess() {
    if (hold >= 0) ::close(hold);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
  }
};

void Soak(benchmark::State& state) {
  const int cycles = int(state.range(0));
  const int warm_up = 200;
  int argc = 1;
  char name[] = "online_soak_bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  for (auto _ : state) {
    ServerProcess server;
    if (server.port == 0) {
      state.SkipWithError("the server process did not start");
      break;
    }
    online::FetcherConfig config;
    config.banner_address = server.url("/banner.gif");
    config.notice_address = server.url("/notice.html");
    config.http = soak_options();
    std::size_t pictures = 0, picture_bytes = 0;
    // As the window does it: the worker posts, the UI thread takes the bytes.
    online::Fetcher fetcher(config, [&](std::string bytes) {
      QMetaObject::invokeMethod(
          &app,
          [&, bytes = std::move(bytes)] {
            ++pictures;
            picture_bytes += bytes.size();
          },
          Qt::QueuedConnection);
    });

    std::size_t peak_workers = 0;
    qint64 tick_max_ns = 0, stall_max_ns = 0;
    int started = 0;

    // Runs `count` cycles, one per tick, on the event loop, and returns once
    // every worker has ended.
    auto run = [&](int count) {
      const int target = started + count;
      QElapsedTimer probe_clock;
      QTimer probe;
      probe.setTimerType(Qt::PreciseTimer);
      probe.setInterval(1);
      QObject::connect(&probe, &QTimer::timeout, [&] {
        if (probe_clock.isValid())
          stall_max_ns = std::max(stall_max_ns, probe_clock.nsecsElapsed());
        probe_clock.restart();
      });
      QTimer tick;
      tick.setTimerType(Qt::PreciseTimer);
      tick.setInterval(5);
      QObject::connect(&tick, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        fetcher.on_tick();
        tick_max_ns = std::max(tick_max_ns, t.nsecsElapsed());
        peak_workers = std::max(peak_workers, fetcher.workers_running());
        if (++started == target) tick.stop();
        if (std::getenv("XHY_SOAK_TRACE") && started % 200 == 0)
          std::fprintf(stderr, "cycle %d rss %ld kB workers %zu\n", started, resident_kb(),
                       fetcher.workers_running());
      });
      QTimer done;
      done.setInterval(20);
      QObject::connect(&done, &QTimer::timeout, [&] {
        if (started == target && fetcher.workers_running() == 0) app.quit();
      });
      probe.start();
      tick.start();
      done.start();
      app.exec();
      QCoreApplication::processEvents();  // the last queued pictures
      // Exited threads take a moment to leave the task list.
      std::this_thread::sleep_for(100ms);
    };

    // Warm-up: the library's set-up, the allocator's arenas, the thread
    // stack cache. Measured from its settled end to the settled end.
    run(warm_up);
    const long rss_before = resident_kb();
    const long threads_before = thread_count();
    stall_max_ns = 0;
    run(cycles);

    state.counters["cycles"] = started;
    state.counters["pictures"] = double(pictures);
    state.counters["rss_growth_kb"] = double(resident_kb() - rss_before);
    state.counters["peak_workers"] = double(peak_workers);
    state.counters["workers_left"] = double(fetcher.workers_running());
    state.counters["threads_left"] = double(thread_count() - threads_before);
    state.counters["tick_max_us"] = double(tick_max_ns) / 1e3;
    state.counters["ui_stall_max_ms"] = std::max(0.0, double(stall_max_ns) / 1e6 - 1.0);
    benchmark::DoNotOptimize(picture_bytes);
  }
}
BENCHMARK(Soak)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One request and its answer over loopback, connection set up and closed.
void HttpReadLoopback(benchmark::State& state) {
  LoopbackServer server(std::chrono::seconds(600));
  server.keep_requests(false);
  const std::string body = patterned(std::size_t(state.range(0)));
  server.route("/banner.gif", ok(body));
  const std::string url = server.url("/banner.gif");
  for (auto _ : state) benchmark::DoNotOptimize(online::http_read(url));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HttpReadLoopback)->Arg(43)->Arg(60'000)->Arg(1 << 20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
