// Start-up of whole programs as the screen sees it: each run starts the
// program on a private Xvfb and stops the clock when X DAMAGE has reported
// every pixel of its top-level window drawn since it was mapped (the first
// full frame). At that moment it reads the program's resident memory and
// the shared libraries it has mapped; with --hold S it reads the memory
// again S seconds later. Two programs run in interleaved pairs (A B, B A,
// A B, ...), and the figures are given as min / median / max, with the
// ratio or difference of A to B pair by pair and the load average. With
// --idle S it then counts the CPU time the program uses over S more seconds.
//
// Some programs push their whole window to the server before they have
// painted all of it (wine does: its window surface goes out whole, the part
// not painted yet black). With --settle MS the first full frame is the last
// damage before the window, every pixel drawn, stays unchanged for MS ms;
// the memory is read at the end of that quiet time.
//
// A program is a path, or a command line (any argument with a space, run by
// /bin/sh with exec, so "wine app.exe" keeps the shell's process id). The
// figures are those of the process that owns the window (_NET_WM_PID, the
// started process where the window does not say).
//
//   bench_start_watch [--pairs N] [--settle MS] [--hold S] [--idle S] [--cpu-of PID]
//                     [--before COMMAND] [--snapshot P] [--libraries] [--memory-map]
//                     PROGRAM_A PROGRAM_B
//
// --cpu-of PID counts that process's CPU time over the idle seconds too (a
// server the programs talk to); --before runs COMMAND (by /bin/sh, untimed)
// before every run; --snapshot P saves what the window shows at its first
// full frame as P-a.ppm and P-b.ppm (the last pair's), to see that the frame
// counted is the finished one; --memory-map lists where the resident
// memory of the last pair differs most, mapping by mapping.
//
// Run by hand; see bench/README.md.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "load_average.h"
#include "virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using online_test::VirtualDisplay;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Run {
  bool ok = false;
  double map_ms = 0;      // start to the top-level window mapped
  double frame_ms = 0;    // start to every pixel of it drawn
  long rss_kib = 0;       // at the first full frame
  long anon_rss_kib = 0;  // of which private, not mapped from a file
  long held_rss_kib = 0;
  double idle_cpu = 0;        // % of one core over the idle seconds
  double idle_other_cpu = 0;  // the same for --cpu-of
  std::set<std::string> libraries;
  std::map<std::string, long> rss_by_mapping;  // KiB by file, "[anonymous]" for the rest
};

// A "Name:   1234 kB" line of /proc/PID/status, in KiB.
long status_kib(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name, 0) == 0) return std::strtol(line.c_str() + name.size(), nullptr, 10);
  return 0;
}
long rss_kib(pid_t pid) {
  return status_kib(pid, "VmRSS:");
}

// Resident KiB of each mapped file, and of the mappings of no file.
std::map<std::string, long> rss_by_mapping(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, long> kib;
  std::string current;
  for (std::string line; std::getline(smaps, line);) {
    if (line.rfind("Rss:", 0) == 0) {
      kib[current] += std::strtol(line.c_str() + 4, nullptr, 10);
    } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
               line.find('-') < line.find(' ')) {
      // "start-end perms offset dev inode   path": a new mapping.
      const std::size_t slash = line.find('/');
      current = slash == std::string::npos ? "[anonymous]" : line.substr(slash);
    }
  }
  return kib;
}

