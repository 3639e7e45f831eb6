// The real program on Xvfb, built with its four addresses on this test's
// loopback server: no request before the first tick, closing while requests
// hang, a window destroyed by another client, and the link labels through the
// desktop's real xdg-open path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "child_process.h"
#include "loopback_server.h"
#include "virtual_display.h"
#include "window/description.h"
#include "window/runtime.h"
#include "x11_client.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBase = "http://127.0.0.1:" + std::to_string(XHY_E2E_PORT);

// Whether a library whose file name starts with `prefix` is mapped into `pid`.
bool maps_library(pid_t pid, const std::string& prefix) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.compare(slash + 1, prefix.size(), prefix) == 0)
      return true;
  }
  return false;
}

bool exited_zero(const std::optional<int>& status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

class ProgramTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new VirtualDisplay;
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    // The program's environment: this display, its own XDG folders with a
    // web-address handler that only records, and no desktop to detect.
    dir_ = new TempDir;
    const std::string d = dir_->path();
    ASSERT_EQ(std::system(("mkdir -p '" + d + "/data/applications' '" + d + "/config' '" + d +
                           "/runtime' && chmod 700 '" + d + "/runtime'")
                              .c_str()),
              0);
    std::ofstream(d + "/record.sh") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << d << "/links'\n";
    ASSERT_EQ(::chmod((d + "/record.sh").c_str(), 0755), 0);
    std::ofstream(d + "/data/applications/xhy-record.desktop")
        << "[Desktop Entry]\nType=Application\nName=Record\nExec=" << d
        << "/record.sh %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"
           "NoDisplay=true\n";
    std::ofstream(d + "/config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=xhy-record.desktop\n"
           "x-scheme-handler/https=xhy-record.desktop\n";
    setenv("DISPLAY", display_->name().c_str(), 1);
    setenv("XDG_DATA_HOME", (d + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (d + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (d + "/runtime").c_str(), 1);
    setenv("BROWSER", (d + "/record.sh").c_str(), 1);
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "QT_QPA_PLATFORM"})
      unsetenv(name);
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete display_;
  }

  void SetUp() override {
    x_ = std::make_unique<X11Client>(display_->name());
    ASSERT_TRUE(x_->open());
  }

  static std::vector<std::string> links() { return lines_of(dir_->file("links")); }
  static bool wait_for_links(std::size_t count, std::chrono::milliseconds timeout) {
    return wait_for_lines(dir_->file("links"), count, timeout);
  }

  static VirtualDisplay* display_;
  static TempDir* dir_;
  std::unique_ptr<X11Client> x_;
};
VirtualDisplay* ProgramTest::display_ = nullptr;
TempDir* ProgramTest::dir_ = nullptr;

// Several copies at once share one wait for the first tick (15 s). They
// start a quarter of a second apart, so that their first ticks do not all
// fall alike on the timer system's rounding. No copy fetches before 15000 ms
// after its window is mapped. Every banner request hangs; closing each window
// ends its process at once with exit code 0.
TEST_F(ProgramTest, NoRequestBeforeTheFirstTickAndClosingWhileRequestsHangExitsAtOnce) {
  constexpr int kCopies = 6;
  LoopbackServer server(std::chrono::seconds(120), nullptr, XHY_E2E_PORT);
  server.route("/banner.gif", never());
  server.route("/notice.html", ok("notice"));
  MapWatch maps(display_->name());
  ASSERT_TRUE(maps.open());

  const auto started = Clock::now();
  std::vector<std::unique_ptr<ChildProcess>> programs;
  std::vector<XWindow> windows;
  for (int i = 0; i < kCopies; ++i) {
    if (i > 0) std::this_thread::sleep_until(started + i * 250ms);
    programs.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{XHY_E2E_BINARY}));
  }
  std::vector<Clock::time_point> mapped;
  for (auto& p : programs) {
    ASSERT_TRUE(p->started());
    windows.push_back(x_->wait_for(p->pid(), 10s));
    ASSERT_NE(windows.back(), 0u) << "no window";
    const auto at = maps.wait_for(p->pid(), 1s);
    ASSERT_TRUE(at) << "the map was not seen";
    mapped.push_back(*at);
  }

  // The first tick comes 15 s after each window was built, later than this.
  std::this_thread::sleep_until(started + 13500ms);
  EXPECT_EQ(server.request_count(), 0u) << "a request went out before the first tick";
  // libcurl's tree is loaded by the first request, not at start.
  for (const char* library : {"libcurl.so", "libssl.so", "libnghttp2.so", "libgssapi"})
    EXPECT_FALSE(maps_library(programs[0]->pid(), library))
        << library << " mapped before the first tick";

  ASSERT_TRUE(server.wait_for_requests(kCopies, 10s)) << "the first ticks did not fetch";
  for (const Request& r : server.requests()) EXPECT_EQ(r.target, "/banner.gif");
  EXPECT_TRUE(maps_library(programs[0]->pid(), "libcurl.so")) << "the request did not load libcurl";

  // Requests do not tell which copy sent them, but when every copy's first
  // request comes at least 15000 ms after its own map, the k-th request to
  // arrive comes at least 15000 ms after the k-th map.
  std::vector<Clock::time_point> arrived;
  for (const Request& r : server.requests()) arrived.push_back(r.arrived);
  ASSERT_EQ(arrived.size(), std::size_t(kCopies));
  std::sort(arrived.begin(), arrived.end());
  std::sort(mapped.begin(), mapped.end());
  for (int k = 0; k < kCopies; ++k) {
    const auto after = std::chrono::duration_cast<std::chrono::microseconds>(
        arrived[std::size_t(k)] - mapped[std::size_t(k)]);
    std::printf("request %d arrived %.3f ms after map %d\n", k, double(after.count()) / 1000, k);
    EXPECT_GE(after, 15000ms) << "request " << k << " came before the first tick";
    EXPECT_LT(after, 16500ms) << "request " << k << " came long after the first tick";
  }

  for (int i = 0; i < kCopies; ++i) {
    const auto asked = Clock::now();
    x_->close(windows[std::size_t(i)]);
    const auto status = programs[std::size_t(i)]->wait_exit(5s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    EXPECT_TRUE(exited_zero(status)) << "copy " << i << " did not end with exit code 0";
    EXPECT_LT(took, 3s) << "copy " << i << " took " << took.count() << " ms to end";
    std::printf("copy %d ended %lld ms after the close, its banner request still hanging\n", i,
                static_cast<long long>(took.count()));
  }
}

