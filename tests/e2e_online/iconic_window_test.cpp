// The real program on Xvfb under a window manager that keeps its window
// iconic: the window is shown but never mapped, and so never painted. The
// fetch timer still counts from the show: the first banner request comes one
// interval after the map request, on time.
#include <gtest/gtest.h>

#include <memory>

#include "child_process.h"
#include "loopback_server.h"
#include "virtual_display.h"
#include "x11_client.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kInterval = 15000ms;

TEST(IconicWindow, FetchesOneIntervalAfterTheMapRequest) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  IconicManager manager(display.name());
  ASSERT_TRUE(manager.open()) << "could not manage the display's windows";
  LoopbackServer server(std::chrono::seconds(60), nullptr, XHY_E2E_PORT);
  server.route("/banner.gif", never());
  server.route("/notice.html", ok("notice"));

  TempDir runtime;
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  for (const char* name : {"QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"}) unsetenv(name);
  ChildProcess program({XHY_E2E_BINARY});
  ASSERT_TRUE(program.started());
  const auto request = manager.wait_for(program.pid(), 10s);
  ASSERT_TRUE(request) << "the window was never shown";

  // Well past the time a paint would have come, and still unmapped.
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(manager.viewable(request->window)) << "the window was mapped after all";

  ASSERT_TRUE(server.wait_for_requests(1, 2 * kInterval))
      << "no banner request while the window stayed iconic";
  const auto after = std::chrono::duration_cast<std::chrono::microseconds>(
      server.requests().front().arrived - request->at);
  std::printf("first request %.3f ms after the map request\n", double(after.count()) / 1000);
  EXPECT_GE(after, kInterval) << "the first request came before one interval";
  // On time: a third of an interval is far more than a loaded machine delays a tick.
  EXPECT_LT(after, kInterval + 5000ms) << "the first request came late";
  EXPECT_FALSE(manager.viewable(request->window));

  // An iconic window still closes as a shown one does.
  X11Client x(display.name());
  ASSERT_TRUE(x.open());
  x.close(request->window);
  const auto status = program.wait_exit(5s);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