// User and system time of a whole process (its ended threads included), s.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in brackets may hold spaces; fields 14 and 15 follow it.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// The process that says it owns window w, or 0.
pid_t window_pid(Display* x, Window w) {
  const Atom net_wm_pid = XInternAtom(x, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(x, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (type == XA_CARDINAL && format == 32 && count == 1)
      pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

std::set<std::string> mapped_libraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const std::string name = path.substr(path.rfind('/') + 1);
    // Shared objects, and the Windows DLLs a program under wine maps.
    const bool windows_dll = name.size() > 4 && (name.ends_with(".dll") || name.ends_with(".drv"));
    if (name.find(".so") != std::string::npos || windows_dll) files.insert(path);
  }
  return files;
}

// Which pixels of a w x h window have been drawn.
class Coverage {
 public:
  void reset(int w, int h) {
    w_ = w;
    h_ = h;
    drawn_.assign(std::size_t(w) * std::size_t(h), false);
    left_ = std::size_t(w) * std::size_t(h);
  }
  // A rectangle in window coordinates.
  void add(int x, int y, int w, int h) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
    for (int row = y0; row < y1; ++row)
      for (int col = x0; col < x1; ++col) {
        const std::size_t at = std::size_t(row) * std::size_t(w_) + std::size_t(col);
        if (!drawn_[at]) {
          drawn_[at] = true;
          --left_;
        }
      }
  }
  bool full() const { return w_ > 0 && left_ == 0; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<bool> drawn_;
  std::size_t left_ = 0;
};

// A window may go between its event and our request about it (wine makes
// and drops windows of its own); Xlib's default handler would end the run.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

class Watcher {
 public:
  explicit Watcher(const std::string& display) {
    x_ = XOpenDisplay(display.c_str());
    if (!x_) return;
    XSetErrorHandler(ignore_x_error);
    int error = 0;
    if (!XDamageQueryExtension(x_, &damage_event_, &error)) {
      XCloseDisplay(x_);
      x_ = nullptr;
      return;
    }
    root_ = DefaultRootWindow(x_);
    XSelectInput(x_, root_, SubstructureNotifyMask);
    // On the root, damage covers drawing into every window on the screen,
    // so nothing the program draws before we learn of its window is missed.
    XDamageCreate(x_, root_, XDamageReportRawRectangles);
    XSync(x_, False);
  }
  ~Watcher() {
    if (x_) XCloseDisplay(x_);
  }
  bool ok() const { return x_ != nullptr; }

  // settle_ms, hold_s and idle_s as --settle, --hold and --idle; other_pid as
  // --cpu-of (0: none); snapshot the file for the first frame's picture
  // (empty: none).
  Run run(const std::string& program, const std::string& display, double settle_ms, double hold_s,
          double idle_s, pid_t other_pid, const std::string& snapshot) {
    Run r;
    drain();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int devnull = ::open("/dev/null", O_WRONLY);
    posix_spawn_file_actions_adddup2(&actions, devnull, 1);
    posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
        env_text.emplace_back(*e);
    env_text.push_back("DISPLAY=" + display);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    // A command line goes through the shell, which execs its command: the
    // process id stays the one started here.
    const bool command_line = program.find(' ') != std::string::npos;
    const std::string exec_line = "exec " + program;
    const char* path = command_line ? "/bin/sh" : program.c_str();
    const char* program_argv[] = {program.c_str(), nullptr};
    const char* shell_argv[] = {"sh", "-c", exec_line.c_str(), nullptr};
    pid_t pid = -1;
    const auto t0 = Clock::now();
    const int spawned =
        posix_spawn(&pid, path, &actions, nullptr,
                    const_cast<char**>(command_line ? shell_argv : program_argv), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(devnull);
    if (spawned != 0) return r;

    Window window = 0;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    Coverage coverage;
    const auto until = t0 + 20s;
    // With a settling time, the frame is finished at the last damage before
    // the window has stayed quiet that long with every pixel drawn.
    double last_damage_ms = 0;
    auto finished = [&] {
      return coverage.full() && (settle_ms <= 0 || ms_since(t0) - last_damage_ms >= settle_ms);
    };
    while (Clock::now() < until && !finished()) {
      if (!XPending(x_)) {
        pollfd p{ConnectionNumber(x_), POLLIN, 0};
        ::poll(&p, 1, 5);
        continue;
      }
      XEvent e;
      XNextEvent(x_, &e);
      if (e.type == MapNotify && !window && e.xmap.event == root_ && !e.xmap.override_redirect) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, e.xmap.window, &a) || a.width < 64 || a.height < 64) continue;
        window = e.xmap.window;
        wx = a.x + a.border_width;
        wy = a.y + a.border_width;
        ww = a.width;
        wh = a.height;
        coverage.reset(a.width, a.height);
        r.map_ms = ms_since(t0);
      } else if (e.type == ConfigureNotify && window && e.xconfigure.window == window) {
        // Moved or resized after the map: the server's copy of the old
        // contents damages the new place whole, so only what is drawn from
        // here on counts.
        const XConfigureEvent& c = e.xconfigure;
        const int x = c.x + c.border_width, y = c.y + c.border_width;
        if (x != wx || y != wy || c.width != ww || c.height != wh) {
          wx = x;
          wy = y;
          ww = c.width;
          wh = c.height;
          coverage.reset(ww, wh);
        }
      } else if (e.type == damage_event_ + XDamageNotify && window) {
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
        coverage.add(d.area.x - wx, d.area.y - wy, d.area.width, d.area.height);
        last_damage_ms = ms_since(t0);
      }
    }
    if (finished()) {
      r.frame_ms = settle_ms > 0 ? last_damage_ms : ms_since(t0);
      if (!snapshot.empty()) save_picture(window, ww, wh, snapshot);
      const pid_t owner = window_pid(x_, window);
      const pid_t measured = owner > 0 ? owner : pid;
      r.rss_kib = rss_kib(measured);
      r.anon_rss_kib = status_kib(measured, "RssAnon:");
      r.libraries = mapped_libraries(measured);
      r.rss_by_mapping = rss_by_mapping(measured);
      r.ok = true;
      if (hold_s > 0) {
        wait(hold_s);
        r.held_rss_kib = rss_kib(measured);
      }
      if (idle_s > 0) {
        const double own0 = cpu_seconds(measured);
        const double other0 = other_pid > 0 ? cpu_seconds(other_pid) : 0;
        const auto i0 = Clock::now();
        wait(idle_s);
        const double wall = ms_since(i0) / 1000;
        r.idle_cpu = 100 * (cpu_seconds(measured) - own0) / wall;
        if (other_pid > 0) r.idle_other_cpu = 100 * (cpu_seconds(other_pid) - other0) / wall;
      }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return r;
  }

 private:
  // The window's pixels as a binary PPM.
  void save_picture(Window w, int width, int height, const std::string& file) {
    XImage* image = XGetImage(x_, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return;
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        const char rgb[] = {char(p >> 16 & 0xFF), char(p >> 8 & 0xFF), char(p & 0xFF)};
        out.write(rgb, 3);
      }
    XDestroyImage(image);
  }
  // Lets s seconds pass, reading X events so that the server never waits on us.
  void wait(double s) {
    const auto until = Clock::now() + std::chrono::duration<double>(s);
    while (Clock::now() < until) {
      drain();
      std::this_thread::sleep_for(50ms);
    }
  }
  void drain() {
    XSync(x_, False);
    while (XPending(x_)) {
      XEvent e;
      XNextEvent(x_, &e);
    }
  }

  Display* x_ = nullptr;
  Window root_ = 0;
  int damage_event_ = 0;
};

