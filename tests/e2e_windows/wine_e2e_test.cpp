// The Windows program (xinghengyi.exe of the Windows tree) under wine on its
// own Xvfb, checked from the X side as a user and a window manager see it:
// the title, the client size and the hints; real keys and clicks giving the
// four levels, read back through the copy menu and the X clipboard; the
// banner fetched from this test's loopback server only after the first tick
// and shown; the link labels reaching the desktop's xdg-open; a close ending
// the process with exit code 0. Under wine the Windows faces are absent, so
// every text drawn here is drawn with the embedded faces.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>

#include "child_process.h"
#include "loopback_server.h"
#include "virtual_display.h"
#include "window/description.h"
#include "x11_client.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBase = "http://127.0.0.1:" + std::to_string(XHY_WINE_E2E_PORT);

bool exited_zero(const std::optional<int>& status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// What a command prints on standard output.
std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    ::pclose(p);
  }
  return out;
}

void xdotool(const std::string& args) {
  ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
  std::this_thread::sleep_for(150ms);
}

// A GIF of one red pixel (palette red, black), which the banner box stretches
// over its whole area.
std::string red_gif() {
  static const unsigned char kBytes[] = {'G', 'I',  'F', '8', '9', 'a', 1, 0,    1,    0, 0x80, 0,
                                         0,   0xFF, 0,   0,   0,   0,   0, 0x2C, 0,    0, 0,    0,
                                         1,   0,    1,   0,   0,   2,   2, 0x44, 0x01, 0, 0x3B};
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
}

class WineProgramTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new VirtualDisplay;
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    // A web-address handler that only records, first on PATH: wine's shell
    // hands a link to xdg-open.
    dir_ = new TempDir;
    const std::string bin = dir_->file("bin");
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    std::ofstream(bin + "/xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << dir_->file("links") << "'\n";
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("DISPLAY", display_->name().c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // The prefix is booted once and kept in the build tree.
    ASSERT_EQ(std::system((std::string(XHY_WINE_RUN) + " '" + XHY_WINE_PREFIX +
                           "' cmd /c exit 0 >/dev/null 2>&1")
                              .c_str()),
              0)
        << "the wine prefix could not be made";
  }
  static void TearDownTestSuite() {
    std::system((std::string(XHY_WINE_RUN) + " '" + XHY_WINE_PREFIX + "' --stop").c_str());
    delete dir_;
    delete display_;
  }

  void SetUp() override {
    x_ = std::make_unique<X11Client>(display_->name());
    ASSERT_TRUE(x_->open());
    std::remove(dir_->file("links").c_str());
  }
  void TearDown() override {
    if (window_ && program_ && program_->running()) x_->close(window_);
    if (program_) {
      EXPECT_TRUE(exited_zero(program_->wait_exit(10s)));
    }
  }

  // Starts `exe` under wine and waits for its window.
  void start(const char* exe) {
    ASSERT_EQ(::access(exe, R_OK), 0) << exe << " is missing: `make windows` builds it";
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{XHY_WINE_RUN, XHY_WINE_PREFIX, exe});
    ASSERT_TRUE(program_->started());
    window_ = x_->wait_for(program_->pid(), 30s);
    ASSERT_NE(window_, 0u) << "no window";
    std::this_thread::sleep_for(500ms);
    origin_ = x_->origin(window_);
    xdotool("mousemove 1 1");
  }

  // The screen point at the middle of a control, through its parents.
  std::string point(const char* control) const {
    const window::WindowDescription& d = window::main_window_description();
    int i = window::find_control(d, control);
    EXPECT_GE(i, 0) << control;
    const window::Rect r = d.controls[std::size_t(i)].rect;
    int x = origin_.first + r.left + r.width / 2, y = origin_.second + r.top + r.height / 2;
    for (std::string_view p = d.controls[std::size_t(i)].parent; !p.empty();
         p = d.controls[std::size_t(i)].parent) {
      i = window::find_control(d, p);
      x += d.controls[std::size_t(i)].rect.left;
      y += d.controls[std::size_t(i)].rect.top;
    }
    return std::to_string(x) + " " + std::to_string(y);
  }
  void click(const char* control, int button = 1) {
    xdotool("mousemove --sync " + point(control) + " click " + std::to_string(button));
  }
  // The colour of a screen pixel as "#RRGGBB".
  static std::string pixel(int x, int y) {
    const std::string out = output_of("import -window root -crop 1x1+" + std::to_string(x) + "+" +
                                      std::to_string(y) + " -depth 8 txt:- 2>/dev/null");
    std::smatch m;
    return std::regex_search(out, m, std::regex("#[0-9A-F]{6}\\b")) ? m.str() : out;
  }
  std::string props() const { return output_of("xprop -id " + std::to_string(window_)); }
  static std::string clipboard() { return output_of("xclip -o -selection clipboard"); }
  static std::vector<std::string> links() { return lines_of(dir_->file("links")); }
  static bool wait_for_links(std::size_t count, std::chrono::milliseconds timeout) {
    return wait_for_lines(dir_->file("links"), count, timeout);
  }

  static VirtualDisplay* display_;
  static TempDir* dir_;
  std::unique_ptr<X11Client> x_;
  std::unique_ptr<ChildProcess> program_;
  XWindow window_ = 0;
  std::pair<int, int> origin_;
};
VirtualDisplay* WineProgramTest::display_ = nullptr;
TempDir* WineProgramTest::dir_ = nullptr;