// Another X client destroys the window (as `xdotool windowclose` does): the
// program ends in order, through its exit routines, with exit code 0; a
// process that lost its window without ending would go on fetching.
TEST_F(ProgramTest, WindowDestroyedFromOutsideEndsTheProgramWithZero) {
  ChildProcess program({XHY_E2E_BINARY});
  ASSERT_TRUE(program.started());
  const XWindow window = x_->wait_for(program.pid(), 10s);
  ASSERT_NE(window, 0u) << "no window";
  std::this_thread::sleep_for(500ms);  // settled, centred by its frame
  const auto asked = Clock::now();
  x_->destroy(window);
  const auto status = program.wait_exit(5s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
  ASSERT_TRUE(status) << "still running " << took.count() << " ms after its window was destroyed";
  EXPECT_TRUE(exited_zero(status)) << "ended with wait status " << *status;
  EXPECT_LT(took, 3s);
}

// Real pointer input through Xvfb on the label positions of the description.
class LinkTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::remove(dir_->file("links").c_str());
    program_ = std::make_unique<ChildProcess>(std::vector<std::string>{XHY_E2E_BINARY});
    ASSERT_TRUE(program_->started());
    window_ = x_->wait_for(program_->pid(), 10s);
    ASSERT_NE(window_, 0u);
    std::this_thread::sleep_for(500ms);  // centred by its frame after showing
    origin_ = x_->origin(window_);
    // Away from every control; "mousemove --sync" onto the point where the
    // pointer already is would wait for a move that never comes.
    xdotool("mousemove 1 1");
  }
  void TearDown() override {
    if (window_) x_->close(window_);
    if (program_) {
      EXPECT_TRUE(exited_zero(program_->wait_exit(5s)));
    }
  }

  // The screen point at the middle of a control (or at an offset into it).
  std::string point(const char* control, int dx = -1, int dy = -1) const {
    const window::WindowDescription& d = window::main_window_description();
    const int i = window::find_control(d, control);
    // A name the description lacks ends the test here, not at an index of -1.
    if (i < 0) throw std::invalid_argument(std::string("no control named ") + control);
    const window::Rect r = d.controls[std::size_t(i)].rect;
    const int x = origin_.first + r.left + (dx < 0 ? r.width / 2 : dx);
    const int y = origin_.second + r.top + (dy < 0 ? r.height / 2 : dy);
    return std::to_string(x) + " " + std::to_string(y);
  }
  static void xdotool(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    std::this_thread::sleep_for(100ms);
  }
  // Nothing more is opened for a while.
  void expect_still(std::size_t count) {
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(links().size(), count);
  }

  std::unique_ptr<ChildProcess> program_;
  XWindow window_ = 0;
  std::pair<int, int> origin_;
};

TEST_F(LinkTest, APressOpensOnThePressItselfAndEveryPressAgain) {
  xdotool("mousemove --sync " + point("透明标签29") + " mousedown 1");
  ASSERT_TRUE(wait_for_links(1, 10s)) << "the press opened nothing";
  EXPECT_EQ(links(), std::vector<std::string>{kBase + "/blog1.html"});
  xdotool("mouseup 1");
  expect_still(1);  // the release adds nothing
  xdotool("mousedown 1 mouseup 1");
  ASSERT_TRUE(wait_for_links(2, 10s)) << "the second press opened nothing";
  xdotool("mousemove --sync " + point("透明标签30") + " mousedown 1 mouseup 1");
  ASSERT_TRUE(wait_for_links(3, 10s));
  EXPECT_EQ(links(), (std::vector<std::string>{kBase + "/blog1.html", kBase + "/blog1.html",
                                               kBase + "/blog2.html"}));
}

TEST_F(LinkTest, PressReleasedOutsideTheLabelStillOpens) {
  xdotool("mousemove --sync " + point("透明标签30") + " mousedown 1");
  xdotool("mousemove --sync " + point("透明标签32") + " mouseup 1");
  ASSERT_TRUE(wait_for_links(1, 10s));
  EXPECT_EQ(links(), std::vector<std::string>{kBase + "/blog2.html"});
}

TEST_F(LinkTest, OtherInputAndOtherControlsOpenNothing) {
  // Right button, moves, a release alone, and presses beside the links.
  xdotool("mousemove --sync " + point("透明标签29") + " click 3");
  xdotool("mousemove --sync " + point("透明标签29", 2, 2) + " mousemove --sync " +
          point("透明标签30"));
  xdotool("mousemove --sync " + point("透明标签32") + " mousedown 1 mousemove --sync " +
          point("透明标签29") + " mouseup 1");
  xdotool("mousemove --sync " + point("图片框4") + " click 1");
  xdotool("mousemove --sync " + point("图片框5") + " click 1");
  xdotool("mousemove --sync " + point("透明标签32") + " click 1");
  expect_still(0);
  // The same program still opens on a real press.
  xdotool("mousemove --sync " + point("透明标签29") + " click 1");
  EXPECT_TRUE(wait_for_links(1, 10s));
}

}  // namespace