struct Spread {
  double min, median, max;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {v.front(), median, v.back()};
}

void print_row(const char* what, const std::vector<double>& a, const std::vector<double>& b,
               const std::vector<double>& ab, const char* unit, const char* ab_name) {
  const Spread sa = spread(a), sb = spread(b), sab = spread(ab);
  std::printf("%-26s A %8.2f %8.2f %8.2f   B %8.2f %8.2f %8.2f   %s %7.2f %7.2f %7.2f  %s\n", what,
              sa.min, sa.median, sa.max, sb.min, sb.median, sb.max, ab_name, sab.min, sab.median,
              sab.max, unit);
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 10;
  double settle_ms = 0, hold_s = 0, idle_s = 0;
  pid_t other_pid = 0;
  std::string before, snapshot;
  bool list_libraries = false, memory_map = false;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pairs" && i + 1 < argc) {
      pairs = std::atoi(argv[++i]);
    } else if (arg == "--hold" && i + 1 < argc) {
      hold_s = std::atof(argv[++i]);
    } else if (arg == "--settle" && i + 1 < argc) {
      settle_ms = std::atof(argv[++i]);
    } else if (arg == "--idle" && i + 1 < argc) {
      idle_s = std::atof(argv[++i]);
    } else if (arg == "--cpu-of" && i + 1 < argc) {
      other_pid = pid_t(std::atol(argv[++i]));
    } else if (arg == "--before" && i + 1 < argc) {
      before = argv[++i];
    } else if (arg == "--snapshot" && i + 1 < argc) {
      snapshot = argv[++i];
    } else if (arg == "--memory-map") {
      memory_map = true;
    } else if (arg == "--libraries") {
      list_libraries = true;
    } else {
      programs.push_back(arg);
    }
  }
  if (programs.size() != 2 || pairs < 1) {
    std::fprintf(stderr,
                 "usage: %s [--pairs N] [--settle MS] [--hold S] [--idle S] [--cpu-of PID] "
                 "[--before COMMAND] "
                 "[--snapshot P] [--libraries] [--memory-map] PROGRAM_A PROGRAM_B\n",
                 argv[0]);
    return 2;
  }
  VirtualDisplay display;
  if (display.name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  Watcher watcher(display.name());
  if (!watcher.ok()) {
    std::fprintf(stderr, "no X DAMAGE on %s\n", display.name().c_str());
    return 1;
  }
  const std::string load_before = bench::load_average();
  auto run = [&](const std::string& program, bool measured, const char* picture = "") {
    if (!before.empty() && std::system(before.c_str()) != 0)
      std::fprintf(stderr, "--before command failed: %s\n", before.c_str());
    if (!measured) return watcher.run(program, display.name(), settle_ms, 0, 0, 0, "");
    return watcher.run(program, display.name(), settle_ms, hold_s, idle_s, other_pid,
                       snapshot.empty() ? "" : snapshot + picture);
  };
  // One run of each, not counted: caches warm for both.
  run(programs[0], false);
  run(programs[1], false);

  std::vector<Run> a, b;
  for (int i = 0; i < pairs; ++i) {
    // Alternate which goes first, so drift falls on both alike.
    const bool a_first = i % 2 == 0;
    Run first = run(programs[a_first ? 0 : 1], true, a_first ? "-a.ppm" : "-b.ppm");
    Run second = run(programs[a_first ? 1 : 0], true, a_first ? "-b.ppm" : "-a.ppm");
    if (!first.ok || !second.ok) {
      std::fprintf(stderr, "pair %d: a program showed no full frame within 20 s\n", i);
      return 1;
    }
    a.push_back(a_first ? first : second);
    b.push_back(a_first ? second : first);
    std::fprintf(stderr, "pair %d: %.1f ms / %.1f ms\n", i, a.back().frame_ms, b.back().frame_ms);
  }

  auto column = [](const std::vector<Run>& runs, auto field) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(field(r));
    return v;
  };
  auto pairwise = [](const std::vector<double>& x, const std::vector<double>& y, bool ratio) {
    std::vector<double> v;
    for (std::size_t i = 0; i < x.size(); ++i) v.push_back(ratio ? x[i] / y[i] : x[i] - y[i]);
    return v;
  };
  const auto frame_a = column(a, [](const Run& r) { return r.frame_ms; });
  const auto frame_b = column(b, [](const Run& r) { return r.frame_ms; });
  const auto map_a = column(a, [](const Run& r) { return r.map_ms; });
  const auto map_b = column(b, [](const Run& r) { return r.map_ms; });
  const auto rss_a = column(a, [](const Run& r) { return r.rss_kib / 1024.0; });
  const auto rss_b = column(b, [](const Run& r) { return r.rss_kib / 1024.0; });
  const auto anon_a = column(a, [](const Run& r) { return r.anon_rss_kib / 1024.0; });
  const auto anon_b = column(b, [](const Run& r) { return r.anon_rss_kib / 1024.0; });
  const auto libs_a = column(a, [](const Run& r) { return double(r.libraries.size()); });
  const auto libs_b = column(b, [](const Run& r) { return double(r.libraries.size()); });

  std::printf("A: %s\nB: %s\n%d interleaved pairs on Xvfb %s; load average %s before, %s after\n",
              programs[0].c_str(), programs[1].c_str(), pairs, display.name().c_str(),
              load_before.c_str(), bench::load_average().c_str());
  std::printf("%-26s   %8s %8s %8s     %8s %8s %8s\n", "", "min", "median", "max", "min", "median",
              "max");
  print_row("start to first full frame", frame_a, frame_b, pairwise(frame_a, frame_b, true), "ms",
            "A/B");
  print_row("start to window mapped", map_a, map_b, pairwise(map_a, map_b, true), "ms", "A/B");
  print_row("RSS at first frame", rss_a, rss_b, pairwise(rss_a, rss_b, false), "MiB", "A-B");
  print_row("  of which anonymous", anon_a, anon_b, pairwise(anon_a, anon_b, false), "MiB", "A-B");
  print_row("libraries at first frame", libs_a, libs_b, pairwise(libs_a, libs_b, false), "", "A-B");
  if (hold_s > 0) {
    const auto held_a = column(a, [](const Run& r) { return r.held_rss_kib / 1024.0; });
    const auto held_b = column(b, [](const Run& r) { return r.held_rss_kib / 1024.0; });
    char what[64];
    std::snprintf(what, sizeof what, "RSS %g s after the frame", hold_s);
    print_row(what, held_a, held_b, pairwise(held_a, held_b, false), "MiB", "A-B");
  }
  if (idle_s > 0) {
    const auto cpu_a = column(a, [](const Run& r) { return r.idle_cpu; });
    const auto cpu_b = column(b, [](const Run& r) { return r.idle_cpu; });
    char what[64];
    std::snprintf(what, sizeof what, "CPU over %g s idle", idle_s);
    print_row(what, cpu_a, cpu_b, pairwise(cpu_a, cpu_b, false), "% of a core", "A-B");
    if (other_pid > 0) {
      const auto other_a = column(a, [](const Run& r) { return r.idle_other_cpu; });
      const auto other_b = column(b, [](const Run& r) { return r.idle_other_cpu; });
      std::snprintf(what, sizeof what, "  process %ld meanwhile", long(other_pid));
      print_row(what, other_a, other_b, pairwise(other_a, other_b, false), "% of a core", "A-B");
    }
  }
  if (memory_map) {
    // The last pair's, the largest differences first.
    std::map<std::string, std::pair<long, long>> both;
    for (const auto& [file, kib] : a.back().rss_by_mapping) both[file].first = kib;
    for (const auto& [file, kib] : b.back().rss_by_mapping) both[file].second = kib;
    std::vector<std::pair<std::string, std::pair<long, long>>> rows(both.begin(), both.end());
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
      return std::labs(x.second.first - x.second.second) >
             std::labs(y.second.first - y.second.second);
    });
    std::printf("resident at first frame, by mapping (MiB):       A        B      A-B\n");
    for (std::size_t i = 0; i < rows.size() && i < 15; ++i) {
      const auto& [file, kib] = rows[i];
      if (kib.first == kib.second) break;
      std::printf("  %-44s %8.2f %8.2f %8.2f\n",
                  file.size() > 44 ? file.substr(file.size() - 44).c_str() : file.c_str(),
                  kib.first / 1024.0, kib.second / 1024.0, (kib.first - kib.second) / 1024.0);
    }
  }
  if (list_libraries) {
    std::set<std::string> only_a, only_b;
    for (const auto& l : a.back().libraries)
      if (!b.back().libraries.count(l)) only_a.insert(l);
    for (const auto& l : b.back().libraries)
      if (!a.back().libraries.count(l)) only_b.insert(l);
    for (const auto& l : only_a) std::printf("only A: %s\n", l.c_str());
    for (const auto& l : only_b) std::printf("only B: %s\n", l.c_str());
  }
  return 0;
}