// What the X server and a window manager are told: the exact title, the
// client area, always on top, and a fixed size.
TEST_F(WineProgramTest, TheWindowIsTitledSizedKeptOnTopAndFixed) {
  start(XHY_WINE_EXE);
  const std::string p = props();
  const window::WindowDescription& d = window::main_window_description();
  EXPECT_NE(p.find("_NET_WM_NAME(UTF8_STRING) = \"T1.2星衡仪-公测版（压力位、支撑位、资金交易"
                   "模组化）『出品单位：青岚算理工坊』\"\n"),
            std::string::npos)
      << p;
  EXPECT_NE(p.find("_NET_WM_STATE_ABOVE"), std::string::npos) << p;
  const std::string size =
      std::to_string(d.window.client.width) + " by " + std::to_string(d.window.client.height);
  EXPECT_NE(p.find("minimum size: " + size), std::string::npos) << p;
  EXPECT_NE(p.find("maximum size: " + size), std::string::npos) << p;
  const std::string info = output_of("xwininfo -id " + std::to_string(window_));
  EXPECT_NE(info.find("Width: 634\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 597\n"), std::string::npos) << info;
}

// Typed with real keys, calculated with a click; the levels come back through
// the copy menu's entries, chosen with the keys, and the X clipboard.
TEST_F(WineProgramTest, TypedFiguresGiveTheFourLevelsThroughTheCopyMenu) {
  start(XHY_WINE_EXE);
  click("生命线");
  xdotool("type --delay 60 10");
  click("持股线");
  xdotool("type --delay 60 8");
  click("超级按钮1");
  // The second entry, 复制全部结果: the four levels, one line each.
  click("高抛极限", 3);
  std::this_thread::sleep_for(500ms);
  xdotool("key --delay 80 Down Down Return");
  EXPECT_EQ(clipboard(), "高抛极限\t10.53\n高抛正常\t11.28\n低吸正常\t9.04\n低吸极限\t8.41");
  // The first entry, 复制: the label's own caption.
  click("低吸极限", 3);
  std::this_thread::sleep_for(500ms);
  xdotool("key --delay 80 Down Return");
  EXPECT_EQ(clipboard(), "8.41");
  EXPECT_TRUE(program_->running());
}

// The first tick comes no sooner than 15 s after the window is mapped; the
// banner it fetches is drawn over the box's black.
TEST_F(WineProgramTest, TheBannerIsFetchedAfterTheFirstTickAndShown) {
  LoopbackServer server(std::chrono::seconds(90), nullptr, XHY_WINE_E2E_PORT);
  server.route("/banner.gif", ok(red_gif()));
  server.route("/notice.html", ok("notice"));
  MapWatch maps(display_->name());
  ASSERT_TRUE(maps.open());
  start(XHY_WINE_E2E_EXE);
  const auto mapped = maps.wait_for(program_->pid(), 5s);
  ASSERT_TRUE(mapped) << "the map was not seen";
  const std::string before = pixel(origin_.first + 320, origin_.second + 411 + 75);
  EXPECT_EQ(before, "#000000") << "the banner box is black until a banner comes";
  ASSERT_TRUE(server.wait_for_requests(1, 25s)) << "no banner request";
  const auto after = server.requests().front().arrived - *mapped;
  std::printf("the first request came %.3f s after the map\n",
              std::chrono::duration<double>(after).count());
  EXPECT_EQ(server.requests().front().target, "/banner.gif");
  EXPECT_GE(after, 15000ms) << "a request before the first tick";
  EXPECT_LT(after, 17000ms) << "the first tick came late";
  std::string shown;
  for (const auto until = Clock::now() + 5s; Clock::now() < until && shown != "#FF0000";) {
    std::this_thread::sleep_for(100ms);
    shown = pixel(origin_.first + 320, origin_.second + 411 + 75);
  }
  EXPECT_EQ(shown, "#FF0000") << "the banner was not drawn";
}

// A left press on each link label opens its address through the desktop.
TEST_F(WineProgramTest, EachLinkLabelOpensItsAddress) {
  start(XHY_WINE_E2E_EXE);
  click("透明标签29");
  ASSERT_TRUE(wait_for_links(1, 15s)) << "the first label opened nothing";
  click("透明标签30");
  ASSERT_TRUE(wait_for_links(2, 15s)) << "the second label opened nothing";
  EXPECT_EQ(links(), (std::vector<std::string>{kBase + "/blog1.html", kBase + "/blog2.html"}));
}

// The close box (WM_DELETE_WINDOW): the exit routines run, exit code 0.
TEST_F(WineProgramTest, ClosingTheWindowEndsWithZero) {
  start(XHY_WINE_EXE);
  x_->close(window_);
  const auto status = program_->wait_exit(10s);
  ASSERT_TRUE(status) << "still running after the close";
  EXPECT_TRUE(exited_zero(status)) << "wait status " << *status;
}

}  // namespace
